#include "os/converter.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>
#include <vector>

namespace ganvor::os::detail {
namespace {

const char* iconvName(Encoding encoding) {
  switch (encoding) {
    case Encoding::local: return "CP936";
    case Encoding::utf8: return "UTF-8";
    case Encoding::utf16: return "UTF-16LE";
    case Encoding::gb18030: return "GB18030";
  }
  return "";
}

// An iconv descriptor keeps shift state, so a thread borrows one for a
// whole conversion and gives it back. Descriptors are opened once and kept
// for the life of the process: closing them at every thread's end would
// unload and reload the conversion modules for every download thread, and a
// pool that is never destroyed cannot be torn down under a thread that still
// converts while the program ends.
class ConverterPool {
 public:
  static ConverterPool& instance() {
    static auto* pool = new ConverterPool();
    return *pool;
  }

  // A descriptor for the direction, or none when iconv cannot convert it.
  iconv_t take(Encoding from, Encoding to) {
    std::vector<iconv_t>& idle = idleFor(from, to);
    {
      std::lock_guard lock(lock_);
      if (!idle.empty()) {
        iconv_t handle = idle.back();
        idle.pop_back();
        return handle;
      }
    }
    return iconv_open(iconvName(to), iconvName(from));
  }

  void giveBack(Encoding from, Encoding to, iconv_t handle) {
    std::lock_guard lock(lock_);
    idleFor(from, to).push_back(handle);
  }

 private:
  static constexpr std::size_t kEncodings = 4;
  std::vector<iconv_t>& idleFor(Encoding from, Encoding to) {
    return idle_[static_cast<std::size_t>(from) * kEncodings + static_cast<std::size_t>(to)];
  }

  std::mutex lock_;
  std::array<std::vector<iconv_t>, kEncodings * kEncodings> idle_;
};

// A descriptor borrowed from the pool for one conversion.
class Converter {
 public:
  Converter(Encoding from, Encoding to) : from_(from), to_(to), handle_(ConverterPool::instance().take(from, to)) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  ~Converter() {
    if (usable()) ConverterPool::instance().giveBack(from_, to_, handle_);
  }

  bool usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can; returns false with errno set when it stopped early.
  bool run(const char*& in, std::size_t& inLeft, std::string& out) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
      char buffer[16384];
      char* outPointer = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t result = iconv(handle_, const_cast<char**>(&in), &inLeft, &outPointer, &outLeft);
      int error = errno;
      out.append(buffer, static_cast<std::size_t>(outPointer - buffer));
      if (result == static_cast<std::size_t>(-1) && error != E2BIG) {
        errno = error;
        return false;
      }
    }
    return true;
  }

 private:
  Encoding from_;
  Encoding to_;
  iconv_t handle_;
};

}  // namespace

std::string convertLeniently(std::string_view input, Encoding from, Encoding to) {
  std::string out;
  Converter c(from, to);
  if (!c.usable()) return out;
  out.reserve(input.size() * (to == Encoding::utf16 ? 2 : 1));
  const char* in = input.data();
  std::size_t left = input.size();
  while (!c.run(in, left, out)) {
    std::size_t skipped = errno == EINVAL ? left : std::min(unconvertibleLength(from, in, left), left);
    out += replacementIn(to);
    in += skipped;
    left -= skipped;
  }
  return out;
}

}  // namespace ganvor::os::detail
