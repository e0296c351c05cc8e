#include "os/windows/user_only.h"

// after windows.h, which it builds on
#include <sddl.h>

namespace ganvor::os::windows_detail {

std::wstring userSid(HANDLE process) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  wchar_t* text = nullptr;
  bool told = size != 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
              ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text);
  ::CloseHandle(token);
  if (!told) return {};
  std::wstring sid = text;
  ::LocalFree(text);
  return sid;
}

UserOnlySecurity::UserOnlySecurity(Inheritance inheritance) : sid_(userSid()) {
  if (sid_.empty()) return;
  // P: protected; OICI: inherited by the files and folders made inside.
  std::wstring onlyTheUser =
      L"D:P(A;" + std::wstring(inheritance == Inheritance::toContents ? L"OICI" : L"") + L";GA;;;" + sid_ + L")";
  if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(onlyTheUser.c_str(), SDDL_REVISION_1, &descriptor_,
                                                             nullptr)) {
    attributes_ = {sizeof attributes_, descriptor_, FALSE};
  }
}

UserOnlySecurity::~UserOnlySecurity() {
  if (descriptor_ != nullptr) ::LocalFree(descriptor_);
}

}  // namespace ganvor::os::windows_detail
