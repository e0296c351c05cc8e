// The Win32 window program as a seller meets it, on a real screen under
// wine: every control where the window definition puts it, the task list's
// rows with their tooltips, menus and verdicts, the links, the About window,
// what is dropped on the window, the notice's branches, the splash and the
// fade.
#include <winsock2.h>  // before windows.h, for the test server
// after winsock2.h
#include <windows.h>
// after windows.h, which they build on
#include <commctrl.h>
#include <gtest/gtest.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "frontend/window_definition.h"
#include "ganvor/endpoints.h"
#include "notice_page.h"
#include "startup/routing_options.h"
#include "support/test_server.h"
#include "win32/look.h"
#include "win32/main_window.h"
#include "win32/picture_box.h"
#include "win32/program.h"
#include "win32/texts.h"
#include "win32/window_driver.h"

namespace ganvor::win32 {
namespace {

// The buffer is zeroed, so a failed GetClassNameW yields an empty name; names longer than 63
// characters are cut.
std::wstring classOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring textOf(HWND window) {
  // Captions longer than 511 characters are cut, which the compared captions stay within.
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

// The low style bits tell a push button, an auto checkbox and a group box apart, since they all
// share the Button class.
LONG_PTR buttonType(HWND window) { return GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK; }

// The control's rectangle relative to its window's client area.
RECT placeOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  // The RECT is passed as two POINTs, so both corners are converted from screen to parent-client
  // coordinates in one call.
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

LOGFONTW fontOf(HWND control) {
  LOGFONTW font{};
  // WM_GETFONT returns the font the control was given, and GetObjectW copies that font's LOGFONTW
  // out for comparison.
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

bool showsTheHand(HWND control) {
  // Imitates the pointer resting on the client area, so the control's own WM_SETCURSOR handling
  // picks the cursor. The system hand cursor is shared, so comparing handles is enough.
  SendMessageW(control, WM_SETCURSOR, reinterpret_cast<WPARAM>(control), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  return GetCursor() == LoadCursorW(nullptr, IDC_HAND);
}

// A button-up at (2, 2), inside the control, is how the clickable labels and pictures are clicked
// in these tests.
void releaseTheButtonOver(HWND control) { SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2)); }

// A drag's data as a browser or Explorer offers it: each format's bytes in
// global memory, handed out as a copy. Kept on the stack: COM's count is
// never what ends it, so it needs no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class OfferedData final : public IDataObject {
 public:
  OfferedData() = default;
  OfferedData(const OfferedData&) = delete;
  OfferedData& operator=(const OfferedData&) = delete;

  // Stores the UTF-16 text with its terminating null: L"ab" becomes (2 + 1) × 2 = 6 bytes.
  void offerText(CLIPFORMAT format, const std::wstring& text) {
    offered_.emplace_back(
        format, std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t)));
  }
  // Lays out a CF_HDROP block: the DROPFILES header, whose pFiles is the offset to the names just
  // after it and whose fWide marks them as UTF-16, then each name ending in a null and one more
  // null ending the list.
  void offerFiles(const std::vector<std::wstring>& files) {
    DROPFILES header{};
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    std::wstring names;
    for (const std::wstring& file : files) names += file + L'\0';
    names += L'\0';
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(names.data()), names.size() * sizeof(wchar_t));
    offered_.emplace_back(CF_HDROP, bytes);
  }

  // Refuses every interface; the drop target only uses the IDataObject pointer it was given.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // A fixed count of 1: the object lives as long as its stack scope, whatever COM counts.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Each call hands out a fresh movable global copy. pUnkForRelease stays null after the zeroing,
  // so the receiver frees the memory itself.
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    const std::string* bytes = find(format);
    if (bytes == nullptr) return DV_E_FORMATETC;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, bytes->size());
    std::copy(bytes->begin(), bytes->end(), static_cast<char*>(GlobalLock(copy)));
    GlobalUnlock(copy);
    *medium = STGMEDIUM{};
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    return S_OK;
  }
  // Uses the same match as GetData, so a format is reported as available exactly when GetData
  // would supply it.
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return find(format) != nullptr ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

 private:
  // The asked format must match and the asked media must include TYMED_HGLOBAL; if a format was
  // offered twice, the first entry wins.
  const std::string* find(const FORMATETC* format) const {
    for (const auto& [offered, bytes] : offered_) {
      if (offered == format->cfFormat && (format->tymed & TYMED_HGLOBAL) != 0) return &bytes;
    }
    return nullptr;
  }

  // Format and bytes in the order they were offered.
  std::vector<std::pair<CLIPFORMAT, std::string>> offered_;
};
#pragma GCC diagnostic pop

