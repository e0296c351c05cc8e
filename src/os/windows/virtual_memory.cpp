#include "os/virtual_memory.h"

#include <windows.h>

namespace ganvor::os {

void* reserveExecutableMemory(std::uintptr_t preferred, std::size_t size) {
  if (size == 0) return nullptr;
  constexpr DWORD kAllocation = MEM_RESERVE | MEM_COMMIT;
  if (preferred != 0) {
    void* there = VirtualAlloc(reinterpret_cast<void*>(preferred), size, kAllocation, PAGE_EXECUTE_READWRITE);
    if (there != nullptr) return there;
  }
  return VirtualAlloc(nullptr, size, kAllocation, PAGE_EXECUTE_READWRITE);
}

bool releaseMemory(void* memory, std::size_t /*size: the system frees the whole reservation*/) {
  return VirtualFree(memory, 0, MEM_RELEASE) != 0;
}

}  // namespace ganvor::os
