/*
 * Maps a PE32+ x86-64 image from a byte span into reserved executable memory the way a system
 * loader would. It validates the headers, sizes the image, copies the headers and raw sections,
 * shifts absolute addresses by the distance from the preferred base, and fills the import table
 * only from the host routines given to the constructor. It may then run the library's entry
 * routine with the attach reason. The mapped_ record (base, size and the routine to call on
 * detach) is shared by loadFromMemory, unload, findExport and entryPoint. loadFromMemory unloads
 * any earlier image first, and findExport and entryPoint re-read the headers from the mapped copy.
 */
#include "skin/memory_library.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "os/virtual_memory.h"
#include "text/text.h"

namespace ganvor {
namespace {

// PE32+ layout, offsets in bytes.
constexpr std::size_t kDosHeaderSize = 64;
// Offset in the DOS header of the 32-bit file offset of the NT headers.
constexpr std::size_t kLfanewOffset = 60;
constexpr std::uint32_t kNtSignature = 0x00004550;
constexpr std::size_t kFileHeaderOffset = 4;
constexpr std::size_t kOptionalHeaderOffset = 24;
// Signature, file header and a PE32+ optional header with all 16 data directories.
constexpr std::size_t kNtHeadersSize = kOptionalHeaderOffset + 240;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::uint16_t kMachineAmd64 = 0x8664;
constexpr std::uint16_t kMagicPe32Plus = 0x20B;
constexpr std::uint16_t kExecutableImage = 0x0002;
constexpr std::uint16_t kLibrary = 0x2000;
constexpr std::uint32_t kProcessAttach = 1;

// Larger images are refused: the skin engine takes a few pages, and a header
// can claim any size.
constexpr std::uint64_t kLargestImage = 64u << 20;

// Indexes into the optional header's data directory array.
enum Directory { exports = 0, imports = 1, baseRelocations = 5 };

// Little-endian reads that fail instead of leaving the bytes.
class ImageBytes {
 public:
  explicit ImageBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  template <typename Unsigned>
  std::optional<Unsigned> read(std::uint64_t offset) const {
    // The offset is checked before the subtraction, so size - offset cannot wrap. Example: with 10
    // bytes, a 4-byte read at 8 fails because 10 - 8 = 2.
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(Unsigned)) return std::nullopt;
    Unsigned value = 0;
    std::memcpy(&value, bytes_.data() + offset, sizeof(Unsigned));  // the host is little-endian, as the format
    return value;
  }
  // A zero-terminated text that ends inside the bytes.
  std::optional<std::string_view> text(std::uint64_t offset) const {
    // memchr searches only up to the end of the bytes, so a text with no terminator is refused
    // rather than read past the end.
    if (offset >= bytes_.size()) return std::nullopt;
    const auto* start = reinterpret_cast<const char*>(bytes_.data() + offset);
    const void* end = std::memchr(start, 0, bytes_.size() - offset);
    if (end == nullptr) return std::nullopt;
    return std::string_view(start, static_cast<std::size_t>(static_cast<const char*>(end) - start));
  }
  bool holds(std::uint64_t offset, std::uint64_t size) const {
    return offset <= bytes_.size() && bytes_.size() - offset >= size;
  }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
};

struct Headers {
  std::uint32_t ntOffset = 0;
  std::uint16_t sectionCount = 0;
  std::uint16_t characteristics = 0;
  std::uint32_t entryPoint = 0;
  std::uint64_t imageBase = 0;
  std::uint32_t sectionAlignment = 0;
  std::uint32_t sizeOfImage = 0;
  std::uint32_t directoryCount = 0;

