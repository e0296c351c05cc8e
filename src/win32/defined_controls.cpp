/*
 * Builds the Win32 child controls of a frontend window definition and places them again when the
 * DPI changes. createDefinedControls makes one control for each definition control, in order, with
 * ids counting up from kFirstControlId, and gives each its font by role from DefinedFonts.
 * placeDefinedControls depends on the returned vector matching definition.controls index for
 * index. All sizes are in 96-DPI pixels that scaled() converts. DefinedFonts owns the fonts, so it
 * must outlive every control that uses them.
 */
#include "win32/defined_controls.h"

// after windows.h, which it builds on
#include <commctrl.h>

#include "frontend/artwork.h"
#include "win32/picture_box.h"
#include "win32/texts.h"

namespace ganvor::win32 {
namespace {

using frontend::Control;
using frontend::ControlKind;

HFONT createFont(const frontend::FontDefinition& font, int dpi) {
  // A negative height asks for that character height, not cell height. The Chinese GB2312
  // character set is always requested.
  return CreateFontW(-scaled(font.pixelHeight, dpi), 0, 0, 0, font.weight, FALSE, FALSE, FALSE, GB2312_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                     fromUtf8(font.face).c_str());
}

// The system's font for messages, as controls without a font of their own show.
HFONT createStandardFont(int dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
    // If the system metrics cannot be read, 12-pixel Segoe UI stands in. The caller owns whichever
    // font comes back.
    return CreateFontW(-scaled(12, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI");
  }
  return CreateFontIndirectW(&metrics.lfMessageFont);
}

const Control* groupOf(const frontend::WindowDefinition& definition, const Control& control) {
  // A control inside a group box has its place given relative to that box.
  return control.group.empty() ? nullptr : &definition.control(control.group);
}

void addColumns(HWND list, int dpi) {
  int index = 0;
  for (const frontend::Column& column : frontend::taskListColumns()) {
    std::wstring caption = fromUtf8(column.caption);
    LVCOLUMNW entry{};
    entry.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    entry.fmt = column.centred ? LVCFMT_CENTER : LVCFMT_LEFT;
    entry.cx = scaled(column.width, dpi);
    // The caption only has to live until SendMessageW returns.
    entry.pszText = caption.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&entry));
  }
}

HWND createControl(HWND window, const Control& control, RECT place, int id, int dpi) {
  std::wstring caption = fromUtf8(control.caption);
  auto make = [&](DWORD extendedStyle, const wchar_t* windowClass, DWORD style) {
    return CreateWindowExW(extendedStyle, windowClass, caption.c_str(), WS_CHILD | WS_VISIBLE | style, place.left,
                           place.top, place.right - place.left, place.bottom - place.top, window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  };
  switch (control.kind) {
    case ControlKind::groupBox: return make(0, WC_BUTTONW, BS_GROUPBOX);
    case ControlKind::label:
      if (!control.handCursor) return make(0, WC_STATICW, SS_LEFT | SS_NOPREFIX);
      [[fallthrough]];  // a caption that acts is a picture box with text, which tells of the click
    case ControlKind::pictureBox: {
      HWND box = createPictureBox(window, id, place, control.fit, control.handCursor);
      // Only a clickable label gets a caption; a plain picture box shows only its picture.
      if (control.kind == ControlKind::label) setCaption(box, caption);
      if (control.picture != frontend::Artwork::none) setPicture(box, frontend::artworkBytes(control.picture));
      return box;
    }
    case ControlKind::editBox:
      return make(WS_EX_CLIENTEDGE, WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL | (control.readOnly ? ES_READONLY : 0));
    case ControlKind::button: return make(0, WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON);
    case ControlKind::checkBox: {
      HWND box = make(0, WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX | BS_VCENTER);
      SendMessageW(box, BM_SETCHECK, control.checked ? BST_CHECKED : BST_UNCHECKED, 0);
      return box;
    }
    case ControlKind::listView: {
      HWND list = make(WS_EX_CLIENTEDGE, WC_LISTVIEWW, WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
      SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                   LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP);
      addColumns(list, dpi);
      return list;
    }
  }
  // A kind not handled above yields no window.
  return nullptr;
}

}  // namespace

// The fonts belong to this one DPI; a DPI change needs a new DefinedFonts.
DefinedFonts::DefinedFonts(int dpi)
    : window(createFont(frontend::windowFont(), dpi)),
      platform(createFont(frontend::platformFont(), dpi)),
      standard(createStandardFont(dpi)) {}

DefinedFonts::~DefinedFonts() {
  for (HFONT font : {window, platform, standard}) DeleteObject(font);
}

HFONT DefinedFonts::forRole(frontend::FontRole role) const {
  switch (role) {
    case frontend::FontRole::window: return window;
    case frontend::FontRole::platform: return platform;
    case frontend::FontRole::standard: break;
  }
  return standard;
}

// MulDiv rounds, so 12 pixels become 18 at 144 DPI and 15 at 120 DPI.
int scaled(int pixels, int dpi) { return MulDiv(pixels, dpi, 96); }

RECT placeInWindow(const frontend::WindowDefinition& definition, const Control& control, int dpi) {
  int left = control.place.x;
  int top = control.place.y;
  if (const Control* group = groupOf(definition, control)) {
    left += group->place.x;
    top += group->place.y;
  }
  // Each edge is scaled on its own. A control at (10, 20) in a group at (100, 50) at 144 DPI gets
  // a left of 110 → 165 and a top of 70 → 105.
  return {scaled(left, dpi), scaled(top, dpi), scaled(left + control.place.width, dpi),
          scaled(top + control.place.height, dpi)};
}

std::vector<HWND> createDefinedControls(HWND window, const frontend::WindowDefinition& definition, int dpi,
                                        const DefinedFonts& fonts) {
  std::vector<HWND> controls;
  int id = kFirstControlId;
  for (const Control& control : definition.controls) {
    // The id rises even when creation fails, so each control keeps kFirstControlId plus its index.
    HWND made = createControl(window, control, placeInWindow(definition, control, dpi), id++, dpi);
    // No redraw yet; the control has only just been made.
    SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.forRole(control.font)), FALSE);
    controls.push_back(made);
  }
  return controls;
}

