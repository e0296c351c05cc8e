/*
 * Implements the picture box's window class. Each box window owns a heap-allocated Box, handed
 * over as the creation parameter, kept in GWLP_USERDATA from WM_NCCREATE and deleted at
 * WM_NCDESTROY. setPicture decodes the bytes into premultiplied BGRA DIB sections: GIFs frame by
 * frame through the shared GIF decoder, BMP, ICO and CUR through WIC, and anything else through
 * the shared decoder. One timer per box steps an animation, re-armed with each frame's own delay.
 * Painting fills the box with the parent's static-control brush, alpha-blends the current frame
 * where the fit places it, and draws the caption on top. registerPictureBoxClass has to run before
 * createPictureBox.
 */
#include "win32/picture_box.h"

// after windows.h, which they build on
#include <shlwapi.h>
#include <wincodec.h>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "pictures/picture_decoding.h"

namespace ganvor::win32 {
namespace {

// The single timer of a box. Each tick moves to the next frame and re-arms the timer with that
// frame's delay, so frames can last for different times.
constexpr UINT_PTR kFrameTimer = 1;

// A frame as a device-independent bitmap of premultiplied BGRA, the form
// AlphaBlend draws, made once for every paint.
struct DeleteBitmap {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};

struct Bitmap {
  int width = 0;
  int height = 0;
  // Owns the DIB section and deletes it with the Bitmap. A null section marks a frame the system
  // could not create.
  std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmap> section;
};

// The state of one box window, reached through boxOf. delays runs parallel to frames and is filled
// only for GIFs; frame indexes into frames; font is a borrowed handle that the box never deletes.
struct Box {
  frontend::Fit fit;
  bool handCursor;
  std::vector<Bitmap> frames;
  std::vector<int> delays;
  std::size_t frame = 0;
  std::wstring caption;
  HFONT font = nullptr;
};

// Null before WM_NCCREATE stores the pointer and after WM_NCDESTROY clears it, so every caller
// checks for it.
Box* boxOf(HWND window) { return reinterpret_cast<Box*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

// Swaps RGBA to BGRA and premultiplies by alpha. For example, RGBA (200, 100, 0, 128) becomes B 0,
// G 100*128/255 = 50, R 200*128/255 = 100, A 128. When the section cannot be made, the result is
// an empty Bitmap, which drawBitmap skips.
Bitmap toBitmap(const pictures::Pixels& pixels) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = pixels.width;
  info.bmiHeader.biHeight = -pixels.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  Bitmap bitmap{pixels.width, pixels.height, {CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), {}}};
  if (!bitmap.section) return {};
  auto* bgra = static_cast<std::uint8_t*>(bits);
  for (std::size_t at = 0; at < pixels.rgba.size(); at += 4) {
    unsigned alpha = pixels.rgba[at + 3];
    bgra[at] = static_cast<std::uint8_t>(pixels.rgba[at + 2] * alpha / 255);
    bgra[at + 1] = static_cast<std::uint8_t>(pixels.rgba[at + 1] * alpha / 255);
    bgra[at + 2] = static_cast<std::uint8_t>(pixels.rgba[at] * alpha / 255);
    bgra[at + 3] = static_cast<std::uint8_t>(alpha);
  }
  return bitmap;
}

// BMP, ICO and CUR are the system's own formats: the Windows Imaging
// Component decodes them.
pictures::Pixels decodeWithTheSystem(std::span<const std::uint8_t> bytes) {
  pictures::Pixels pixels;
  IWICImagingFactory* factory = nullptr;
  // Needs COM initialised on this thread; without the factory the result stays empty.
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)))) {
    return pixels;
  }
  IStream* stream = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICFormatConverter* converter = nullptr;
  UINT width = 0;
  UINT height = 0;
  // The && chain stops at the first failing step, and every object not reached stays null. Only
  // the first frame is read, and the converter turns its format into straight 32-bit RGBA, the
  // same form the shared decoders give. Empty pictures and those over kMostPixels are refused.
  if (stream != nullptr &&
      SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) &&
      SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
      SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0,
                                      WICBitmapPaletteTypeCustom)) &&
      SUCCEEDED(converter->GetSize(&width, &height)) && width > 0 && height > 0 &&
      std::int64_t{width} * height <= pictures::kMostPixels) {
    pixels = {static_cast<int>(width), static_cast<int>(height),
              std::vector<std::uint8_t>(std::size_t{width} * height * 4)};
    // Rows are width*4 bytes apart. A failed copy resets the result to empty rather than returning
    // a half-filled buffer.
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.rgba.size()), pixels.rgba.data()))) {
      pixels = {};
    }
  }
  // Releases in the reverse order of creation and skips the null ones.
  for (IUnknown* object : std::initializer_list<IUnknown*>{converter, frame, decoder, stream, factory}) {
    if (object != nullptr) object->Release();
  }
  return pixels;
}