  // Converts an offset within the optional header into an offset from the start of the image.
  std::uint64_t optional(std::size_t field) const { return ntOffset + kOptionalHeaderOffset + field; }
  std::uint64_t sectionTable() const { return ntOffset + kNtHeadersSize; }
  std::uint64_t allHeadersSize() const { return sectionTable() + std::uint64_t{kSectionHeaderSize} * sectionCount; }
};

// The DOS and NT headers of a PE32+ x86-64 image; nothing for anything else.
std::optional<Headers> readHeaders(const ImageBytes& bytes) {
  if (bytes.size() < kDosHeaderSize || bytes.read<std::uint16_t>(0) != 0x5A4D) return std::nullopt;
  Headers headers;
  headers.ntOffset = *bytes.read<std::uint32_t>(kLfanewOffset);
  // Every later dereference in this function lies inside these kNtHeadersSize bytes, so the
  // unchecked `*` reads cannot fail. The furthest one ends at optional(108) + 4, which is byte 136
  // past ntOffset.
  if (!bytes.holds(headers.ntOffset, kNtHeadersSize)) return std::nullopt;
  const std::uint64_t file = std::uint64_t{headers.ntOffset} + kFileHeaderOffset;
  if (bytes.read<std::uint32_t>(headers.ntOffset) != kNtSignature || bytes.read<std::uint16_t>(file) != kMachineAmd64 ||
      bytes.read<std::uint16_t>(headers.optional(0)) != kMagicPe32Plus) {
    return std::nullopt;
  }
  headers.sectionCount = *bytes.read<std::uint16_t>(file + 2);
  headers.characteristics = *bytes.read<std::uint16_t>(file + 18);
  headers.entryPoint = *bytes.read<std::uint32_t>(headers.optional(16));
  headers.imageBase = *bytes.read<std::uint64_t>(headers.optional(24));
  headers.sectionAlignment = *bytes.read<std::uint32_t>(headers.optional(32));
  headers.sizeOfImage = *bytes.read<std::uint32_t>(headers.optional(56));
  // Capped at 16 so that a directory index never reaches past the fixed-size header that was
  // checked.
  headers.directoryCount = std::min(*bytes.read<std::uint32_t>(headers.optional(108)), 16u);
  return headers;
}

struct DataDirectory {
  std::uint32_t address = 0;
  std::uint32_t size = 0;
};

DataDirectory directory(const ImageBytes& bytes, const Headers& headers, Directory which) {
  // A directory the header does not declare reads as empty, with address and size 0.
  if (static_cast<std::uint32_t>(which) >= headers.directoryCount) return {};
  std::uint64_t at = headers.optional(112 + 8 * static_cast<std::size_t>(which));
  return {bytes.read<std::uint32_t>(at).value_or(0), bytes.read<std::uint32_t>(at + 4).value_or(0)};
}

struct Section {
  std::uint32_t virtualSize, virtualAddress, rawSize, rawOffset;
};

// Precondition: the whole section table must lie inside the bytes. mapImage checks allHeadersSize
// before it calls this, which keeps the `*` reads sound.
Section section(const ImageBytes& bytes, const Headers& headers, std::uint16_t index) {
  std::uint64_t at = headers.sectionTable() + std::uint64_t{kSectionHeaderSize} * index;
  return {*bytes.read<std::uint32_t>(at + 8), *bytes.read<std::uint32_t>(at + 12), *bytes.read<std::uint32_t>(at + 16),
          *bytes.read<std::uint32_t>(at + 20)};
}

// A routine may be called only inside the image and past its headers.
bool callable(const Headers& headers, std::uint64_t rva, std::size_t mappedSize) {
  // The bounds used for entry points and exports.
  return rva >= headers.allHeadersSize() && rva < mappedSize;
}

bool sameModuleName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// The mapped memory, written through bounds-checked views.
struct Mapping {
  std::uint8_t* base = nullptr;
  std::size_t size = 0;

  ImageBytes view() const { return ImageBytes({base, size}); }
  template <typename Unsigned>
  void add(std::uint64_t offset, std::uint64_t delta) const {
    // Unchecked read-add-write. The sum wraps modulo the field width, and callers check the bounds
    // first.
    Unsigned value = 0;
    std::memcpy(&value, base + offset, sizeof value);
    value = static_cast<Unsigned>(value + delta);
    std::memcpy(base + offset, &value, sizeof value);
  }
  void release() const { os::releaseMemory(base, size); }
};

}  // namespace

MemoryLibrary::MemoryLibrary(std::vector<HostRoutine> hostRoutines, bool runEntryRoutines)
    : hostRoutines_(std::move(hostRoutines)), runEntryRoutines_(runEntryRoutines) {}

bool MemoryLibrary::loadFromMemory(std::span<const std::uint8_t> image) {
  // The previous image is released before the new one is mapped. A failed map leaves base 0, so
  // the result is false.
  unload();
  mapped_->base = mapImage(image);
  return mapped_->base != 0;
}

