// ganvor-sample-shop ROUTING-FILE [--round-trip MS] [--rate BYTES-PER-SECOND]:
// serves the sample shop until it is told to stop (SIGINT or SIGTERM). It
// writes the command-line options that route ganvor-cli to it into the file,
// one per line. With a round trip or a rate, the shop answers as over such a
// line (each connection and direction held to the rate).
// ganvor-sample-shop --links: prints one link of every sample item, one per line.
#include <csignal>
#include <fstream>
#include <iostream>

#include "sample_shop.h"

int main(int argc, char** argv) {
  const char* usage = "usage: ganvor-sample-shop ROUTING-FILE [--round-trip MS] [--rate BYTES-PER-SECOND] | --links\n";
  if (argc < 2 || argc % 2 != 0) {
    std::cerr << usage;
    return 2;
  }
  if (std::string(argv[1]) == "--links") {
    for (const ganvor::sample::SampleLink& link : ganvor::sample::sampleLinks()) std::cout << link.link << "\n";
    return 0;
  }
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);  // before any server thread starts, so they inherit it

  ganvor::testing::NetworkConditions conditions;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string option = argv[i];
    if (option == "--round-trip") {
      conditions.roundTrip = std::chrono::milliseconds(std::stol(argv[i + 1]));
    } else if (option == "--rate") {
      conditions.bytesPerSecond = std::stoul(argv[i + 1]);
    } else {
      std::cerr << usage;
      return 2;
    }
  }
  ganvor::sample::SampleShop shop(conditions);
  {
    std::ofstream routing(std::string(argv[1]) + ".part");
    for (const std::string& entry : shop.webSettings().connectTo) routing << "--connect-to\n" << entry << "\n";
    routing << "--cacert\n" << shop.certificateAuthorityFile().string() << "\n";
  }
  std::rename((std::string(argv[1]) + ".part").c_str(), argv[1]);  // appears whole or not at all

  int signal = 0;
  sigwait(&stopSignals, &signal);
  return 0;
}