// Where the picture is drawn in a box of the given size.
RECT placeOf(const Box& box, const Bitmap& bitmap, SIZE area) {
  switch (box.fit) {
    case frontend::Fit::stretch: return {0, 0, area.cx, area.cy};
    case frontend::Fit::natural: return {0, 0, bitmap.width, bitmap.height};
    case frontend::Fit::shrinkAndCentre: break;
  }
  double scale = std::min({1.0, double(area.cx) / bitmap.width, double(area.cy) / bitmap.height});
  // Rounds to the nearest pixel, with at least one pixel so that a very thin picture still shows.
  int width = std::max(1, static_cast<int>(bitmap.width * scale + 0.5));
  int height = std::max(1, static_cast<int>(bitmap.height * scale + 0.5));
  int left = (area.cx - width) / 2;
  int top = (area.cy - height) / 2;
  return {left, top, left + width, top + height};
}

void drawBitmap(HDC target, const Bitmap& bitmap, RECT place) {
  if (!bitmap.section) return;  // the system had no room for it
  HDC source = CreateCompatibleDC(target);
  HGDIOBJ old = SelectObject(source, bitmap.section.get());
  SetStretchBltMode(target, HALFTONE);
  // AC_SRC_ALPHA expects premultiplied pixels, which toBitmap made; the constant alpha of 255
  // leaves each pixel's own alpha as it is.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(target, place.left, place.top, place.right - place.left, place.bottom - place.top, source, 0, 0,
             bitmap.width, bitmap.height, blend);
  // The old bitmap is selected back before the DC is deleted, so the section is never left
  // selected in a DC.
  SelectObject(source, old);
  DeleteDC(source);
}

void paint(HWND window, Box& box) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  // The parent's colours, as a transparent control takes them.
  HBRUSH background = reinterpret_cast<HBRUSH>(SendMessageW(
      GetParent(window), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
  // The button-face brush is the fallback when the parent answers with no brush.
  FillRect(dc, &client, background != nullptr ? background : GetSysColorBrush(COLOR_BTNFACE));
  if (!box.frames.empty()) {
    const Bitmap& bitmap = box.frames[box.frame];
    drawBitmap(dc, bitmap, placeOf(box, bitmap, {client.right, client.bottom}));
  }
  if (!box.caption.empty()) {
    HGDIOBJ old = SelectObject(dc, box.font != nullptr ? box.font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    // DT_NOPREFIX shows an ampersand as it is instead of underlining the next letter.
    DrawTextW(dc, box.caption.c_str(), -1, &client, DT_LEFT | DT_TOP | DT_NOPREFIX);
    SelectObject(dc, old);
  }
  EndPaint(window, &paint);
}

LRESULT CALLBACK boxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Read before the switch, so it is still null during WM_NCCREATE.
  Box* box = boxOf(window);
  switch (message) {
    case WM_NCCREATE: {
      auto* created = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // lpCreateParams carries the Box from createPictureBox; from here on the window owns it.
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created->lpCreateParams));
      break;
    }
    // The last message the window gets: the timer is stopped and the box freed, and the cleared
    // pointer makes any later boxOf give null.
    case WM_NCDESTROY:
      KillTimer(window, kFrameTimer);
      delete box;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    case WM_PAINT:
      if (box != nullptr) {
        paint(window, *box);
        return 0;
      }
      break;
    // Skipping the erase avoids flicker, because WM_PAINT fills the whole client area itself.
    case WM_ERASEBKGND: return 1;  // painted whole in WM_PAINT
    case WM_SETFONT:
      if (box != nullptr) box->font = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam is WM_SETFONT's redraw flag.
      if (LOWORD(lParam) != 0) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return box != nullptr ? reinterpret_cast<LRESULT>(box->font) : 0;
    case WM_TIMER:
      // With delays of 100, 50 and 200 ms, frame 0 shows for 100 ms (armed by setPicture), then
      // frame 1 for 50 ms and frame 2 for 200 ms, and after the last frame it wraps back to frame
      // 0.
      if (box != nullptr && wParam == kFrameTimer && box->frames.size() > 1) {
        box->frame = (box->frame + 1) % box->frames.size();
        SetTimer(window, kFrameTimer, static_cast<UINT>(box->delays[box->frame]), nullptr);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (box != nullptr && box->handCursor) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    // Acts like a button: the click counts only when the button is released inside the client
    // area. The casts to short keep the coordinates signed.
    case WM_LBUTTONUP: {
      RECT client{};
      GetClientRect(window, &client);
      POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      if (PtInRect(&client, at)) {
        // Carries the control ID given at creation, as a button's BN_CLICKED does.
        SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED),
                     reinterpret_cast<LPARAM>(window));
      }
      return 0;
    }
    default: break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void registerPictureBoxClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // The class has no background brush; WM_PAINT fills the box.
  windowClass.lpfnWndProc = boxProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kPictureBoxClass;
  RegisterClassExW(&windowClass);
}

