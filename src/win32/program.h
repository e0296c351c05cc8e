// The Win32 window program's start and end: the one record with the
// pipeline, the skin engine mapped from memory, the main window, and the
// start-up steps that run once the window exists.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "frontend/page_inbox.h"
#include "pipeline/item_pipeline.h"
#include "skin/memory_library.h"
#include "win32/dialogs.h"
#include "win32/main_window.h"
#include "win32/win32_item_window.h"

namespace ganvor::win32 {

class Program {
 public:
  // Creates the record, maps the skin engine, then creates the main window.
  // Unskinned, the windows keep the system's own look.
  explicit Program(Dialogs& dialogs, bool skinned = true);
  // The window goes first, then the pipeline, whose end stops the downloads
  // still running and waits for their threads.
  ~Program();

  MainWindow& mainWindow() { return *mainWindow_; }
  ItemPipeline& pipeline() { return *pipeline_; }

  // The skin, the start directory into its box, the loading picture, then
  // the notice check to its end. False when the notice page ends the program.
  bool onMainWindowCreated();

  // Opens the page files as if dropped on the window, once the message loop runs.
  void openPageFilesOnceRunning(const std::vector<std::filesystem::path>& files);

  // Opens the pages handed to the inbox as if dropped on the window, which
  // comes forward for each; one handed over while an item downloads waits
  // for its end.
  void receivePages(std::unique_ptr<PageInbox> inbox);

 private:
  void openHandedPages();
  Dialogs& dialogs_;
  std::shared_ptr<Win32ItemWindow> itemWindow_;
  std::unique_ptr<ItemPipeline> pipeline_;
  // Never unloaded: the engine stays mapped and attached until the process ends.
  MemoryLibrary skinEngine_;
  std::unique_ptr<MainWindow> mainWindow_;
  std::unique_ptr<PageInbox> inbox_;  // last, so that it goes first: its thread posts to the window
};

}  // namespace ganvor::win32
