// ganvor-sample-shop ROUTING-FILE: serves the sample shop until it is told
// to stop (SIGINT or SIGTERM). It writes the command-line options that route
// ganvor-cli to it into the file, one per line.
// ganvor-sample-shop --links: prints one link of every sample item, one per line.
#include <csignal>
#include <fstream>
#include <iostream>

#include "sample_shop.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ganvor-sample-shop ROUTING-FILE | --links\n";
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

  ganvor::sample::SampleShop shop;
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
