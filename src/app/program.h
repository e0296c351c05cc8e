// The window program's start and end: the one record with the pipeline, the
// main window, and the start-up steps that run once the window exists.
#pragma once

#include <memory>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/qt_item_window.h"
#include "frontend/page_inbox.h"
#include "pipeline/item_pipeline.h"
#include "skin/memory_library.h"

namespace ganvor::app {

class Program {
 public:
  // Creates the record, maps the skin engine, then creates the main window.
  // Unskinned, the windows keep the platform's own look.
  explicit Program(Dialogs& dialogs, bool skinned = true);
  // Frees the record when the program ends, whichever way it ends.
  ~Program();

  MainWindow& mainWindow() { return *mainWindow_; }
  ItemPipeline& pipeline() { return *pipeline_; }

  // The skin, the default directory into its box, the loading picture, then
  // the notice check to its end. False when the notice page ends the program.
  bool onMainWindowCreated();

  // Opens the page files as if dropped on the window, once the event loop
  // runs: closing the window during their analysis then ends the program.
  void openPageFilesOnceRunning(const QStringList& files);

  // Opens the pages handed to the inbox as if dropped on the window, which
  // comes forward for each; one handed over while an item downloads waits
  // for its end.
  void receivePages(std::unique_ptr<PageInbox> inbox);

 private:
  bool passNoticeCheck();
  void openHandedPages();

  Dialogs& dialogs_;
  std::shared_ptr<QtItemWindow> itemWindow_;
  std::unique_ptr<ItemPipeline> pipeline_;
  // Never unloaded: the engine stays mapped and attached until the process ends.
  MemoryLibrary skinEngine_;
  std::unique_ptr<MainWindow> mainWindow_;
  std::unique_ptr<PageInbox> inbox_;  // last, so that it goes first: its thread wakes the window
};

}  // namespace ganvor::app