// Each control of the definition in the window, at 96 dots per inch: its
// class and kind, caption, place, font, states, pointer and pictures.
void expectBuiltAsDefined(const frontend::WindowDefinition& definition, HWND window,
                          const std::function<HWND(std::string_view)>& control) {
  SCOPED_TRACE(definition.title);
  EXPECT_EQ(textOf(window), fromUtf8(definition.title));
  RECT client{};
  GetClientRect(window, &client);
  // The client area must equal the defined size exactly, which holds because the checks are made
  // at 96 dots per inch.
  EXPECT_EQ(client.right, definition.place.width);
  EXPECT_EQ(client.bottom, definition.place.height);
  for (const frontend::Control& defined : definition.controls) {
    SCOPED_TRACE(std::string(defined.name));
    HWND made = control(defined.name);
    ASSERT_NE(made, nullptr);
    // The expected rectangle comes from the same placement function at 96 dots per inch, so the
    // control must sit on it to the pixel.
    RECT expected = placeInWindow(definition, defined, 96);
    RECT place = placeOf(made);
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.top, expected.top);
    EXPECT_EQ(place.right, expected.right);
    EXPECT_EQ(place.bottom, expected.bottom);
    EXPECT_EQ(textOf(made), fromUtf8(defined.caption));
    using enum frontend::ControlKind;
    switch (defined.kind) {
      case groupBox: EXPECT_EQ(buttonType(made), BS_GROUPBOX); break;
      // A label with the hand pointer is built with the picture-box class; any other label is a
      // plain Static.
      case label: EXPECT_EQ(classOf(made), defined.handCursor ? kPictureBoxClass : L"Static"); break;
      case pictureBox:
        EXPECT_EQ(classOf(made), kPictureBoxClass);
        // A picture box with artwork must show it at a nonzero width; one without artwork is only
        // checked for its class.
        if (defined.picture != frontend::Artwork::none) {
          EXPECT_GT(shownSize(made).cx, 0);
        }
        break;
      case editBox:
        EXPECT_EQ(classOf(made), L"Edit");
        EXPECT_EQ((GetWindowLongPtrW(made, GWL_STYLE) & ES_READONLY) != 0, defined.readOnly);
        break;
      case button: EXPECT_EQ(buttonType(made), BS_PUSHBUTTON); break;
      case checkBox:
        EXPECT_EQ(buttonType(made), BS_AUTOCHECKBOX);
        EXPECT_EQ(SendMessageW(made, BM_GETCHECK, 0, 0) == BST_CHECKED, defined.checked);
        break;
      case listView: {
        EXPECT_EQ(classOf(made), WC_LISTVIEWW);
        int column = 0;
        // The list's columns are matched by index against taskListColumns in order. The ASSERT
        // stops the check if the list has fewer columns.
        for (const frontend::Column& each : frontend::taskListColumns()) {
          wchar_t caption[64] = {};
          LVCOLUMNW entry{};
          entry.mask = LVCF_TEXT | LVCF_WIDTH;
          entry.pszText = caption;
          entry.cchTextMax = 64;
          ASSERT_TRUE(SendMessageW(made, LVM_GETCOLUMNW, column++, reinterpret_cast<LPARAM>(&entry)));
          EXPECT_EQ(std::wstring(caption), fromUtf8(each.caption));
          EXPECT_EQ(entry.cx, each.width);
        }
        break;
      }
    }
    // Only controls with a non-standard font role are checked. A negative lfHeight is a character
    // height in pixels, hence -pixelHeight.
    if (defined.font != frontend::FontRole::standard) {
      const frontend::FontDefinition& font =
          defined.font == frontend::FontRole::window ? frontend::windowFont() : frontend::platformFont();
      LOGFONTW made_font = fontOf(made);
      EXPECT_EQ(std::wstring(made_font.lfFaceName), fromUtf8(font.face));
      EXPECT_EQ(made_font.lfHeight, -font.pixelHeight);
      EXPECT_EQ(made_font.lfWeight, font.weight);
    }
    EXPECT_EQ(showsTheHand(made), defined.handCursor);
  }
}

