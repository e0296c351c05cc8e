/*
 * Builds the main window and the owned windows, such as the about window, from the front-end
 * window definitions, and turns their Win32 messages into front-end actions. MainWindow::procedure
 * binds the window to its object at WM_NCCREATE; handle then dispatches commands, notifications,
 * DPI changes and the posted-change message. skinnedWindowProcedure paints backgrounds and control
 * colours from the skin look for both window classes. Row changes and later page openings are
 * queued in postedChanges_, which posts kPostedChanges so that makePostedChanges runs them on the
 * window's thread. A WindowingSession must exist first, as it initialises OLE and registers both
 * classes.
 */
#include "win32/main_window.h"

// after windows.h, which they build on
#include <commctrl.h>
#include <ole2.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <fstream>
#include <iterator>

#include "frontend/start_directory.h"
#include "win32/look.h"
#include "win32/picture_box.h"
#include "win32/texts.h"

namespace ganvor::win32 {
namespace {

constexpr const wchar_t* kMainWindowClass = L"GanvorMainWindow";
constexpr const wchar_t* kDefinedWindowClass = L"GanvorWindow";
// Posted when the status queue has something for the window.
constexpr UINT kPostedChanges = WM_APP + 1;

// Without WS_CLIPCHILDREN: a group box paints only its frame and caption, and
// the window's own background must show inside it.
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Identifiers start at kFirstControlId, so identifier 103 gives index 3; a command from anything
// else may give a negative or too large index, which handle rejects.
int controlIndex(WPARAM wParam) { return static_cast<int>(LOWORD(wParam)) - kFirstControlId; }

// The status is the list's last column: with four columns, column 3.
int columnOfStatus() { return static_cast<int>(frontend::taskListColumns().size()) - 1; }

// Texts of the list view are set through its messages, which take a mutable buffer.
void setItemText(HWND list, int row, int column, std::wstring text) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text.data();
  SendMessageW(list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
}

std::wstring windowText(HWND window) {
  // Room is made for the text and its NUL; GetWindowTextW returns the count copied without the
  // NUL, which the resize keeps.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void copyToClipboard(HWND owner, const std::wstring& text) {
  if (!OpenClipboard(owner)) return;
  EmptyClipboard();
  // The clipboard copy includes the terminating NUL.
  std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    // Once SetClipboardData succeeds the clipboard owns the memory; only on failure is it freed
    // here.
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
  }
  CloseClipboard();
}

// Waits at least one tick of the system clock, dispatching the window's
// messages meanwhile, so that it keeps painting.
void waitATick() {
  ULONGLONG start = GetTickCount64();
  do {
    dispatchPendingMessages();
    // The wait ends after 1 ms or as soon as any message arrives, so paints and input are answered
    // during the wait instead of piling up.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  } while (GetTickCount64() <= start + 1);
}

bool isOfClass(HWND control, const wchar_t* windowClass) {
  wchar_t name[16] = {};
  // Class names are compared without regard to case; a name longer than 15 characters is cut and
  // so matches neither the button nor the edit class.
  GetClassNameW(control, name, 16);
  return lstrcmpiW(name, windowClass) == 0;
}

// A push button, a group box or a check box: all are buttons, of different types.
bool isButtonOfType(HWND control, LONG_PTR type) {
  // BS_TYPEMASK keeps only the type bits of the style, so a push button, group box and check box
  // are told apart.
  return isOfClass(control, WC_BUTTONW) && (GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK) == type;
}

// A push button in the skin's colours, drawn whole by us.
LRESULT drawSkinnedButton(const NMCUSTOMDRAW& draw) {
  const frontend::SkinLook& look = skinLook();
  // Only the pre-paint stage is drawn, and only when the skin sets a button colour; otherwise the
  // system draws the button as usual.
  if (draw.dwDrawStage != CDDS_PREPAINT || !look.buttonBackground) return CDRF_DODEFAULT;
  RECT face = draw.rc;
  bool pressed = (draw.uItemState & CDIS_SELECTED) != 0;
  FillRect(draw.hdc, &face, brushFor(look.buttonBackground, COLOR_BTNFACE));
  // A pressed button is shown by inverting its filled face rather than by a second colour.
  if (pressed) InvertRect(draw.hdc, &face);
  std::wstring caption = windowText(draw.hdr.hwndFrom);
  // The button's own font is selected so the caption matches the other controls; the old object is
  // put back before returning.
  HGDIOBJ old = SelectObject(draw.hdc, reinterpret_cast<HFONT>(SendMessageW(draw.hdr.hwndFrom, WM_GETFONT, 0, 0)));
  SetBkMode(draw.hdc, TRANSPARENT);
  SetTextColor(draw.hdc, colourFor(look.buttonText, COLOR_BTNTEXT));
  DrawTextW(draw.hdc, caption.c_str(), -1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if ((draw.uItemState & CDIS_FOCUS) != 0) {
    InflateRect(&face, -3, -3);
    DrawFocusRect(draw.hdc, &face);
  }
  SelectObject(draw.hdc, old);
  // CDRF_SKIPDEFAULT stops the system from drawing over the face just painted.
  return CDRF_SKIPDEFAULT;
}

// Every other row of the task list in the skin's second colour.
LRESULT drawTaskListRow(NMLVCUSTOMDRAW& draw) {
  const frontend::SkinLook& look = skinLook();
  // Item notifications are asked for only when the skin has a second row colour, so without one
  // the list draws with no per-row work.
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return look.alternateRowBackground ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
  // dwItemSpec is the row index, so rows 1, 3, 5 and so on get the second colour and the even rows
  // keep the list's own.
  if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw.nmcd.dwItemSpec % 2 == 1) {
    draw.clrTextBk = colourFor(look.alternateRowBackground, COLOR_WINDOW);
  }
  return CDRF_DODEFAULT;
}

// The task list's header in the skin's colour, each column's caption drawn
// by us; the header tells its list, so the list is subclassed to hear it.
LRESULT drawSkinnedHeaderItem(const NMCUSTOMDRAW& draw) {
  const frontend::SkinLook& look = skinLook();
  // Without a header colour the header draws itself; with one, pre-paint asks for each item, and
  // each item is then drawn whole.
  if (!look.headerBackground) return CDRF_DODEFAULT;
  if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  wchar_t caption[64] = {};
  HDITEMW item{};
  item.mask = HDI_TEXT | HDI_FORMAT;
  item.pszText = caption;
  item.cchTextMax = 64;
  // The caption and its alignment are read back from the header; a caption longer than 63
  // characters is cut to fit the buffer with its NUL.
  SendMessageW(draw.hdr.hwndFrom, HDM_GETITEMW, draw.dwItemSpec, reinterpret_cast<LPARAM>(&item));
  RECT cell = draw.rc;
  FillRect(draw.hdc, &cell, brushFor(look.headerBackground, COLOR_BTNFACE));
  // A one-pixel line at the cell's right edge, 3 pixels short at top and bottom, separates the
  // columns in the text colour.
  RECT edge{cell.right - 1, cell.top + 3, cell.right, cell.bottom - 3};
  FillRect(draw.hdc, &edge, brushFor(look.windowText, COLOR_BTNSHADOW));
  // 6 pixels of margin on each side keep the caption off the separator lines.
  InflateRect(&cell, -6, 0);
  SetBkMode(draw.hdc, TRANSPARENT);
  SetTextColor(draw.hdc, colourFor(look.windowText, COLOR_BTNTEXT));
  UINT alignment = (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER : DT_LEFT;
  DrawTextW(draw.hdc, caption, -1, &cell, alignment | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  return CDRF_SKIPDEFAULT;
}

LRESULT CALLBACK taskListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  if (message == WM_NOTIFY) {
    const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
    if (header.code == NM_CUSTOMDRAW &&
        header.hwndFrom == reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0))) {
      return drawSkinnedHeaderItem(reinterpret_cast<const NMCUSTOMDRAW&>(header));
    }
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

// The colours of a label, a group box, a check box or an edit box: the skin's, else the system's.
LRESULT colourOf(HDC dc, HWND control, bool editable) {
  const frontend::SkinLook& look = skinLook();
  bool group = isButtonOfType(control, BS_GROUPBOX);
  // A group box takes the group text colour when the skin has one, else the window text colour,
  // and the system's window text when the skin has neither.
  SetTextColor(dc, colourFor(group && look.groupText ? look.groupText : look.windowText, COLOR_WINDOWTEXT));
  if (isOfClass(control, WC_EDITW)) {
    // An edit box asking through WM_CTLCOLOREDIT is editable and defaults to the window colour; a
    // read-only one asks through WM_CTLCOLORSTATIC and defaults to the button face.
    SetBkColor(dc, colourFor(look.editBackground, editable ? COLOR_WINDOW : COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(brushFor(look.editBackground, editable ? COLOR_WINDOW : COLOR_BTNFACE));
  }
  // Labels and group and check boxes draw their text transparently over the window background
  // brush returned here, so their backgrounds match the window's.
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(brushFor(look.windowBackground, COLOR_BTNFACE));
}

// Themed group and check boxes draw their text in the theme's colour, so with a skin they draw the classic way.
void followTheSkin(const std::vector<HWND>& controls) {
  // With no skin text colour the themed drawing is kept.
  if (!skinLook().windowText && !skinLook().groupText) return;
  for (HWND control : controls) {
    if (isButtonOfType(control, BS_GROUPBOX) || isButtonOfType(control, BS_AUTOCHECKBOX)) {
      // Empty theme names turn off visual styles for this control alone.
      SetWindowTheme(control, L"", L"");
    }
  }
}

LRESULT CALLBACK skinnedWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace

bool dispatchPendingMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // PeekMessageW took WM_QUIT off the queue, so it is posted again with its exit code; false
      // tells the caller to stop.
      PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that ends the program
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

WindowingSession::WindowingSession(HINSTANCE instance) {
  // OLE is needed for RegisterDragDrop and the common controls for the list view; both must be
  // ready before any window is made.
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  registerPictureBoxClass(instance);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));  // the program's icon, where the program carries one
  windowClass.lpfnWndProc = MainWindow::procedure;
  windowClass.lpszClassName = kMainWindowClass;
  RegisterClassExW(&windowClass);
  // The second class reuses the first one's settings, with only the procedure and name changed.
  windowClass.lpfnWndProc = skinnedWindowProcedure;
  windowClass.lpszClassName = kDefinedWindowClass;
  RegisterClassExW(&windowClass);
}

WindowingSession::~WindowingSession() { OleUninitialize(); }

MainWindow::MainWindow(Dialogs& dialogs)
    : dialogs_(dialogs),
      dropTarget_([this](const frontend::DropMeaning& meaning) { takeDrop(meaning); }),
      postedChanges_([this] { PostMessageW(window_, kPostedChanges, 0, 0); }) {
  const frontend::WindowDefinition& definition = frontend::mainWindow();
  // this travels as the creation parameter, so procedure binds window_ at WM_NCCREATE before
  // CreateWindowExW returns; the returned handle is therefore not needed.
  CreateWindowExW(0, kMainWindowClass, fromUtf8(definition.title).c_str(), kMainStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  // The window is first made at a default size, then sized for the DPI of the monitor it landed
  // on, which is known only once it exists.
  dpi_ = static_cast<int>(GetDpiForWindow(window_));
  RECT frame = windowRectFor(definition, kMainStyle, 0, dpi_);
  SetWindowPos(window_, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  createControls();
  // WM_DESTROY revokes the registration, so the target is used only while the window lives.
  RegisterDragDrop(window_, &dropTarget_);  // the controls' drops come to their window
}

MainWindow::~MainWindow() {
  // Clearing the flag keeps WM_DESTROY from posting a quit when the window goes with its object.
  closedByTheUser_ = false;  // the program is ending already
  if (window_ != nullptr) DestroyWindow(window_);
}

void MainWindow::createControls() {
  fonts_ = std::make_unique<DefinedFonts>(dpi_);
  controls_ = createDefinedControls(window_, frontend::mainWindow(), dpi_, *fonts_);
  // The list is subclassed so that its header's custom-draw notifications, which reach the list,
  // are drawn by drawSkinnedHeaderItem.
  SetWindowSubclass(control("超级列表框1"), taskListProcedure, 0, 0);
  followTheSkin(controls_);
}

HWND MainWindow::control(std::string_view name) const {
  const auto& controls = frontend::mainWindow().controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // controls_ follows the definition's order, so the index of the name is the index of the
    // handle; an unknown name gives null.
    if (controls[i].name == name) return controls_[i];
  }
  return nullptr;
}

std::wstring MainWindow::text(std::string_view name) const { return windowText(control(name)); }

void MainWindow::setText(std::string_view name, const std::wstring& text) {
  SetWindowTextW(control(name), text.c_str());
}

bool MainWindow::isTicked(std::string_view name) const {
  return SendMessageW(control(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::showPreview(std::span<const std::uint8_t> picture) { setPicture(control("图片框1"), picture); }

int MainWindow::addTaskRow(const std::array<std::wstring, 4>& columns) {
  HWND list = control("超级列表框1");
  std::wstring first = columns[0];
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  // Inserting at the current row count appends the row at the end.
  item.iItem = rowCount();
  item.pszText = first.data();
  int row = static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  for (int column = 1; column < static_cast<int>(columns.size()); ++column)
    setItemText(list, row, column, columns[column]);
  SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
  // rowFailures_ grows with the rows, so every row has a tooltip entry, empty until setRowFailures
  // fills it.
  rowFailures_.resize(static_cast<std::size_t>(row) + 1);
  return row;
}

void MainWindow::setRowStatus(int row, const std::wstring& status) {
  // A row at or past the end of the list is ignored.
  if (row < rowCount()) setItemText(control("超级列表框1"), row, columnOfStatus(), status);
}

void MainWindow::setRowFailures(int row, const std::vector<std::string>& utf8Failures) {
  if (row < static_cast<int>(rowFailures_.size())) {
    rowFailures_[static_cast<std::size_t>(row)] = fromUtf8(frontend::failuresToolTip(utf8Failures));
  }
}

std::wstring MainWindow::rowText(int row, int column) const {
  wchar_t buffer[2048] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer;
  item.cchTextMax = static_cast<int>(std::size(buffer));
  SendMessageW(control("超级列表框1"), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  // A longer text is cut to the 2048-place buffer.
  return buffer;
}

std::wstring MainWindow::rowToolTip(int row) const {
  return row < static_cast<int>(rowFailures_.size()) ? rowFailures_[static_cast<std::size_t>(row)] : std::wstring();
}

int MainWindow::rowCount() const {
  return static_cast<int>(SendMessageW(control("超级列表框1"), LVM_GETITEMCOUNT, 0, 0));
}

void MainWindow::postRowStatus(int row, std::wstring status) {
  // The status is moved into the queued change, which setRowStatus applies later on the window's
  // thread through kPostedChanges.
  postedChanges_.post([this, row, status = std::move(status)] { setRowStatus(row, status); });
}

void MainWindow::postRowFailures(int row, std::vector<std::string> utf8Failures) {
  postedChanges_.post([this, row, failures = std::move(utf8Failures)] { setRowFailures(row, failures); });
}

void MainWindow::comeForward() {
  // A minimised window is restored first, so it does not stay on the taskbar when brought forward.
  if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  SetForegroundWindow(window_);
}

void MainWindow::makePostedChanges() {
  // The changes run in the order takeAll gives them, then afterPostedChanges_ runs once for the
  // whole batch.
  for (const std::function<void()>& change : postedChanges_.takeAll()) change();
  if (afterPostedChanges_) afterPostedChanges_();
}

std::vector<frontend::RowMenuEntry> MainWindow::rowMenu(int row) const {
  // Without a state callback the menu is built from a default row state.
  return frontend::rowMenu(rowActions_.state ? rowActions_.state(row) : frontend::RowState{});
}

void MainWindow::runRowCommand(int row, const frontend::RowMenuEntry& entry) {
  switch (entry.command) {
    case frontend::RowCommand::openFolder: openItemFolder(row); break;
    case frontend::RowCommand::retryFailedPictures:
      if (rowActions_.retryFailedPictures) rowActions_.retryFailedPictures(row);
      break;
    // The link copied is the row's column 2.
    case frontend::RowCommand::copyLink: copyToClipboard(window_, rowText(row, 2)); break;
    case frontend::RowCommand::retryWithBrowserLogin:
      if (rowActions_.retryWithBrowserLogin) rowActions_.retryWithBrowserLogin(row, entry.browser);
      break;
  }
}

void MainWindow::showRowMenu(int row) {
  std::vector<frontend::RowMenuEntry> entries = rowMenu(row);
  HMENU menu = CreatePopupMenu();
  HMENU browsers = nullptr;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    HMENU into = menu;
    if (entries[i].command == frontend::RowCommand::retryWithBrowserLogin) {
      if (browsers == nullptr) {
        browsers = CreatePopupMenu();  // the menu destroys it with itself
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(browsers),
                    fromUtf8(frontend::kBrowserLoginCaption).c_str());
      }
      into = browsers;
    }
    // Each entry's command identifier is its index plus one, so 0 stays free for a menu closed
    // with no choice.
    AppendMenuW(into, MF_STRING | (entries[i].enabled ? MF_ENABLED : MF_GRAYED) | (entries[i].checked ? MF_CHECKED : 0),
                i + 1, fromUtf8(entries[i].caption).c_str());
  }
  POINT at{};
  GetCursorPos(&at);
  auto chosen = static_cast<std::size_t>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, window_, nullptr));
  DestroyMenu(menu);
  // Identifier 3 runs entries[2]; 0 or anything out of range runs nothing.
  if (chosen >= 1 && chosen <= entries.size()) runRowCommand(row, entries[chosen - 1]);
}

void MainWindow::openItemFolder(int row) {
  std::filesystem::path folder = rowActions_.state ? rowActions_.state(row).folder : std::filesystem::path();
  // An empty folder, whether from a missing state callback or from the row's state, opens nothing.
  if (!folder.empty()) dialogs_.openFolder(folder.wstring());
}

void MainWindow::openPageFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be opened leaves the stream failed without end of file and gets the
  // message; otherwise the bytes go to openSavedPage_ when one is set, even when the file is
  // empty.
  if (!in.good() && !in.eof()) {
    dialogs_.message(L"无法读取网页文件：" + file.wstring());
  } else if (openSavedPage_) {
    openSavedPage_(std::move(page));
  }
}

void MainWindow::takeDrop(const frontend::DropMeaning& meaning) {
  if (meaning.kind == frontend::DropMeaning::Kind::link) {
    setText("编辑框1", fromUtf8(meaning.value));  // as if pasted
  } else {
    // Once the drop has returned, so that Explorer is not held while the page is analysed.
    openPageFileLater(fromUtf8(meaning.value));
  }
}

void MainWindow::openPageFileLater(const std::filesystem::path& file) {
  // The path is copied into the queued change, so it outlives the drop's data.
  postedChanges_.post([this, file] { openPageFile(file); });
}

void MainWindow::takeTheLook() {
  followTheSkin(controls_);
  // RDW_ALLCHILDREN repaints the controls too, so they ask again for their colours from the new
  // look.
  RedrawWindow(window_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void MainWindow::changeDirectory() {
  std::wstring folder = dialogs_.chooseFolder(window_);
  // A cancel leaves the folder box and the remembered directory unchanged.
  if (folder.empty()) return;
  setText("编辑框3", folder);
  frontend::rememberDirectory(toUtf8(folder));
}

void MainWindow::showAboutWindow() {
  // The about window is destroyed when about leaves scope, after showModal returns.
  DefinedWindow about(frontend::aboutWindow(), window_, dpi_);
  about.showModal();
}

void MainWindow::fadeOut() {
  // WS_EX_LAYERED must be set before SetLayeredWindowAttributes can change the opacity; it is
  // never cleared, as the window is destroyed after the fade.
  SetWindowLongPtrW(window_, GWL_EXSTYLE, GetWindowLongPtrW(window_, GWL_EXSTYLE) | WS_EX_LAYERED);
  for (int opacity : frontend::fadeOpacities()) {
    SetLayeredWindowAttributes(window_, 0, static_cast<BYTE>(opacity), LWA_ALPHA);
    if (opacityApplied_) opacityApplied_(opacity);
    // Each opacity stays on screen for at least a tick while messages keep being dispatched.
    waitATick();
  }
}

void MainWindow::requestClose() {
  if (!dialogs_.confirmExit()) return;
  fadeOut();
  // DestroyWindow leads to WM_DESTROY, which posts the quit when closedByTheUser_ is set.
  DestroyWindow(window_);
}

void MainWindow::act(frontend::Action action) {
  switch (action) {
    case frontend::Action::none: break;
    case frontend::Action::recognizeLink:
      if (recognizeLink_) recognizeLink_();
      break;
    case frontend::Action::changeDirectory: changeDirectory(); break;
    case frontend::Action::showAbout: showAboutWindow(); break;
    // Any other action is turned into its address, which goes through openInBrowser's check.
    default: openInBrowser(dialogs_, frontend::actionAddress(action));
  }
}

void MainWindow::onNotify(const NMHDR& header, LRESULT& result) {
  if (header.hwndFrom == control("超级列表框1")) {
    switch (header.code) {
      case NM_RCLICK: {
        // iItem is -1 when the click is on no row, and then no menu shows.
        int row = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        if (row >= 0) showRowMenu(row);
        break;
      }
      case NM_DBLCLK: {
        int row = reinterpret_cast<const NMITEMACTIVATE&>(header).iItem;
        if (row >= 0) openItemFolder(row);
        break;
      }
      case LVN_GETINFOTIPW: {
        auto& tip = const_cast<NMLVGETINFOTIPW&>(reinterpret_cast<const NMLVGETINFOTIPW&>(header));
        std::wstring text = rowToolTip(tip.iItem);
        // lstrcpynW cuts the tooltip to the buffer the list gives, NUL included; an empty text
        // leaves the list's own tip.
        if (!text.empty() && tip.cchTextMax > 0) lstrcpynW(tip.pszText, text.c_str(), tip.cchTextMax);
        break;
      }
      case NM_CUSTOMDRAW:
        result = drawTaskListRow(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
        break;
      default: break;
    }
  } else if (header.code == NM_CUSTOMDRAW && isButtonOfType(header.hwndFrom, BS_PUSHBUTTON)) {
    result = drawSkinnedButton(reinterpret_cast<const NMCUSTOMDRAW&>(header));
  }
}

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    // Messages that come before WM_NCCREATE go to DefWindowProcW, as no object is bound yet.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  return self != nullptr ? self->handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      int index = controlIndex(wParam);
      const auto& controls = frontend::mainWindow().controls;
      // Only button clicks on defined controls act; the index check keeps every other command from
      // reading past the controls.
      if (HIWORD(wParam) == BN_CLICKED && index >= 0 && index < static_cast<int>(controls.size())) {
        act(controls[static_cast<std::size_t>(index)].action);
      }
      return 0;
    }
    case WM_NOTIFY: {
      LRESULT result = 0;
      onNotify(*reinterpret_cast<const NMHDR*>(lParam), result);
      return result;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    // These are answered the same way as in the defined windows, by the shared skin procedure.
    case WM_ERASEBKGND: return skinnedWindowProcedure(window_, message, wParam, lParam);
    case WM_DPICHANGED: {
      // HIWORD holds the new Y DPI; for a per-monitor window it equals the X DPI.
      dpi_ = HIWORD(wParam);
      auto fonts = std::make_unique<DefinedFonts>(dpi_);
      placeDefinedControls(controls_, frontend::mainWindow(), dpi_, *fonts);
      fonts_ = std::move(fonts);  // the old fonts go once no control uses them
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      // The window takes the rectangle the system suggests in lParam, after its controls have been
      // placed for the new DPI.
      SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case kPostedChanges: makePostedChanges(); return 0;
    case WM_CLOSE: requestClose(); return 0;
    case WM_DESTROY:
      // The drop target is revoked while window_ still names the window.
      RevokeDragDrop(window_);
      if (onDestroyed_) onDestroyed_();
      if (closedByTheUser_) PostQuitMessage(0);  // the program ends with its window
      return 0;
    case WM_NCDESTROY: {
      HWND window = window_;
      // WM_NCDESTROY is the last message: clearing the user data stops any later message from
      // reaching the object, and the null window_ tells the destructor the window is gone.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      window_ = nullptr;
      return DefWindowProcW(window, message, wParam, lParam);
    }
    default: break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

namespace {

// The background and the controls' colours in the skin's look, for every window of ours.
LRESULT CALLBACK skinnedWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      return colourOf(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message == WM_CTLCOLOREDIT);
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(window, &client);
      // Returning 1 tells the system the background has been erased.
      FillRect(reinterpret_cast<HDC>(wParam), &client, brushFor(skinLook().windowBackground, COLOR_BTNFACE));
      return 1;
    }
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

DefinedWindow::DefinedWindow(const frontend::WindowDefinition& definition, HWND owner, int dpi)
    : definition_(definition) {
  // An unframed definition becomes a popup tool window with no caption, which stays off the
  // taskbar.
  DWORD style = definition.framed ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU : WS_POPUP;
  DWORD extendedStyle = definition.framed ? WS_EX_DLGMODALFRAME : WS_EX_TOOLWINDOW;
  RECT frame = windowRectFor(definition, style, extendedStyle, dpi);
  window_ = CreateWindowExW(extendedStyle, kDefinedWindowClass, fromUtf8(definition.title).c_str(), style, frame.left,
                            frame.top, frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  fonts_ = std::make_unique<DefinedFonts>(dpi);
  controls_ = createDefinedControls(window_, definition, dpi, *fonts_);
  followTheSkin(controls_);
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

DefinedWindow::~DefinedWindow() {
  // The window may already be gone, for example when the user has closed it to end showModal.
  if (IsWindow(window_)) DestroyWindow(window_);
}

HWND DefinedWindow::control(std::string_view name) const {
  for (std::size_t i = 0; i < definition_.controls.size(); ++i) {
    // controls_ follows the order of definition_.controls; an unknown name gives null.
    if (definition_.controls[i].name == name) return controls_[i];
  }
  return nullptr;
}

void DefinedWindow::showModal() {
  HWND owner = GetWindow(window_, GW_OWNER);
  // Disabling the owner makes the window modal: the owner takes no input until the loop ends.
  if (owner != nullptr) EnableWindow(owner, FALSE);
  MSG message{};
  // The loop ends once the window is destroyed, which DefWindowProcW does when it is closed.
  while (IsWindow(window_)) {
    BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that ends the program
      break;
    }
    // GetMessageW returns -1 on error, which ends the loop without posting a quit.
    if (got < 0) break;
    if (!IsDialogMessageW(window_, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (owner != nullptr) {
    EnableWindow(owner, TRUE);
    // The owner is enabled before it is activated, so focus goes back to it and not to another
    // program.
    SetActiveWindow(owner);
  }
}

}  // namespace ganvor::win32
