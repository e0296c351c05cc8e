// The main window as a native Win32 window: the controls of the window
// definition, placed and scaled for the monitor's DPI, the platform links,
// the preview, the link and directory boxes, the buttons, the check boxes and
// the task list as a report list view, with each row's failures as its
// tooltip, the row menu, the double-click that opens the item folder, files
// and links dropped on the window, the folder picker, the About window and
// the fade.
#pragma once

#include <windows.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/status_queue.h"
#include "frontend/task_rows.h"
#include "frontend/window_definition.h"
#include "win32/defined_controls.h"
#include "win32/dialogs.h"
#include "win32/drop_target.h"

namespace ganvor::win32 {

// What a program with our windows asks of the system before its first
// window and gives back at its end: OLE (COM for the shell's dialogs, and
// drag and drop), Common Controls 6's classes and our own window classes.
// One for the thread the windows live on.
class WindowingSession {
 public:
  explicit WindowingSession(HINSTANCE instance);
  ~WindowingSession();
  WindowingSession(const WindowingSession&) = delete;
  WindowingSession& operator=(const WindowingSession&) = delete;
};

class MainWindow {
 public:
  explicit MainWindow(Dialogs& dialogs);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND handle() const { return window_; }
  // The control of the definition's name.
  HWND control(std::string_view name) const;
  int dpi() const { return dpi_; }

  void setRecognizeLink(std::function<void()> recognizeLink) { recognizeLink_ = std::move(recognizeLink); }
  void setOpenSavedPage(std::function<void(std::vector<std::uint8_t> page)> openSavedPage) {
    openSavedPage_ = std::move(openSavedPage);
  }
  void setRowActions(frontend::RowActions actions) { rowActions_ = std::move(actions); }
  // Called at each step of the fade with the opacity applied; for the tests.
  void setOpacityApplied(std::function<void(int opacity)> applied) { opacityApplied_ = std::move(applied); }
  // Told when the window goes, so that no status text is carried to it any more.
  void setOnDestroyed(std::function<void()> destroyed) { onDestroyed_ = std::move(destroyed); }

  std::wstring text(std::string_view name) const;
  void setText(std::string_view name, const std::wstring& text);
  bool isTicked(std::string_view name) const;
  void showPreview(std::span<const std::uint8_t> picture);

  // Appends a row of the task list, scrolled into view; gives its index.
  int addTaskRow(const std::array<std::wstring, 4>& columns);
  void setRowStatus(int row, const std::wstring& status);
  // The failed files of the row's item, shown as the row's tooltip.
  void setRowFailures(int row, const std::vector<std::string>& utf8Failures);
  std::wstring rowText(int row, int column) const;
  std::wstring rowToolTip(int row) const;
  int rowCount() const;
  // From any thread, without waiting: the change is queued and made on the
  // user-interface thread, in the order posted.
  void postRowStatus(int row, std::wstring status);
  void postRowFailures(int row, std::vector<std::string> utf8Failures);
  // Any change, the same way.
  void post(std::function<void()> change) { postedChanges_.post(std::move(change)); }
  // Runs after each round of posted changes, on the user-interface thread:
  // an item may have ended.
  void setAfterPostedChanges(std::function<void()> after) { afterPostedChanges_ = std::move(after); }
  // Restored when minimised, and brought before the other windows.
  void comeForward();

  // The row's menu as it would open now: each entry's caption and whether it acts.
  std::vector<frontend::RowMenuEntry> rowMenu(int row) const;
  void runRowCommand(int row, const frontend::RowMenuEntry& entry);
  // In Explorer, as a double-click on the row does; nothing when the row's folder is not there.
  void openItemFolder(int row);

  // What is dragged onto the window: a file is a saved page, a link or a
  // text's first line goes into the link box.
  IDropTarget& dropTarget() { return dropTarget_; }
  // A page saved from the browser, as when its file is dropped on the window.
  void openPageFile(const std::filesystem::path& file);
  // The same once the messages waiting now are handled, as a drop does.
  void openPageFileLater(const std::filesystem::path& file);
  // Repaints in the skin's look, once the engine has handed it over.
  void takeTheLook();
  void changeDirectory();
  void showAboutWindow();
  void fadeOut();
  // As the close button does: asks, fades out and ends the message loop, or stays.
  void requestClose();

  // The window class's procedure, which hands each message to its window's object.
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void createControls();
  void act(frontend::Action action);
  void onNotify(const NMHDR& header, LRESULT& result);
  void showRowMenu(int row);
  void takeDrop(const frontend::DropMeaning& meaning);
  void makePostedChanges();
  LRESULT colourControl(HDC dc, HWND control);

  Dialogs& dialogs_;
  HWND window_ = nullptr;
  int dpi_ = 96;
  std::vector<HWND> controls_;  // in the definition's order
  std::unique_ptr<DefinedFonts> fonts_;
  std::vector<std::wstring> rowFailures_;  // each row's tooltip
  std::function<void()> recognizeLink_;
  std::function<void(std::vector<std::uint8_t>)> openSavedPage_;
  frontend::RowActions rowActions_;
  std::function<void()> afterPostedChanges_;
  std::function<void(int)> opacityApplied_;
  std::function<void()> onDestroyed_;
  bool closedByTheUser_ = true;  // false once the program destroys the window itself
  DropTarget dropTarget_;
  StatusQueue<std::function<void()>> postedChanges_;
};

// A window whose controls are those of a definition, drawn as the main window's are: the About window and the splash.
class DefinedWindow {
 public:
  // The About window is modal with its owner disabled while it shows; the splash is not.
  DefinedWindow(const frontend::WindowDefinition& definition, HWND owner, int dpi);
  ~DefinedWindow();
  DefinedWindow(const DefinedWindow&) = delete;
  DefinedWindow& operator=(const DefinedWindow&) = delete;

  HWND handle() const { return window_; }
  HWND control(std::string_view name) const;
  // Runs a message loop of its own until the window is closed, its owner disabled meanwhile.
  void showModal();

 private:
  const frontend::WindowDefinition& definition_;
  HWND window_ = nullptr;
  std::unique_ptr<DefinedFonts> fonts_;
  std::vector<HWND> controls_;
};

// Every message waiting for the thread, dispatched; false once WM_QUIT came.
bool dispatchPendingMessages();

}  // namespace ganvor::win32