class Win32WindowTest : public ::testing::Test {
 protected:
  ~Win32WindowTest() override {
    // Workers first, so any message they post arrives before the queue is drained; then the skin
    // look is forgotten so the next test's Program starts without it.
    program.pipeline().waitForWorkers();
    dispatchPendingMessages();
    forgetSkinLook();
  }
  MainWindow& window() { return program.mainWindow(); }

  RecordingDialogs dialogs;
  // Declared after dialogs, so the program is destroyed while the dialogs it was given still
  // exist.
  Program program{dialogs, false};
};

TEST_F(Win32WindowTest, EveryWindowIsBuiltAsDefined) {
  expectBuiltAsDefined(frontend::mainWindow(), window().handle(),
                       [this](std::string_view name) { return window().control(name); });
  // The About and splash windows are built here directly, owned by the main window, at 96 dots per
  // inch.
  DefinedWindow about(frontend::aboutWindow(), window().handle(), 96);
  expectBuiltAsDefined(frontend::aboutWindow(), about.handle(),
                       [&about](std::string_view name) { return about.control(name); });
  EXPECT_EQ(GetWindow(about.handle(), GW_OWNER), window().handle());
  DefinedWindow splash(frontend::splashWindow(), window().handle(), 96);
  expectBuiltAsDefined(frontend::splashWindow(), splash.handle(),
                       [&splash](std::string_view name) { return splash.control(name); });
  EXPECT_TRUE(isAnimated(splash.control("图片框1")));
  EXPECT_EQ(shownSize(window().control("图片框1")).cx, 130);  // the placeholder, stretched
  EXPECT_EQ(shownSize(window().control("图片框2")).cx, 96);   // shrunk, proportions kept
}

TEST_F(Win32WindowTest, RowsShowTheirFailuresAndOfferWhatTheyCan) {
  int row = window().addTaskRow({L"店铺", L"宝贝", L"https://item.taobao.com/item.htm?id=1", L"正在下载"});
  EXPECT_EQ(window().rowCount(), 1);
  // Status and failures are posted, not applied at once, so dispatchPendingMessages has to run
  // before the row shows them.
  window().postRowStatus(row, L"下载结束：1个文件失败");
  window().postRowFailures(row, {"主图/2.jpg: HTTP 404 (http://img.test/2.jpg)"});
  dispatchPendingMessages();
  EXPECT_EQ(window().rowText(row, 3), L"下载结束：1个文件失败");

  // The list asks the window for the row's tooltip, as the mouse rests on it.
  wchar_t tip[1024] = {};
  NMLVGETINFOTIPW asked{};
  asked.hdr.hwndFrom = window().control("超级列表框1");
  asked.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(asked.hdr.hwndFrom));
  asked.hdr.code = LVN_GETINFOTIPW;
  asked.pszText = tip;
  asked.cchTextMax = 1024;
  asked.iItem = row;
  SendMessageW(window().handle(), WM_NOTIFY, asked.hdr.idFrom, reinterpret_cast<LPARAM>(&asked));
  // The tooltip is a heading line followed by the row's failure lines.
  EXPECT_EQ(std::wstring(tip), L"失败的文件：\n主图/2.jpg: HTTP 404 (http://img.test/2.jpg)");

  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  std::vector<std::string> loginsAsked;
  window().setRowActions(
      {.state =
           [&](int) {
             // With every flag set and one browser, the row menu offers four entries, all enabled,
             // and the fourth asks for a login with that browser.
             return frontend::RowState{
                 .folder = folder, .hasFailedPictures = true, .pageWantedLogin = true, .browsers = {"firefox"}};
           },
       .retryFailedPictures = [&](int asked_row) { EXPECT_EQ(asked_row, row); },
       .retryWithBrowserLogin =
           [&](int asked_row, const std::string& browser) {
             EXPECT_EQ(asked_row, row);
             loginsAsked.push_back(browser);
           }});
  std::vector<frontend::RowMenuEntry> menu = window().rowMenu(row);
  ASSERT_EQ(menu.size(), 4U);
  EXPECT_TRUE(menu[0].enabled && menu[1].enabled && menu[2].enabled && menu[3].enabled);
  window().runRowCommand(row, menu[3]);
  EXPECT_EQ(loginsAsked, std::vector<std::string>{"firefox"});
  // Opens the folder the state callback gave, through the dialogs, which only record it.
  window().openItemFolder(row);
  ASSERT_EQ(dialogs.openedFolders.size(), 1U);
  EXPECT_EQ(dialogs.openedFolders[0], folder.wstring());
}

