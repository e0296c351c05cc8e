// A picture box that shows a picture given as bytes, the Win32 way: a
// window class of our own that draws the shared decoders' pixels shrunk to
// fit and centred, stretched over the box, or at natural size from the
// top-left corner, and plays GIF animations. A box may carry a caption
// instead. Releasing the left button over it tells the parent with
// WM_COMMAND and BN_CLICKED, as a button would.
#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "frontend/window_definition.h"

namespace ganvor::win32 {

inline constexpr const wchar_t* kPictureBoxClass = L"GanvorPictureBox";

void registerPictureBoxClass(HINSTANCE instance);

// Creates the box with the given fit; with a hand pointer over it when asked.
HWND createPictureBox(HWND parent, int id, RECT place, frontend::Fit fit, bool handCursor);

// Shows the picture; bytes that decode to nothing leave the box empty.
void setPicture(HWND box, std::span<const std::uint8_t> bytes);
// The caption the box draws, in the font it was given with WM_SETFONT.
void setCaption(HWND box, const std::wstring& caption);

// What the box shows: the size it draws its picture at, and whether it is
// animated; for the tests.
SIZE shownSize(HWND box);
bool isAnimated(HWND box);

}  // namespace ganvor::win32
