// pe_ordinal_base FILE: makes the export ordinals of a PE32+ library start at
// 1. lld writes an ordinal base of 0 with an empty first function entry; this
// drops that entry, so the table holds exactly the ordinals the .def file
// names, from 1 on.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

std::vector<std::uint8_t> image;

std::uint32_t read32(std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, image.data() + at, 4);
  return value;
}

void write32(std::size_t at, std::uint32_t value) { std::memcpy(image.data() + at, &value, 4); }

// The file offset of a relative address, or 0 when no section holds it.
std::size_t fileOffset(std::uint32_t rva) {
  std::uint32_t nt = read32(60);
  std::uint16_t sections = static_cast<std::uint16_t>(image[nt + 6] | (image[nt + 7] << 8));
  for (std::uint16_t i = 0; i < sections; ++i) {
    std::size_t header = nt + 24 + 240 + 40 * i;
    std::uint32_t address = read32(header + 12), size = read32(header + 16), raw = read32(header + 20);
    if (rva >= address && rva < address + size) return raw + (rva - address);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
  image.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
  in.close();
  std::uint32_t nt = read32(60);
  std::size_t table = fileOffset(read32(nt + 24 + 112));
  if (table == 0) return 1;
  std::uint32_t base = read32(table + 16), functions = read32(table + 20), names = read32(table + 24);
  std::uint32_t functionTable = read32(table + 28), ordinals = read32(table + 36);
  if (base != 0 || functions == 0 || read32(fileOffset(functionTable)) != 0) return 0;  // nothing to do
  write32(table + 16, 1);
  write32(table + 20, functions - 1);
  write32(table + 28, functionTable + 4);
  for (std::uint32_t k = 0; k < names; ++k) {
    std::size_t at = fileOffset(ordinals) + std::size_t{2} * k;
    std::uint16_t index = static_cast<std::uint16_t>(image[at] | (image[at + 1] << 8));
    if (index == 0) return 1;  // a name for the empty entry: leave the library alone
    --index;
    image[at] = static_cast<std::uint8_t>(index & 0xFF);
    image[at + 1] = static_cast<std::uint8_t>(index >> 8);
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return out ? 0 : 1;
}