TEST_F(Win32WindowTest, LinksAndTheAboutWindow) {
  // Eight controls are clicked but seven addresses are expected, so one of these clicks opens
  // nothing.
  for (const char* name : {"图片框2", "标签2", "图片框3", "标签4", "图片框5", "标签5", "标签8", "图片框6"}) {
    releaseTheButtonOver(window().control(name));
  }
  const std::vector<std::wstring> expected{
      L"http://www.taobao.com", L"http://www.taobao.com", L"https://www.tmall.com/",     L"https://www.tmall.com/",
      L"https://www.1688.com/", L"http://www.1688.com",   L"http://mobile.yangkeduo.com"};
  EXPECT_EQ(dialogs.opened, expected);  // "拼多多" is a caption only

  std::wstring before = window().text("编辑框3");
  window().changeDirectory();  // cancelled
  EXPECT_EQ(window().text("编辑框3"), before);
  dialogs.chosenFolder = L"C:\\图片";
  // The folder the dialog returns goes straight into 编辑框3.
  window().changeDirectory();
  EXPECT_EQ(window().text("编辑框3"), L"C:\\图片");
}

TEST_F(Win32WindowTest, ClosingAsksAndFadesOut) {
  std::vector<int> opacities;
  window().setOpacityApplied([&](int opacity) { opacities.push_back(opacity); });
  ShowWindow(window().handle(), SW_SHOW);
  window().requestClose();
  EXPECT_EQ(dialogs.exitQuestions, 1);
  EXPECT_TRUE(IsWindow(window().handle()));
  // Refusing the question leaves the window up and starts no fade.
  EXPECT_TRUE(opacities.empty());

  dialogs.exitAnswer = true;
  HWND handle = window().handle();
  window().requestClose();
  EXPECT_FALSE(IsWindow(handle));
  // Once the exit is confirmed, the window is destroyed after every step of the fade has been
  // applied, in order.
  EXPECT_EQ(opacities, frontend::fadeOpacities());
  MSG quit{};
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // the program's loop ends
}

