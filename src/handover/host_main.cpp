// ganvor-host: the native-messaging host the browsers start for the
// extension's button. It reads the extension's messages on standard input
// and answers each on standard output, handing item pages to the window
// program beside it, which it starts when none runs.
#include <cstdio>

#include "handover/browser_host.h"
#include "os/process.h"
#include "platforms/platform_table.h"

int main() {
  ganvor::os::useBinaryStandardStreams();
  const ganvor::PlatformTable& platforms = ganvor::platformTable();
  auto startWindow = [] { return ganvor::os::startDetached(ganvor::os::programBeside("ganvor")); };
  auto handOver = [&](const ganvor::HandedPage& page) { return ganvor::handToWindow(page, startWindow); };
  auto readStdin = [](char* bytes, std::size_t count) { return std::fread(bytes, 1, count, stdin); };
  for (;;) {
    ganvor::BrowserMessage message = ganvor::readBrowserMessage(readStdin);
    if (message.kind == ganvor::BrowserMessage::Kind::ended) return 0;
    std::string answer = ganvor::browserFrame(ganvor::answerBrowserMessage(message, platforms, handOver));
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fflush(stdout);
  }
}
