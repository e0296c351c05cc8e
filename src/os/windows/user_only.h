// Who the process runs as, and security that lets that user alone in: the
// instance pipe and the private folder are made with it. Private to the
// Windows half of the platform layer.
#pragma once

#include <windows.h>

#include <string>

namespace ganvor::os::windows_detail {

// The security identifier of the user the process runs as, such as
// "S-1-5-21-…"; empty when it cannot be told.
std::wstring userSid(HANDLE process = ::GetCurrentProcess());

// A protected security descriptor, which inherits nothing from where the
// object is made, that lets the process's user alone in.
class UserOnlySecurity {
 public:
  // For a folder, what is made in it later inherits the same.
  enum class Inheritance { none, toContents };
  explicit UserOnlySecurity(Inheritance inheritance);
  ~UserOnlySecurity();
  UserOnlySecurity(const UserOnlySecurity&) = delete;
  UserOnlySecurity& operator=(const UserOnlySecurity&) = delete;

  // For the new object; nothing when the descriptor could not be made, and
  // GetLastError says why.
  SECURITY_ATTRIBUTES* attributes() { return descriptor_ != nullptr ? &attributes_ : nullptr; }
  const std::wstring& sid() const { return sid_; }

 private:
  std::wstring sid_;
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
  SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace ganvor::os::windows_detail