// A browser's link goes into the link box, as does a text's first line; a
// file is a saved page, opened once the drop has returned; a blank text is
// refused.
TEST_F(Win32WindowTest, WhatIsDroppedOnTheWindowIsTaken) {
  IDropTarget& target = window().dropTarget();
  // DragEnter and Drop get the same allowed effects, and the effect Drop settles on must match the
  // one offered during DragEnter.
  auto drop = [&target](OfferedData& data, DWORD allowed) {
    DWORD over = allowed;
    EXPECT_EQ(target.DragEnter(&data, MK_LBUTTON, POINTL{10, 10}, &over), S_OK);
    DWORD dropped = allowed;
    EXPECT_EQ(target.Drop(&data, MK_LBUTTON, POINTL{10, 10}, &dropped), S_OK);
    EXPECT_EQ(dropped, over);
    return dropped;
  };
  // The registered UTF-16 URL format, which a dragged link carries next to its plain text.
  const auto url = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_INETURLW));
  OfferedData link;
  link.offerText(url, L"https://item.taobao.com/item.htm?id=1");
  link.offerText(CF_UNICODETEXT, L"宝贝的标题");
  // When a URL format is offered, it is preferred over the text, and the drop is a link.
  EXPECT_EQ(drop(link, DROPEFFECT_LINK), static_cast<DWORD>(DROPEFFECT_LINK));
  EXPECT_EQ(window().text("编辑框1"), L"https://item.taobao.com/item.htm?id=1");

  OfferedData text;
  text.offerText(CF_UNICODETEXT, L"  https://detail.1688.com/offer/2.html \r\n第二行");
  // Only the first line is taken, trimmed of its spaces, and copy is chosen out of copy or move.
  EXPECT_EQ(drop(text, DROPEFFECT_COPY | DROPEFFECT_MOVE), static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(window().text("编辑框1"), L"https://detail.1688.com/offer/2.html");

  OfferedData blank;
  blank.offerText(CF_UNICODETEXT, L" \r\n");
  // A text with nothing but blanks is refused with DROPEFFECT_NONE and leaves the link box
  // unchanged.
  EXPECT_EQ(drop(blank, DROPEFFECT_COPY), static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(window().text("编辑框1"), L"https://detail.1688.com/offer/2.html");

  const std::filesystem::path page = std::filesystem::temp_directory_path() / L"保存的宝贝页面.html";
  std::ofstream(page, std::ios::binary) << "<html>saved</html>";
  std::vector<std::uint8_t> opened;
  window().setOpenSavedPage([&opened](std::vector<std::uint8_t> bytes) { opened = std::move(bytes); });
  OfferedData file;
  file.offerFiles({page.wstring()});
  file.offerText(CF_UNICODETEXT, L"https://item.taobao.com/item.htm?id=3");
  // A file wins over the text offered with it, and the drop is a copy.
  EXPECT_EQ(drop(file, DROPEFFECT_COPY | DROPEFFECT_LINK), static_cast<DWORD>(DROPEFFECT_COPY));
  // The saved page is read only after Drop has returned, which is why nothing has been opened yet.
  EXPECT_TRUE(opened.empty());
  dispatchPendingMessages();
  EXPECT_EQ(std::string(opened.begin(), opened.end()), "<html>saved</html>");
  // The link box keeps the earlier link, since the file's text was not taken.
  EXPECT_EQ(window().text("编辑框1"), L"https://detail.1688.com/offer/2.html");
  std::filesystem::remove(page);
}

// An item page that never arrives: the row gives the verdict, the busy state
// ends and nothing is asked of the user.
TEST_F(Win32WindowTest, APageThatDoesNotArriveIsTheRowsVerdict) {
  WebSettings refused;
  // Points the item host at a local port no server in this test listens on, so the page request
  // fails.
  refused.connectTo = {"item.taobao.com:443:127.0.0.1:1"};
  configureWeb(refused);
  giveLink(window(), L"https://item.taobao.com/item.htm?id=2001");
  dispatchPendingMessages();
  ASSERT_EQ(window().rowCount(), 1);
  EXPECT_EQ(window().rowText(0, 3), L"宝贝页面获取失败，请检查网络后重试");
  // The task ends as finished, not as still busy, and no dialog is shown.
  EXPECT_EQ(program.pipeline().taskStatus(), TaskStatus::finished);
  EXPECT_TRUE(dialogs.messages.empty());
  configureWeb(WebSettings{});
}

// What the notice page decides at start: going on, a popup opened only when
// it is on the web, a newer version's hint and download page, and a refusal.
TEST(Win32Notice, TheNoticePageDecidesTheStart) {
  testing::TestAuthority authority;
  const std::string site = sample::noticeSite();
  // Everything after the "//" of the notice site is its host, which the certificate and the route
  // must name.
  const std::string host = site.substr(site.find("//") + 2);
  testing::TestServer server(authority.issue({host}, "notice"));
  // The server thread reads the page while the loop below replaces it, so both sides take the
  // lock.
  std::mutex servedLock;
  std::string served;
  server.routes().Get(".*", [&](const httplib::Request&, httplib::Response& response) {
    std::lock_guard lock(servedLock);
    response.set_content(served, "text/html; charset=utf-8");
  });
  server.start();
  WebSettings settings;
  settings.certificateAuthorityFile = authority.certificateFile().string();
  settings.connectTo = {host + ":443:127.0.0.1:" + std::to_string(server.port())};
  configureWeb(settings);

  const std::wstring refusal =
      L"检查更新有问题，请联系作者，邮箱" + fromUtf8(std::string(endpoints::contactEmailAddress));
  struct Case {
    const char* what;
    std::string page;
    bool goesOn;
    std::vector<std::wstring> messages;
    std::vector<std::wstring> opened;
  };
  const Case cases[] = {
      {"same version", sample::noticePage("1"), true, {}, {}},
      {"popup", sample::noticePage("1.0", "是", site + "/popup.html"), true, {}, {fromUtf8(site + "/popup.html")}},
      {"popup elsewhere than the web", sample::noticePage("1", "是", "file:///C:/Windows/win.ini"), true, {}, {}},
      {"newer", sample::noticePage("1.1"), false, {L"发现新版本，请下载更新"}, {fromUtf8(site + "/download.html")}},
      {"zero", sample::noticePage("0"), false, {refusal}, {}},
      {"missing", "<html>维护中</html>", false, {refusal}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard lock(servedLock);
      served = c.page;
    }
    RecordingDialogs dialogs;
    // A fresh Program and fresh dialogs for each case, so messages and opened addresses never
    // carry over.
    Program start(dialogs, false);
    // The return value says whether the program may go on starting.
    EXPECT_EQ(start.onMainWindowCreated(), c.goesOn);
    EXPECT_EQ(dialogs.messages, c.messages);
    EXPECT_EQ(dialogs.opened, c.opened);
  }
  configureWeb(WebSettings{});
}

// An item through the window against the sample shop, which runs on the
// Linux side: scripts/check-windows starts it, names its routing file, the
// link and the folder, and compares the folder with the one ganvor-cli
// writes on Linux.
TEST(Win32WindowDownload, AnItemDownloadsThroughTheWindow) {
  const char* routingFile = std::getenv("GANVOR_SHOP_ROUTING");
  const char* link = std::getenv("GANVOR_WINDOW_LINK");
  const char* folder = std::getenv("GANVOR_WINDOW_FOLDER");
  // Skips rather than fails when any of the three variables is missing.
  if (routingFile == nullptr || link == nullptr || folder == nullptr) {
    GTEST_SKIP() << "needs the sample shop, which scripts/check-windows starts";
  }
  // An empty refusal means every routing option was accepted and applied.
  ASSERT_EQ(routeToTheSampleShop(routingFile), "");
  {
    RecordingDialogs dialogs;
    Program program(dialogs);
    ShowWindow(program.mainWindow().handle(), SW_SHOW);
    ASSERT_TRUE(program.onMainWindowCreated());  // the shop's notice lets the program start
    // Starting against the shop is expected to have loaded a skin with a button background.
    EXPECT_FALSE(skinLook().buttonBackground == std::nullopt);
    MainWindow& window = program.mainWindow();
    window.setText("编辑框3", fromUtf8(folder));
    giveLink(window, fromUtf8(link));
    EXPECT_EQ(window.text("编辑框1"), L"");  // taken
    EXPECT_TRUE(awaitFinishedRow(window, 0)) << window.rowText(0, 3);
    // An empty tooltip means no file of the row failed.
    EXPECT_EQ(window.rowToolTip(0), L"");
    EXPECT_TRUE(dialogs.messages.empty());
    // Waited for inside the scope, so the workers are done before program and dialogs are
    // destroyed.
    program.pipeline().waitForWorkers();
  }
  // Undoes the routing applied by routeToTheSampleShop.
  configureWeb(WebSettings{});
}

}  // namespace
}  // namespace ganvor::win32

int main(int argc, char** argv) {
  // The windowing session is created before any test and lasts through RUN_ALL_TESTS, so every
  // test's windows are made inside it.
  ganvor::win32::WindowingSession windowing(GetModuleHandleW(nullptr));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
