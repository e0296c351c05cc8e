/*
 * Reads an OLE drag's files, URL and plain text into a frontend Drag, and answers the window's
 * drop callbacks from the meaning the front end gives it. DragEnter works out whether the drag
 * would be taken and keeps that in taken_, so DragOver can answer without the data. Drop works out
 * the meaning again from the dropped data and hands it to the owner's callback only when an effect
 * results. Medium wraps one HGLOBAL format, so every read releases its storage.
 */
#include "win32/drop_target.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "win32/texts.h"

namespace ganvor::win32 {
namespace {

// The data of one clipboard format in global memory, released with the drag's own rules.
class Medium {
 public:
  Medium(IDataObject* data, CLIPFORMAT format) {
    FORMATETC wanted{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // Only an S_OK answer in global memory counts as held; anything else leaves global() null, so
    // readers return empty and the destructor releases nothing.
    held_ = data->GetData(&wanted, &medium_) == S_OK && medium_.tymed == TYMED_HGLOBAL;
  }
  ~Medium() {
    if (held_) ReleaseStgMedium(&medium_);
  }
  Medium(const Medium&) = delete;
  Medium& operator=(const Medium&) = delete;
  HGLOBAL global() const { return held_ ? medium_.hGlobal : nullptr; }

 private:
  STGMEDIUM medium_{};
  bool held_ = false;
};

// A UTF-16 text of the drag, up to its first NUL and never past its memory.
std::string textOf(IDataObject* data, CLIPFORMAT format) {
  Medium medium(data, format);
  if (medium.global() == nullptr) return {};
  const auto* characters = static_cast<const wchar_t*>(GlobalLock(medium.global()));
  if (characters == nullptr) return {};
  std::wstring text(characters, GlobalSize(medium.global()) / sizeof(wchar_t));
  GlobalUnlock(medium.global());
  // GlobalSize may be larger than the text, so it is cut at the first NUL; with no NUL, find gives
  // npos and min keeps the whole size.
  text.resize(std::min(text.find(L'\0'), text.size()));
  return toUtf8(text);
}

std::vector<std::string> filesOf(IDataObject* data) {
  Medium medium(data, CF_HDROP);
  std::vector<std::string> files;
  if (medium.global() == nullptr) return files;
  auto drop = static_cast<HDROP>(medium.global());
  // The index 0xFFFFFFFF asks for the number of files rather than a name.
  UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The first call gives the name's length without its NUL; one more place is made for the NUL
    // the second call writes, and the result is then cut to the length copied.
    std::wstring file(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    file.resize(DragQueryFileW(drop, i, file.data(), static_cast<UINT>(file.size())));
    files.push_back(toUtf8(file));
  }
  return files;
}

// Links are taken everywhere on the window: the link box does not take drops itself.
frontend::DropMeaning meaningOf(IDataObject* data) { return frontend::dropMeaning(dragOf(data), true); }

// A drop is a copy where the source allows it; a browser's link may allow linking only.
DWORD effectFor(bool taken, DWORD allowed) {
  if (!taken) return DROPEFFECT_NONE;
  if ((allowed & DROPEFFECT_COPY) != 0) return DROPEFFECT_COPY;
  // With neither copy nor link allowed this gives DROPEFFECT_NONE, and Drop then hands nothing on.
  return allowed & DROPEFFECT_LINK;
}

}  // namespace

frontend::Drag dragOf(IDataObject* data) {
  // The URL format is registered once per process, on the first drag.
  static const auto url = static_cast<CLIPFORMAT>(RegisterClipboardFormatW(CFSTR_INETURLW));
  frontend::Drag drag;
  drag.localFiles = filesOf(data);
  if (std::string address = textOf(data, url); !address.empty()) drag.addresses.push_back(address);
  drag.text = textOf(data, CF_UNICODETEXT);
  return drag;
}

HRESULT DropTarget::QueryInterface(REFIID interfaceId, void** object) {
  // A null out-pointer is refused before anything is written.
  if (object == nullptr) return E_POINTER;
  if (IsEqualIID(interfaceId, IID_IUnknown) || IsEqualIID(interfaceId, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG DropTarget::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG DropTarget::Release() { return static_cast<ULONG>(InterlockedDecrement(&references_)); }

HRESULT DropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  taken_ = meaningOf(data).kind != frontend::DropMeaning::Kind::nothing;
  *effect = effectFor(taken_, *effect);
  return S_OK;
}

HRESULT DropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
  *effect = effectFor(taken_, *effect);
  return S_OK;
}

HRESULT DropTarget::DragLeave() {
  taken_ = false;
  return S_OK;
}

HRESULT DropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  frontend::DropMeaning meaning = meaningOf(data);
  // OLE sends no DragLeave after a drop, so the state is cleared here for the next drag.
  taken_ = false;
  *effect = effectFor(meaning.kind != frontend::DropMeaning::Kind::nothing, *effect);
  if (*effect != DROPEFFECT_NONE) take_(meaning);
  return S_OK;
}

}  // namespace ganvor::win32
