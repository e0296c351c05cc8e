// The sample shop: one server of ours on loopback that answers for every
// platform host over HTTP and HTTPS, with sample items, their description
// services and generated pictures, plus pictures that fail every way a fetch
// can fail. Tests, the demo and the benchmarks route the real host names to
// it; nothing in the program changes for it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cases.h"
#include "notice_page.h"
#include "support/delaying_relay.h"
#include "support/test_authority.h"
#include "support/test_server.h"
#include "web/internet.h"

namespace ganvor::sample {

class SampleShop {
 public:
  // Makes a certificate authority and starts both servers; with network
  // conditions, behind a delaying relay each, so that a fetch pays what it
  // would pay on such a line.
  explicit SampleShop(testing::NetworkConditions conditions = {});
  SampleShop(const SampleShop&) = delete;
  SampleShop& operator=(const SampleShop&) = delete;

  // The routing of every platform host to the shop, and the authority that
  // vouches for it; what configureWeb takes.
  WebSettings webSettings() const;
  const std::filesystem::path& certificateAuthorityFile() const { return authority_.certificateFile(); }

  // Every host the shop answers for.
  static std::vector<std::string> hosts();

  // The notice page the shop serves at the notice address (UTF-8 bytes);
  // at start one that lets the program run.
  void setNoticePage(std::string body);

  // How often the shop was asked for the target, such as
  // "/sample/fault/404.jpg", over HTTP and HTTPS together.
  std::size_t requestsFor(const std::string& target) const;

  // The picture the shop serves under the name, as its bytes.
  std::string picture(const std::string& name);

 private:
  void answer(const httplib::Request& request, httplib::Response& response);
  bool answerFault(const std::string& fault, httplib::Response& response);

  testing::TestAuthority authority_;
  std::mutex picturesLock_;  // also guards the notice page
  std::map<std::string, std::string> pictures_;
  std::string noticePage_ = noticePage("1.0");
  // Last, so that they stop answering before anything they answer from goes.
  testing::TestServer http_;
  testing::TestServer https_;
  // In front of the servers, so that they stop relaying before the servers go.
  std::unique_ptr<testing::DelayingRelay> httpRelay_;
  std::unique_ptr<testing::DelayingRelay> httpsRelay_;
};

// The one shop of a test or benchmark program, started on first use and kept
// until the program ends.
SampleShop& sharedSampleShop();

}  // namespace ganvor::sample