HWND createPictureBox(HWND parent, int id, RECT place, frontend::Fit fit, bool handCursor) {
  // The Box reaches the window through CreateWindowExW's last argument; the id becomes the control
  // ID sent with clicks.
  auto* box = new Box{fit, handCursor, {}, {}, 0, {}, nullptr};
  HWND window = CreateWindowExW(0, kPictureBoxClass, L"", WS_CHILD | WS_VISIBLE, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), box);
  if (window == nullptr) delete box;
  return window;
}

void setPicture(HWND window, std::span<const std::uint8_t> bytes) {
  Box* box = boxOf(window);
  if (box == nullptr) return;
  // The old animation and frames go first, so a new picture replaces them, and bytes that decode
  // to nothing leave the box empty.
  KillTimer(window, kFrameTimer);
  box->frames.clear();
  box->delays.clear();
  box->frame = 0;
  pictures::PictureFormat format = pictures::pictureFormatOf(bytes);
  if (format == pictures::PictureFormat::gif) {
    for (const pictures::Frame& frame : pictures::decodeGif(bytes)) {
      box->frames.push_back(toBitmap(frame.pixels));
      box->delays.push_back(frame.delayMilliseconds);
    }
  } else {
    // BMP, ICO and CUR go to WIC, and every other format goes to the shared decoder as a single
    // frame.
    bool theSystems = format == pictures::PictureFormat::bmp || format == pictures::PictureFormat::ico ||
                      format == pictures::PictureFormat::cur;
    pictures::Pixels pixels = theSystems ? decodeWithTheSystem(bytes) : pictures::decodePicture(bytes);
    if (!pixels.empty()) box->frames.push_back(toBitmap(pixels));
  }
  // Only an animation gets the timer, armed with the first frame's delay.
  if (box->frames.size() > 1) SetTimer(window, kFrameTimer, static_cast<UINT>(box->delays.front()), nullptr);
  InvalidateRect(window, nullptr, FALSE);
}

void setCaption(HWND window, const std::wstring& caption) {
  if (Box* box = boxOf(window)) {
    box->caption = caption;
    SetWindowTextW(window, caption.c_str());  // as any control's text is read
    InvalidateRect(window, nullptr, FALSE);
  }
}

SIZE shownSize(HWND window) {
  Box* box = boxOf(window);
  if (box == nullptr || box->frames.empty()) return {0, 0};
  RECT client{};
  GetClientRect(window, &client);
  // Uses the same placeOf and current frame as paint, at the box's current client size, so the
  // size is what is drawn.
  RECT place = placeOf(*box, box->frames[box->frame], {client.right, client.bottom});
  return {place.right - place.left, place.bottom - place.top};
}

bool isAnimated(HWND window) {
  Box* box = boxOf(window);
  return box != nullptr && box->frames.size() > 1;
}

}  // namespace ganvor::win32
