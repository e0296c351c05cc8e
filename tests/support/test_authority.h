// A certificate authority made at test time, and server certificates it
// signs, so that https runs against servers on loopback exactly as in
// production, certificate checks included.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ganvor::testing {

struct ServerCertificate {
  std::filesystem::path certificateFile;
  std::filesystem::path keyFile;
};

class TestAuthority {
 public:
  // Makes a new authority in a fresh temporary folder, removed again on destruction.
  TestAuthority();
  ~TestAuthority();
  TestAuthority(const TestAuthority&) = delete;
  TestAuthority& operator=(const TestAuthority&) = delete;

  // The file that makes clients trust this authority.
  const std::filesystem::path& certificateFile() const { return certificateFile_; }

  // A certificate for these host names, signed by this authority.
  ServerCertificate issue(const std::vector<std::string>& hostNames, const std::string& name);

  // A certificate for these host names that signs itself: no client trusts it.
  ServerCertificate selfSigned(const std::vector<std::string>& hostNames, const std::string& name);

 private:
  std::filesystem::path folder_;
  std::filesystem::path certificateFile_;
  std::filesystem::path keyFile_;
};

}  // namespace ganvor::testing
