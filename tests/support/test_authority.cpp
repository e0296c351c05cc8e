#include "support/test_authority.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace ganvor::testing {
namespace {

void run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("certificate command failed: " + command);
  }
}

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

std::string subjectAltNames(const std::vector<std::string>& hostNames) {
  std::string names = "subjectAltName=IP:127.0.0.1";
  for (const std::string& host : hostNames) names += ",DNS:" + host;
  return names;
}

}  // namespace

TestAuthority::TestAuthority() {
  char pattern[] = "/tmp/ganvor-ca-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  certificateFile_ = folder_ / "authority.pem";
  keyFile_ = folder_ / "authority.key";
  run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=ganvor test authority'"
      " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign"
      " -keyout " +
      quoted(keyFile_) + " -out " + quoted(certificateFile_));
}

TestAuthority::~TestAuthority() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

ServerCertificate TestAuthority::issue(const std::vector<std::string>& hostNames, const std::string& name) {
  ServerCertificate server{folder_ / (name + ".pem"), folder_ / (name + ".key")};
  std::filesystem::path request = folder_ / (name + ".csr");
  std::filesystem::path extensions = folder_ / (name + ".ext");
  std::ofstream(extensions) << subjectAltNames(hostNames) << "\nextendedKeyUsage=serverAuth\n";
  run("openssl req -newkey rsa:2048 -nodes -subj '/CN=" + name + "' -keyout " + quoted(server.keyFile) + " -out " +
      quoted(request));
  run("openssl x509 -req -days 2 -in " + quoted(request) + " -CA " + quoted(certificateFile_) + " -CAkey " +
      quoted(keyFile_) + " -CAcreateserial -extfile " + quoted(extensions) + " -out " + quoted(server.certificateFile));
  return server;
}

ServerCertificate TestAuthority::selfSigned(const std::vector<std::string>& hostNames, const std::string& name) {
  ServerCertificate server{folder_ / (name + ".pem"), folder_ / (name + ".key")};
  run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=" + name + "' -addext '" +
      subjectAltNames(hostNames) + "' -keyout " + quoted(server.keyFile) + " -out " + quoted(server.certificateFile));
  return server;
}

}  // namespace ganvor::testing