namespace {

// Every block lies inside the relocation directory and the image; a block
// shorter than its own header would never move the walk on, so it ends the
// mapping, and so does one that runs past the directory's end.
bool applyRelocations(const Mapping& mapping, DataDirectory relocations, std::uint64_t delta) {
  const ImageBytes view = mapping.view();
  // The walk reads from the mapped copy, because the directory address is an RVA.
  const std::uint64_t end = std::uint64_t{relocations.address} + relocations.size;
  for (std::uint64_t block = relocations.address; block < end;) {
    std::optional<std::uint32_t> page = view.read<std::uint32_t>(block);
    std::optional<std::uint32_t> blockSize = view.read<std::uint32_t>(block + 4);
    if (!page || !blockSize) return false;
    // A zero page address ends the walk as a terminator.
    if (*page == 0) return true;
    if (*blockSize < 8 || block + *blockSize > end) return false;
    for (std::uint64_t entry = block + 8; entry + 2 <= block + *blockSize; entry += 2) {
      std::optional<std::uint16_t> value = view.read<std::uint16_t>(entry);
      if (!value) return false;
      // The low 12 bits give the offset in the page and the top 4 bits the kind. Example: page
      // 0x1000 with entry 0xA123 adds delta to the 64-bit value at 0x1123.
      std::uint64_t target = std::uint64_t{*page} + (*value & 0x0FFF);
      switch (*value >> 12) {
        case 3:  // 32-bit absolute
          if (!view.holds(target, 4)) return false;
          mapping.add<std::uint32_t>(target, delta);
          break;
        case 10:  // 64-bit absolute
          if (!view.holds(target, 8)) return false;
          mapping.add<std::uint64_t>(target, delta);
          break;
        default: break;  // padding and other kinds
      }
    }
    block += *blockSize;
  }
  return true;
}

template <typename Mapped>
ImageBytes mappedImage(const Mapped& mapped) {
  return ImageBytes({reinterpret_cast<const std::uint8_t*>(mapped.base), mapped.size});
}

Address hostRoutine(const std::vector<HostRoutine>& routines, std::string_view module, std::string_view name,
                    std::optional<std::uint16_t> ordinal) {
  for (const HostRoutine& routine : routines) {
    if (!sameModuleName(routine.module, module)) continue;
    // The first routine whose module name matches, case-insensitively, and whose ordinal or
    // non-empty name matches wins. Otherwise the result is 0.
    if (ordinal ? routine.ordinal == *ordinal : (!name.empty() && routine.name == name)) return routine.address;
  }
  return 0;
}

// The import address table of each descriptor is walked and filled in
// place; an import the program does not provide ends the mapping.
bool resolveImports(const Mapping& mapping, std::uint32_t start, const std::vector<HostRoutine>& routines) {
  // The high bit of a 64-bit thunk marks an import by ordinal, whose number is in the low 16 bits.
  constexpr std::uint64_t kByOrdinal = std::uint64_t{1} << 63;
  const ImageBytes view = mapping.view();
  for (std::uint64_t descriptor = start;; descriptor += 20) {
    std::optional<std::uint32_t> moduleName = view.read<std::uint32_t>(descriptor + 12);
    std::optional<std::uint32_t> firstThunk = view.read<std::uint32_t>(descriptor + 16);
    if (!moduleName || !firstThunk) return false;
    // A descriptor with no address table ends the list.
    if (*firstThunk == 0) return true;
    std::optional<std::string_view> module = view.text(*moduleName);
    if (!module) return false;
    for (std::uint64_t thunk = *firstThunk;; thunk += 8) {
      std::optional<std::uint64_t> entry = view.read<std::uint64_t>(thunk);
      if (!entry) return false;
      if (*entry == 0) break;
      Address address = 0;
      if (*entry & kByOrdinal) {
        address = hostRoutine(routines, *module, {}, static_cast<std::uint16_t>(*entry & 0xFFFF));
      } else if (std::optional<std::string_view> name = view.text(*entry + 2)) {
        address = hostRoutine(routines, *module, *name, std::nullopt);
      }
      if (address == 0) return false;
      // The read of this thunk succeeded, so all 8 bytes lie inside the mapping.
      std::memcpy(mapping.base + thunk, &address, sizeof address);
    }
  }
}

}  // namespace

