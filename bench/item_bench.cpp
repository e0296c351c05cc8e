// One large 1688 offer from the sample shop (40 main pictures, 40 variant
// pictures and 200 description pictures of about 100 KB), downloaded by
// ganvor-cli, against the curl command-line tool fetching the same addresses
// with the same parallelism: one sequential curl --http1.0 per category, the
// categories side by side. Wall time and peak memory, in one run. Then the
// peak memory of ganvor-cli while three hostile pictures arrive at once.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "sample_shop.h"

extern char** environ;

namespace {

using namespace ganvor;
namespace fs = std::filesystem;

const fs::path& outputFolder() {
  static const fs::path folder = fs::temp_directory_path() / ("ganvor-item-bench-" + std::to_string(getpid()));
  return folder;
}

std::vector<std::string> routingArguments(const std::string& connectToFlag, const std::string& caFlag) {
  WebSettings settings = sample::sharedSampleShop().webSettings();
  std::vector<std::string> arguments;
  for (const std::string& entry : settings.connectTo) arguments.insert(arguments.end(), {connectToFlag, entry});
  arguments.insert(arguments.end(), {caFlag, settings.certificateAuthorityFile});
  return arguments;
}

pid_t spawn(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int result = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  return result == 0 ? pid : -1;
}

// Waits for the processes; gives the sum of their peak resident sizes in KiB,
// or -1 when one failed or ended with another status than expected.
long waitAll(const std::vector<pid_t>& processes, int expectedStatus = 0) {
  long peak = 0;
  for (pid_t pid : processes) {
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != expectedStatus) {
      return -1;
    }
    peak += usage.ru_maxrss;
  }
  return peak;
}

void report(benchmark::State& state, long peakKiB) {
  if (peakKiB < 0) state.SkipWithError("a process failed");
  state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
}

std::vector<std::string> cliCommand(const std::string& link) {
  std::vector<std::string> command{GANVOR_CLI, "--dir", outputFolder().string()};
  for (const std::string& argument : routingArguments("--connect-to", "--cacert")) command.push_back(argument);
  command.push_back(link);
  return command;
}

void ganvorCli(benchmark::State& state) {
  long peak = 0;
  for (auto _ : state) peak = waitAll({spawn(cliCommand(sample::largeOffer().link))});
  report(state, peak);
}

// An offer whose main, variant and description picture are each a gigabyte,
// two with the length announced and one without, all three fetched at once:
// each is cut at the picture limit and counted as failed (exit status 1).
void hostilePictures(benchmark::State& state) {
  long peak = 0;
  for (auto _ : state) peak = waitAll({spawn(cliCommand("https://detail.1688.com/offer/3998.html"))}, 1);
  report(state, peak);
}

void curlPerCategory(benchmark::State& state) {
  std::vector<std::vector<std::string>> commands;
  for (const std::vector<std::string>& pictures : sample::largeOffer().pictures) {
    std::vector<std::string> command{"curl", "--http1.0", "-s", "-f"};
    for (const std::string& argument : routingArguments("--connect-to", "--cacert")) command.push_back(argument);
    for (const std::string& picture : pictures) {
      command.insert(command.end(),
                     {"-o", (outputFolder() / "curl.jpg").string(), "https:" + sample::pictureAddress(picture)});
    }
    commands.push_back(std::move(command));
  }
  fs::create_directories(outputFolder());
  long peak = 0;
  for (auto _ : state) {
    std::vector<pid_t> processes;
    for (const auto& command : commands) processes.push_back(spawn(command));
    peak = waitAll(processes);
  }
  report(state, peak);
}

// Both draw on pictures the shop has already made, so neither pays for drawing them.
void warmUp() {
  for (const std::vector<std::string>& pictures : sample::largeOffer().pictures) {
    for (const std::string& picture : pictures) sample::sharedSampleShop().picture(picture);
  }
}

}  // namespace

BENCHMARK(ganvorCli)->Name("item/ganvor-cli")->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(curlPerCategory)->Name("item/curl")->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(hostilePictures)
    ->Name("item/three-hostile-pictures")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv) {
  warmUp();
  int result = bench::runWithRatios(
      argc, argv,
      {{"ganvor-cli against curl", "item/ganvor-cli/iterations:5/real_time", "item/curl/iterations:5/real_time"}});
  fs::remove_all(outputFolder());
  return result;
}
