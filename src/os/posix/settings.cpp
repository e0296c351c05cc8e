// The settings file in the form Qt's settings write it: unsectioned keys
// under [General], UTF-8, a value quoted when it has a comma or a semicolon
// or spaces at either end, backslash escapes, and "@@" for a leading "@".
#include "os/settings.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "os/codepage.h"
#include "os/posix/home.h"

namespace ganvor::os {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSection = "[General]";

fs::path settingsFile() {
  std::string config = configFolder();
  return config.empty() ? fs::path() : fs::path(config) / "ganvor" / "ganvor.conf";
}

std::string_view trimmed(std::string_view text) {
  const char* space = " \t\r";
  std::size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

unsigned hexValue(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

constexpr std::string_view kControlLetters = "abfnrtv";
constexpr std::string_view kControls = "\a\b\f\n\r\t\v";

std::string escaped(std::string_view value) {
  bool quoted = !value.empty() &&
                (value.front() == ' ' || value.back() == ' ' || value.find_first_of(",;") != std::string_view::npos);
  std::string out = value.starts_with('@') ? "@" : "";
  bool afterHexEscape = false;  // a hex digit there would read as part of the escape
  for (char c : value) {
    auto byte = static_cast<unsigned char>(c);
    std::size_t control = kControls.find(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c != 0 && control != std::string_view::npos) {
      out += '\\';
      out += kControlLetters[control];
    } else if (byte < 0x20 || (afterHexEscape && isHexDigit(c))) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%x", byte);
      out += hex;
      afterHexEscape = true;
      continue;
    } else {
      out += c;
    }
    afterHexEscape = false;
  }
  return quoted ? '"' + out + '"' : out;
}

// A text value as Qt reads one; nothing for a list or a value of another kind.
std::optional<std::string> unescaped(std::string_view raw) {
  raw = trimmed(raw);
  if (raw.starts_with('@')) {
    if (!raw.starts_with("@@")) return std::nullopt;
    raw.remove_prefix(1);
  }
  std::string out;
  std::size_t kept = 0;  // spaces outside the quotes before a comment are not the value's
  bool inQuotes = false;
  for (std::size_t at = 0; at < raw.size(); ++at) {
    char c = raw[at];
    if (c == '"') {
      inQuotes = !inQuotes;
    } else if (!inQuotes && c == ';') {
      break;  // a comment
    } else if (!inQuotes && c == ',') {
      return std::nullopt;
    } else if (c != '\\' || at + 1 == raw.size()) {
      out += c;
    } else if (char next = raw[++at]; next == 'x') {
      unsigned codePoint = 0;
      for (int digits = 0; digits < 4 && at + 1 < raw.size() && isHexDigit(raw[at + 1]); ++digits) {
        codePoint = codePoint * 16 + hexValue(raw[++at]);
      }
      out += fromUtf16(std::u16string(1, static_cast<char16_t>(codePoint)), CodePage::utf8);  // Qt's UTF-16 unit
    } else if (std::size_t control = kControlLetters.find(next); control != std::string_view::npos) {
      out += kControls[control];
    } else {
      out += next == '0' ? '\0' : next;
    }
    if (inQuotes || c != ' ') kept = out.size();
  }
  out.resize(kept);
  return out;
}

std::vector<std::string> fileLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Where the name stands under [General], and where that section ends; npos
// for what is not there.
struct Place {
  std::size_t line = std::string::npos;
  std::size_t sectionEnd = std::string::npos;
};

Place placeOf(const std::vector<std::string>& lines, std::string_view name) {
  Place place;
  bool inGeneral = false;
  for (std::size_t at = 0; at < lines.size(); ++at) {
    std::string_view line = trimmed(lines[at]);
    if (line.starts_with('[')) {
      if (inGeneral) place.sectionEnd = at;
      inGeneral = line == kSection;
      if (inGeneral) place.sectionEnd = lines.size();
      continue;
    }
    std::size_t equals = line.find('=');
    if (inGeneral && equals != std::string_view::npos && trimmed(line.substr(0, equals)) == name) place.line = at;
  }
  return place;
}

}  // namespace

std::optional<std::string> rememberedSetting(std::string_view name) {
  std::vector<std::string> lines = fileLines(settingsFile());
  Place place = placeOf(lines, name);
  if (place.line == std::string::npos) return std::nullopt;
  const std::string& line = lines[place.line];
  return unescaped(std::string_view(line).substr(line.find('=') + 1));
}

// Every other line stays as it was; the file is replaced whole, so a reader
// never meets half of it.
bool rememberSetting(std::string_view name, std::string_view value) {
  fs::path file = settingsFile();
  if (file.empty()) return false;
  std::vector<std::string> lines = fileLines(file);
  std::string line = std::string(name) + "=" + escaped(value);
  Place place = placeOf(lines, name);
  if (place.line != std::string::npos) {
    lines[place.line] = line;
  } else if (place.sectionEnd != std::string::npos) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.sectionEnd), line);
  } else {
    lines.insert(lines.begin(), {std::string(kSection), line, ""});
  }
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  fs::path written = file;
  written += ".new-" + std::to_string(getpid());
  {
    std::ofstream out(written, std::ios::trunc);
    for (const std::string& each : lines) out << each << '\n';
    if (!out.flush()) {
      fs::remove(written, error);
      return false;
    }
  }
  fs::rename(written, file, error);
  if (!error) return true;
  fs::remove(written, error);
  return false;
}

}  // namespace ganvor::os