Address MemoryLibrary::mapImage(std::span<const std::uint8_t> image) {
  const ImageBytes bytes(image);
  std::optional<Headers> headers = readHeaders(bytes);
  if (!headers || !(headers->characteristics & kExecutableImage)) return 0;
  if (!bytes.holds(0, headers->allHeadersSize()) || headers->sectionAlignment == 0) return 0;

  // The image size is the larger of SizeOfImage and every section's aligned end. Example: a
  // section at 0x1000 with sizes 0x2345 and 0x2400, at alignment 0x1000, ends at 0x4000.
  std::uint64_t imageSize = headers->sizeOfImage;
  for (std::uint16_t i = 0; i < headers->sectionCount; ++i) {
    Section s = section(bytes, *headers, i);
    std::uint64_t end =
        alignUp(std::uint64_t{s.virtualAddress} + std::max(s.virtualSize, s.rawSize), headers->sectionAlignment);
    imageSize = std::max(imageSize, end);
  }
  // The upper bound keeps a hostile header from reserving huge memory. The lower bound makes room
  // for the header copy made below.
  if (imageSize == 0 || imageSize > kLargestImage || imageSize < headers->allHeadersSize()) return 0;

  void* memory = os::reserveExecutableMemory(static_cast<std::uintptr_t>(headers->imageBase), imageSize);
  if (memory == nullptr) return 0;
  const Mapping mapping{static_cast<std::uint8_t*>(memory), static_cast<std::size_t>(imageSize)};
  // Every failure after the reservation releases it.
  auto fail = [&mapping] {
    mapping.release();
    return Address{0};
  };

  std::memcpy(mapping.base, image.data(), headers->allHeadersSize());
  for (std::uint16_t i = 0; i < headers->sectionCount; ++i) {
    Section s = section(bytes, *headers, i);
    // Sections with no file data, or at address 0, are left as the reservation provided them.
    if (s.rawSize == 0 || s.virtualAddress == 0) continue;
    if (!bytes.holds(s.rawOffset, s.rawSize) || !mapping.view().holds(s.virtualAddress, s.rawSize)) return fail();
    std::memcpy(mapping.base + s.virtualAddress, image.data() + s.rawOffset, s.rawSize);
  }

  const auto base = reinterpret_cast<Address>(mapping.base);
  DataDirectory relocations = directory(bytes, *headers, baseRelocations);
  // The delta may be negative, in which case it is added modulo 2^64. Relocations are skipped when
  // the directory is empty.
  if (relocations.size > 0 && !applyRelocations(mapping, relocations, base - headers->imageBase)) return fail();

  DataDirectory importTable = directory(bytes, *headers, imports);
  // An import table at address 0 means the image has none.
  if (importTable.address >= 1 && !resolveImports(mapping, importTable.address, hostRoutines_)) return fail();

  Address entry = 0;
  if ((headers->characteristics & kLibrary) && headers->entryPoint != 0) {
    // A library with an entry routine is refused when entry routines are disabled, or when the
    // entry lies in its headers or outside it.
    if (!runEntryRoutines_ || !callable(*headers, headers->entryPoint, mapping.size)) return fail();
    entry = base + headers->entryPoint;
    // When attach reports failure, the routine is called with reason 0 before the memory is
    // released.
    if (static_cast<std::uint32_t>(callRoutine(entry, 0, kProcessAttach, 0)) == 0) {  // a BOOL in the low half
      callRoutine(entry, 0, 0, 0);
      return fail();
    }
  }
  // The base is stored by loadFromMemory. detachRoutine stays 0 when no entry routine ran, and
  // callRoutine then does nothing.
  mapped_->size = mapping.size;
  mapped_->detachRoutine = entry;
  return base;
}

// The image's own code may have written over its headers since it was
// mapped, so the entry routine and the size are the ones checked then.
bool MemoryLibrary::unload() {
  // Unloading nothing counts as success.
  if (mapped_->base == 0) return true;
  callRoutine(mapped_->detachRoutine, 0, 0, 0);
  // On a failed release the record is kept, so it still describes the mapping.
  if (!os::releaseMemory(reinterpret_cast<void*>(mapped_->base), mapped_->size)) return false;
  *mapped_ = Mapped();
  return true;
}