void placeDefinedControls(const std::vector<HWND>& controls, const frontend::WindowDefinition& definition, int dpi,
                          const DefinedFonts& fonts) {
  // The controls must have been made by createDefinedControls from this same definition, since
  // index i is read from both.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const Control& control = definition.controls[i];
    RECT place = placeInWindow(definition, control, dpi);
    SetWindowPos(controls[i], nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts.forRole(control.font)), TRUE);
    if (control.kind == ControlKind::listView) {
      int column = 0;
      for (const frontend::Column& each : frontend::taskListColumns()) {
        // Relies on addColumns having inserted the columns in the order of taskListColumns.
        SendMessageW(controls[i], LVM_SETCOLUMNWIDTH, column++, scaled(each.width, dpi));
      }
    }
  }
}

RECT windowRectFor(const frontend::WindowDefinition& definition, DWORD style, DWORD extendedStyle, int dpi) {
  RECT rect{0, 0, scaled(definition.place.width, dpi), scaled(definition.place.height, dpi)};
  // Grows the scaled client area to the outer frame for this style; FALSE means there is no menu
  // bar.
  AdjustWindowRectExForDpi(&rect, style, FALSE, extendedStyle, dpi);
  // Shifts the outer rectangle so that its top-left corner lands on the scaled position in the
  // definition.
  OffsetRect(&rect, scaled(definition.place.x, dpi) - rect.left, scaled(definition.place.y, dpi) - rect.top);
  return rect;
}

}  // namespace ganvor::win32
