#include "support/test_authority.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <random>
#include <stdexcept>

namespace ganvor::testing {
namespace {

namespace fs = std::filesystem;

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* pointer) const { Free(pointer); }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using File = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

void require(bool done, const char* what) {
  if (!done) throw std::runtime_error(std::string("test authority: cannot ") + what);
}

// P-256 keys: made in a millisecond, where RSA keys take a good part of a second.
Key newKey() {
  Key key(EVP_EC_gen("P-256"));
  require(key != nullptr, "make a key");
  return key;
}

// Whether both numbers of the certificate's ECDSA signature take their full
// 32 bytes. Wine's certificate chain (crypt32 over GnuTLS) rejects a
// signature whose r or s is shorter as not valid (error mask 0x8), which one
// signature in about a hundred is; Windows itself takes them.
bool wholeSignature(const X509* certificate) {
  const ASN1_BIT_STRING* signature = nullptr;
  X509_get0_signature(&signature, nullptr, certificate);
  const unsigned char* der = ASN1_STRING_get0_data(signature);
  ECDSA_SIG* numbers = d2i_ECDSA_SIG(nullptr, &der, ASN1_STRING_length(signature));
  if (numbers == nullptr) return false;
  const BIGNUM* r = nullptr;
  const BIGNUM* s = nullptr;
  ECDSA_SIG_get0(numbers, &r, &s);
  bool whole = BN_num_bytes(r) == 32 && BN_num_bytes(s) == 32;
  ECDSA_SIG_free(numbers);
  return whole;
}

void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  require(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "add an extension");
  X509_EXTENSION_free(extension);
}

// A certificate for the name and key, valid for two days from now, with
// the extensions given, signed by the issuer (itself when there is none).
Certificate newCertificate(const std::string& commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                           const std::vector<std::pair<int, std::string>>& extensions) {
  Certificate certificate(X509_new());
  require(certificate != nullptr, "make a certificate");
  X509* self = certificate.get();
  X509_set_version(self, 2);
  ASN1_INTEGER_set_int64(X509_get_serialNumber(self), static_cast<std::int64_t>(std::random_device()() >> 1));
  X509_gmtime_adj(X509_getm_notBefore(self), -60);
  X509_gmtime_adj(X509_getm_notAfter(self), 2L * 24 * 60 * 60);
  X509_NAME* name = X509_get_subject_name(self);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                             -1, 0);
  X509_set_issuer_name(self, issuer != nullptr ? X509_get_subject_name(issuer) : name);
  X509_set_pubkey(self, key);
  for (const auto& [nid, value] : extensions) addExtension(self, issuer != nullptr ? issuer : self, nid, value);
  // Each signing draws new numbers, so a whole signature comes at once but for
  // about one time in a hundred.
  EVP_PKEY* signer = issuer != nullptr ? issuerKey : key;
  for (int attempt = 0; attempt < 100; ++attempt) {
    require(X509_sign(self, signer, EVP_sha256()) > 0, "sign a certificate");
    if (wholeSignature(self)) return certificate;
  }
  require(false, "sign a certificate with a whole signature");
  return certificate;
}

void writeKey(EVP_PKEY* key, const fs::path& path) {
  File file(BIO_new_file(path.string().c_str(), "w"));
  require(file != nullptr && PEM_write_bio_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "write a key");
}

void writeCertificate(X509* certificate, const fs::path& path) {
  File file(BIO_new_file(path.string().c_str(), "w"));
  require(file != nullptr && PEM_write_bio_X509(file.get(), certificate) == 1, "write a certificate");
}

std::string subjectAltNames(const std::vector<std::string>& hostNames) {
  std::string names = "IP:127.0.0.1";
  for (const std::string& host : hostNames) names += ",DNS:" + host;
  return names;
}

ServerCertificate written(X509* certificate, EVP_PKEY* key, const fs::path& folder, const std::string& name) {
  ServerCertificate server{folder / (name + ".pem"), folder / (name + ".key")};
  writeCertificate(certificate, server.certificateFile);
  writeKey(key, server.keyFile);
  return server;
}

fs::path newFolder() {
  std::random_device entropy;
  for (int attempt = 0; attempt < 16; ++attempt) {
    fs::path folder = fs::temp_directory_path() / ("ganvor-ca-" + std::to_string(entropy()));
    if (fs::create_directory(folder)) return folder;
  }
  throw std::runtime_error("cannot make a temporary folder");
}

}  // namespace

TestAuthority::TestAuthority() : folder_(newFolder()) {
  certificateFile_ = folder_ / "authority.pem";
  keyFile_ = folder_ / "authority.key";
  Key key = newKey();
  // A name of its own: a client given several authorities picks the one to
  // check a certificate with by the issuer's name.
  Certificate certificate =
      newCertificate("ganvor test authority " + folder_.filename().string(), key.get(), nullptr, nullptr,
                     {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign,cRLSign"}});
  writeCertificate(certificate.get(), certificateFile_);
  writeKey(key.get(), keyFile_);
}

TestAuthority::~TestAuthority() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

ServerCertificate TestAuthority::issue(const std::vector<std::string>& hostNames, const std::string& name) {
  File authorityFile(BIO_new_file(certificateFile_.string().c_str(), "r"));
  Certificate authority(authorityFile ? PEM_read_bio_X509(authorityFile.get(), nullptr, nullptr, nullptr) : nullptr);
  File keyFile(BIO_new_file(keyFile_.string().c_str(), "r"));
  Key authorityKey(keyFile ? PEM_read_bio_PrivateKey(keyFile.get(), nullptr, nullptr, nullptr) : nullptr);
  require(authority != nullptr && authorityKey != nullptr, "read the authority");
  Key key = newKey();
  Certificate certificate =
      newCertificate(name, key.get(), authority.get(), authorityKey.get(),
                     {{NID_subject_alt_name, subjectAltNames(hostNames)}, {NID_ext_key_usage, "serverAuth"}});
  return written(certificate.get(), key.get(), folder_, name);
}

ServerCertificate TestAuthority::selfSigned(const std::vector<std::string>& hostNames, const std::string& name) {
  Key key = newKey();
  Certificate certificate =
      newCertificate(name, key.get(), nullptr, nullptr, {{NID_subject_alt_name, subjectAltNames(hostNames)}});
  return written(certificate.get(), key.get(), folder_, name);
}

}  // namespace ganvor::testing