Address MemoryLibrary::findExport(std::string_view name) const {
  if (mapped_->base == 0) return 0;
  const ImageBytes view = mappedImage(*mapped_);
  std::optional<Headers> headers = readHeaders(view);
  if (!headers) return 0;
  DataDirectory table = directory(view, *headers, exports);
  if (table.size == 0) return 0;
  const std::uint64_t at = table.address;
  // Fields of the export directory: ordinal base, function count, name count and the RVAs of the
  // three tables.
  std::optional<std::uint32_t> ordinalBase = view.read<std::uint32_t>(at + 16);
  std::optional<std::uint32_t> functionCount = view.read<std::uint32_t>(at + 20);
  std::optional<std::uint32_t> nameCount = view.read<std::uint32_t>(at + 24);
  std::optional<std::uint32_t> functions = view.read<std::uint32_t>(at + 28);
  std::optional<std::uint32_t> names = view.read<std::uint32_t>(at + 32);
  std::optional<std::uint32_t> nameOrdinals = view.read<std::uint32_t>(at + 36);
  if (!ordinalBase || !functionCount || !nameCount || !functions || !names || !nameOrdinals) return 0;

  // An export is never the headers, never outside the image.
  auto function = [&](std::uint64_t index) -> Address {
    std::optional<std::uint32_t> rva = view.read<std::uint32_t>(*functions + 4 * index);
    return rva && *rva != 0 && callable(*headers, *rva, mapped_->size) ? mapped_->base + *rva : 0;
  };

  // A name that reads back unchanged as a number, such as "3", is taken as an ordinal. With
  // ordinal base 1 it selects function index 2.
  std::int32_t number = textToInt(name);
  if (numberToText(number) == name) {
    std::int64_t index = std::int64_t{number} - std::int64_t{*ordinalBase};
    return index >= 0 && index < std::int64_t{*functionCount} ? function(static_cast<std::uint64_t>(index)) : 0;
  }
  // Only the first name's address is read: the names lie one after another,
  // inside the export directory. No export has an empty name, so one ends the
  // walk; together these bound it by the directory's size.
  std::optional<std::uint32_t> firstName = view.read<std::uint32_t>(*names);
  if (!firstName) return 0;
  const std::uint64_t namesEnd = std::uint64_t{table.address} + table.size;
  std::uint64_t current = *firstName;
  for (std::uint64_t k = 0; k < *nameCount && current < namesEnd; ++k) {
    std::optional<std::string_view> candidate = view.text(current);
    std::optional<std::uint16_t> index = view.read<std::uint16_t>(*nameOrdinals + 2 * k);
    if (!candidate || candidate->empty() || !index) return 0;
    if (*index < *functionCount && *candidate == name) {
      // A match whose address is rejected does not end the search: later names are still tried.
      if (Address found = function(*index)) return found;
    }
    // The next name starts just past this one's terminator.
    current += candidate->size() + 1;
  }
  return 0;
}

Address MemoryLibrary::entryPoint() const {
  if (mapped_->base == 0) return 0;
  std::optional<Headers> headers = readHeaders(mappedImage(*mapped_));
  // The base plus the entry RVA from the mapped headers. An entry RVA of 0 gives the base itself.
  return headers ? mapped_->base + headers->entryPoint : 0;
}

std::uint64_t callRoutine(Address routine, std::uint64_t a1, std::uint64_t a2, std::uint64_t a3, std::uint64_t a4,
                          std::uint64_t a5, std::uint64_t a6, std::uint64_t a7, std::uint64_t a8, std::uint64_t a9,
                          std::uint64_t a10) {
  using Routine = std::uint64_t(__attribute__((ms_abi))*)(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t,
                                                          std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t,
                                                          std::uint64_t, std::uint64_t);
  // A routine address of 0 gives 0 without a call.
  if (routine == 0) return 0;
  // The call uses the Microsoft x64 convention with ten arguments, and a callee taking fewer
  // ignores the rest.
  return reinterpret_cast<Routine>(routine)(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}

std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
  // Rounds up to a multiple. Example: alignUp(0x3400, 0x1000) is 0x4000. An alignment of 0 would
  // divide by zero, and mapImage refuses it before calling.
  return alignment * ((value + alignment - 1) / alignment);
}

}  // namespace ganvor
