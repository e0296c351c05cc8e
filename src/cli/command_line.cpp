/*
 * Parses the command-line tool's arguments into a CommandLine, and reads a link-list file into
 * links. Routing options are taken out first; the remaining arguments are scanned in order.
 * Options that need a value consume the next argument, and any other word becomes a link. The
 * result is then checked against the combinations the usage text allows, and nullopt means the
 * command line is wrong. linksInList accepts UTF-8 or the local code page and drops blank and
 * comment lines.
 */
#include "cli/command_line.h"

#include <algorithm>

#include "os/codepage.h"
#include "startup/routing_options.h"
#include "text/conversion.h"

namespace ganvor {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSpaces = " \t\r\f\v";

// Trims the spaces, tabs and carriage returns of kSpaces from both ends; a line of nothing else
// gives an empty view.
std::string_view trimmed(std::string_view line) {
  std::size_t start = line.find_first_not_of(kSpaces);
  if (start == std::string_view::npos) return {};
  return line.substr(start, line.find_last_not_of(kSpaces) - start + 1);
}

}  // namespace

const char* const kUsage =
    "usage: ganvor-cli [options] LINK...\n"
    "       ganvor-cli [options] --input FILE [LINK...]\n"
    "       ganvor-cli [options] --page FILE [LINK]\n"
    "\n"
    "Downloads each item's pictures and attribute text into a folder named after it.\n"
    "\n"
    "  --dir DIR        the download directory (default: 电商宝贝图 on the desktop)\n"
    "  --no-main        leave out the main pictures (主图)\n"
    "  --no-sku         leave out the variant pictures (宝贝属性图)\n"
    "  --no-detail      leave out the description pictures (宝贝详情图)\n"
    "  --no-text        leave out the attribute text (宝贝属性文本)\n"
    "  --input FILE     links one per line, UTF-8 or GBK; blank lines and lines starting with # are skipped\n"
    "  --page FILE      a page saved from the browser, for the link given or the one it names\n"
    "  --retries N      how often a picture whose failure may pass is fetched again (default 2)\n"
    "  --cookies FILE   fetch as the browser login in FILE, a Netscape cookie file (cookies.txt)\n"
    "  --cookies-from-browser BROWSER[:PROFILE]\n"
    "                   fetch as the login of the browser: firefox, chrome, chromium or edge, and\n"
    "                   its default profile or the one named (by name or folder); only the\n"
    "                   platforms' cookies are sent, and none is written or shown\n"
    "  --json           one JSON object per item on standard output; progress on standard error\n"
    "  --connect-to HOST:PORT:HOST2:PORT2   reach HOST:PORT at HOST2:PORT2 instead\n"
    "  --cacert FILE    trust the certificate authorities in FILE\n"
    "  --help           this text\n"
    "  --version        the program's version\n"
    "\n"
    "For an uninstaller, with the seller's download directory DIR:\n"
    "  --may-remove-downloads DIR   exit status 0 when DIR may be offered for deletion: a folder\n"
    "                   that stands, no link, no drive's root, and neither one of the user's own\n"
    "                   folders (the profile, desktop, documents, ...) nor one that holds them\n"
    "  --remove-downloads DIR       deletes the item folders ganvor wrote in DIR, those with its\n"
    "                   mark, never entering a link; anything else stays, and DIR goes once empty\n"
    "\n"
    "Exit status: 0 when every item finished without a failed download, 1 when a download\n"
    "failed or a page gave no item, 2 when a link was refused, a file cannot be read or the\n"
    "command line is wrong, 3 when the notice page stopped the program, 130 when Ctrl+C or a\n"
    "request to end stopped the downloads (a second one ends the program at once).\n";

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& arguments, std::string& why) {
  CommandLine command;
  RoutingOptions routing = takeRoutingOptions(arguments);
  why = routing.refused;
  // A refused routing option fails with its reason in why. Every later failure returns nullopt
  // with why left empty.
  if (!why.empty()) return std::nullopt;
  command.web = routing.web;
  command.login = routing.login;
  const std::vector<std::string>& rest = routing.other;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    const std::string& argument = rest[i];
    // An option needing a value that comes last fails its branch and falls to the "--" branch
    // below, so a trailing "--dir" rejects the line.
    bool hasValue = i + 1 < rest.size();
    if (argument == "--no-main") {
      command.ticked.mainImages = false;
    } else if (argument == "--no-sku") {
      command.ticked.attributeImages = false;
    } else if (argument == "--no-detail") {
      command.ticked.detailImages = false;
    } else if (argument == "--no-text") {
      command.ticked.attributeText = false;
    } else if (argument == "--json") {
      command.json = true;
    } else if (argument == "--help") {
      command.help = true;
    } else if (argument == "--version") {
      command.version = true;
    } else if (argument == "--dir" && hasValue) {
      // Only the directory is converted from UTF-8 to the local code page; the page, list and
      // removal paths are kept as given.
      command.directory = utf8ToLocal(rest[++i]);
    } else if (argument == "--page" && hasValue) {
      command.savedPage = rest[++i];
    } else if (argument == "--input" && hasValue) {
      command.linkList = rest[++i];
    } else if (argument == "--may-remove-downloads" && hasValue) {
      command.mayRemoveDownloads = rest[++i];
    } else if (argument == "--remove-downloads" && hasValue) {
      command.removeDownloads = rest[++i];
    } else if (argument.starts_with("--")) {
      return std::nullopt;
    } else {
      command.links.push_back(argument);
    }
  }
  // Help, version and the two removal checks need no links, so they pass before the link rules.
  if (command.help || command.version || command.mayRemoveDownloads || command.removeDownloads) return command;
  if (command.savedPage) {
    // With --page there may be at most one link and no --input: "--page p.html a b" fails, while
    // "--page p.html" alone passes.
    if (command.linkList || command.links.size() > 1) return std::nullopt;
  } else if (command.links.empty() && !command.linkList) {
    return std::nullopt;
  }
  return command;
}

std::vector<std::string> linksInList(std::string_view file) {
  // A leading UTF-8 byte order mark is dropped first, so it does not become part of the first
  // link.
  if (file.starts_with(kByteOrderMark)) file.remove_prefix(kByteOrderMark.size());
  // Text that is not well-formed UTF-8 is taken as the local code page and converted.
  std::string utf8 = os::isWellFormedUtf8(file) ? std::string(file) : os::localToUtf8(file);
  std::vector<std::string> links;
  std::string_view rest = utf8;
  while (!rest.empty()) {
    // The last line may lack a newline: find then gives npos, which min turns into the remaining
    // size.
    std::size_t end = std::min(rest.find('\n'), rest.size());
    // Trimming also removes a carriage return, so files with CRLF line ends give the same links.
    std::string_view line = trimmed(rest.substr(0, end));
    // Skips the newline as well. On a last line without one, end + 1 would pass the end, so it is
    // clamped.
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (!line.empty() && !line.starts_with('#')) links.emplace_back(line);
  }
  return links;
}

}  // namespace ganvor
