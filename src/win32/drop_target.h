// What a browser or Explorer drags onto a window, through OLE: files, links
// and text, read into the front-end layer's drag, which decides what a drop
// means.
#pragma once

#include <windows.h>
// after windows.h, which it builds on
#include <oleidl.h>

#include <functional>

#include "frontend/task_rows.h"

namespace ganvor::win32 {

// The files, links and text a drag carries.
frontend::Drag dragOf(IDataObject* data);

// The window's drop target. Its owner keeps it for as long as the window is
// registered with it; the reference count is only OLE's bookkeeping. A COM
// interface has no virtual destructor: its objects go through Release, never
// delete.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class DropTarget final : public IDropTarget {
 public:
  // What a drop that means something does with it.
  using Take = std::function<void(const frontend::DropMeaning&)>;
  explicit DropTarget(Take take) : take_(std::move(take)) {}
  DropTarget(const DropTarget&) = delete;
  DropTarget& operator=(const DropTarget&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;

 private:
  Take take_;
  LONG references_ = 1;
  bool taken_ = false;  // whether the drag over the window would be taken
};
#pragma GCC diagnostic pop

}  // namespace ganvor::win32
