// The window program: the time from start to a window ready for work, with
// the notice page read from the sample shop on loopback, and the longest
// stall of the event loop while a 5 MB item page is analysed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "app/program.h"
#include "sample_shop.h"

namespace {

using namespace ganvor;

class SilentDialogs : public app::Dialogs {
 public:
  void message(const QString&) override {}
  bool confirmExit() override { return true; }
  QString chooseFolder(QWidget*) override { return {}; }
  void openAddress(const QString&) override {}
  void openFolder(const QString&) override {}
};

void startToReady(benchmark::State& state) {
  configureWeb(sample::sharedSampleShop().webSettings());
  SilentDialogs dialogs;
  for (auto _ : state) {
    app::Program program(dialogs);
    program.mainWindow().show();
    if (!program.onMainWindowCreated()) state.SkipWithError("the notice check refused to start");
    QApplication::processEvents();
  }
}

// A timer asks to run every millisecond; the longest gap between its runs
// while the button's analysis holds the thread is the longest stall.
void stallWhileAnalysing(benchmark::State& state) {
  configureWeb(sample::sharedSampleShop().webSettings());
  SilentDialogs dialogs;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ganvor-app-bench";
  double longestMs = 0;
  for (auto _ : state) {
    app::Program program(dialogs);
    program.mainWindow().directoryBox()->setText(QString::fromStdString(folder.string()));
    program.mainWindow().categoryBox(1)->setChecked(false);  // the analysis, not the downloads
    program.mainWindow().categoryBox(2)->setChecked(false);
    program.mainWindow().categoryBox(3)->setChecked(false);
    QElapsedTimer sinceLastTick;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] { longest = std::max(longest, sinceLastTick.restart()); });
    sinceLastTick.start();
    ticks.start();
    QApplication::processEvents();
    sinceLastTick.restart();
    program.mainWindow().linkBox()->setText(QStringLiteral("https://detail.tmall.com/item.htm?id=1098&"));
    program.mainWindow().findChild<QPushButton*>(QStringLiteral("按钮1"))->click();
    QApplication::processEvents();
    longest = std::max(longest, sinceLastTick.elapsed());
    program.pipeline().waitForWorkers();
    longestMs = static_cast<double>(longest);
  }
  state.counters["longest_stall_ms"] = longestMs;
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(startToReady)->Name("app/start-to-ready")->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(stallWhileAnalysing)
    ->Name("app/analyse-5MB-page")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  app::installFontSubstitutes();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
