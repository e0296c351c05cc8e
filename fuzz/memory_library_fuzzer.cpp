// Any bytes as a library image: mapping, relocating and linking them, then
// looking up exports and unloading, must stay inside the buffer and the
// mapping and end. No code of the input ever runs: entry routines are not
// called, and the one host routine offered is never called by anything.
#include <cstddef>
#include <cstdint>

#include "skin/memory_library.h"

namespace {

extern "C" __attribute__((ms_abi)) int hostRoutineNeverCalled() { __builtin_trap(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ganvor::HostRoutine;
  ganvor::MemoryLibrary library(
      {HostRoutine{"ganvor_host.dll", "HostApplyStyleSheet", 1,
                   reinterpret_cast<ganvor::Address>(&hostRoutineNeverCalled)},
       HostRoutine{"ganvor_host.dll", "HostRecord", 2, reinterpret_cast<ganvor::Address>(&hostRoutineNeverCalled)}},
      false);
  if (library.loadFromMemory({data, size})) {
    library.findExport("SkinAttachFromMemory");
    library.findExport("1");
    library.entryPoint();
    library.unload();
  }
  return 0;
}
