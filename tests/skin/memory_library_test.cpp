#include "skin/memory_library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "skin/skin_engine.h"

namespace ganvor {
namespace {

constexpr std::uint8_t kSampleLibrary[] = {
#include "pe/sample_library.inc"
};
constexpr std::uint8_t kRefusingLibrary[] = {
#include "pe/refusing_library.inc"
};
constexpr Address kPreferredBase = 0x60000000;  // where the sample library asks to be mapped

// What the libraries' entry routines told the host.
std::vector<std::uint64_t> recorded;
extern "C" __attribute__((ms_abi)) void hostRecord(std::uint64_t value) { recorded.push_back(value); }

std::vector<HostRoutine> hostModule() {
  return {{"ganvor_host.dll", "HostRecord", 2, reinterpret_cast<Address>(&hostRecord)}};
}

std::vector<std::uint8_t> sample() { return {std::begin(kSampleLibrary), std::end(kSampleLibrary)}; }

class MemoryLibraryTest : public ::testing::Test {
 protected:
  MemoryLibraryTest() { recorded.clear(); }
  ~MemoryLibraryTest() override {
    for (MemoryLibrary* library : {&first, &second}) library->unload();
  }
  MemoryLibrary first{hostModule()};
  MemoryLibrary second{hostModule()};
};

std::uint64_t call(Address routine, std::uint64_t a = 0, std::uint64_t b = 0) { return callRoutine(routine, a, b); }

TEST_F(MemoryLibraryTest, MapsAtThePreferredBaseAndRelocatesWhenItIsTaken) {
  ASSERT_TRUE(first.loadFromMemory(sample()));
  EXPECT_EQ(first.moduleBase(), kPreferredBase);
  EXPECT_EQ(recorded, (std::vector<std::uint64_t>{1, 0}));  // process attach, module handle 0
  ASSERT_TRUE(second.loadFromMemory(sample()));
  EXPECT_NE(second.moduleBase(), kPreferredBase);

  for (MemoryLibrary* library : {&first, &second}) {
    Address greeting = library->findExport("Greeting");
    auto text = reinterpret_cast<const char*>(call(greeting, 1));
    EXPECT_STREQ(text, "world");
    EXPECT_GE(reinterpret_cast<Address>(text), library->moduleBase());  // the table points into its own mapping
    EXPECT_EQ(call(library->findExport("Add"), 40, 2), 42u);
  }
  EXPECT_EQ(callRoutine(second.findExport("SumOfTen"), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), 55u);
  EXPECT_EQ(callRoutine(second.findExport("SumOfTen"), 1, 2, 3), 6u);  // the rest passed as 0
}

TEST_F(MemoryLibraryTest, ExportsByNameAndByDecimalOrdinal) {
  ASSERT_TRUE(first.loadFromMemory(sample()));
  Address add = first.findExport("Add");
  EXPECT_NE(add, 0u);
  EXPECT_EQ(first.findExport("add"), 0u);  // names match by case
  EXPECT_EQ(first.findExport("1"), add);   // ordinal base 1
  EXPECT_EQ(first.findExport("2"), first.findExport("Greeting"));
  EXPECT_EQ(first.findExport("3"), first.findExport("SumOfTen"));
  EXPECT_EQ(first.findExport("4"), 0u);  // base + number of functions
  EXPECT_EQ(first.findExport("0"), 0u);
  EXPECT_EQ(first.findExport("01"), 0u);  // not a decimal ordinal, and no such name
  EXPECT_EQ(first.findExport("Missing"), 0u);
  EXPECT_EQ(first.entryPoint() - first.moduleBase() > 0, true);
}

TEST_F(MemoryLibraryTest, AnEntryRoutineThatRefusesIsCalledForDetachAndReleased) {
  EXPECT_FALSE(first.loadFromMemory({std::begin(kRefusingLibrary), std::end(kRefusingLibrary)}));
  EXPECT_EQ(first.moduleBase(), 0u);
  EXPECT_EQ(recorded, (std::vector<std::uint64_t>{1, 0}));  // attach refused, then detach
}

TEST_F(MemoryLibraryTest, LoadingAgainUnloadsTheFirstImage) {
  ASSERT_TRUE(first.loadFromMemory(sample()));
  MemoryLibrary copy = first;
  ASSERT_TRUE(first.loadFromMemory(sample()));
  EXPECT_EQ(recorded, (std::vector<std::uint64_t>{1, 0, 0, 0, 1, 0}));  // attach, detach, attach
  EXPECT_EQ(copy.moduleBase(), first.moduleBase());                     // a copy follows the mapping
  EXPECT_TRUE(first.unload());
  EXPECT_EQ(copy.moduleBase(), 0u);
  EXPECT_EQ(copy.findExport("Add"), 0u);  // nothing mapped: nothing read
  EXPECT_EQ(copy.entryPoint(), 0u);
}

TEST_F(MemoryLibraryTest, AnImportTheProgramDoesNotProvideEndsTheMapping) {
  MemoryLibrary withoutHost;
  EXPECT_FALSE(withoutHost.loadFromMemory(sample()));
  EXPECT_EQ(withoutHost.moduleBase(), 0u);
  EXPECT_TRUE(recorded.empty());  // no code of the image ran
}

TEST(AlignUp, RoundsToTheNextMultiple) {
  EXPECT_EQ(alignUp(0, 4096), 0u);
  EXPECT_EQ(alignUp(1, 4096), 4096u);
  EXPECT_EQ(alignUp(4096, 4096), 4096u);
  EXPECT_EQ(alignUp(4097, 512), 4608u);
}

// Offsets into the sample library, read from its own headers.
struct Layout {
  std::uint32_t nt, sectionCount, sections, relocations, imports, exports, exportsSize;
};

std::uint32_t u32At(const std::vector<std::uint8_t>& image, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, image.data() + at, 4);
  return value;
}

void put32(std::vector<std::uint8_t>& image, std::size_t at, std::uint32_t value) {
  std::memcpy(image.data() + at, &value, 4);
}

// The file offset of a relative address of the image.
std::size_t fileOffset(const std::vector<std::uint8_t>& image, const Layout& layout, std::uint32_t rva) {
  for (std::uint32_t i = 0; i < layout.sectionCount; ++i) {
    std::size_t header = layout.sections + 40 * i;
    std::uint32_t address = u32At(image, header + 12), rawSize = u32At(image, header + 16);
    if (rva >= address && rva < address + rawSize) return u32At(image, header + 20) + (rva - address);
  }
  return 0;
}

Layout layoutOf(const std::vector<std::uint8_t>& image) {
  Layout layout{};
  layout.nt = u32At(image, 60);
  layout.sectionCount = image[layout.nt + 6] | (image[layout.nt + 7] << 8);
  layout.sections = layout.nt + 24 + 240;
  std::size_t directories = layout.nt + 24 + 112;
  layout.exports = u32At(image, directories);
  layout.exportsSize = u32At(image, directories + 4);
  layout.imports = u32At(image, directories + 8);
  layout.relocations = u32At(image, directories + 40);
  return layout;
}

TEST_F(MemoryLibraryTest, MalformedImagesAreRefusedWithoutRunningAnything) {
  const std::vector<std::uint8_t> good = sample();
  const Layout at = layoutOf(good);
  using Damage = std::function<void(std::vector<std::uint8_t>&)>;
  auto relocationBlockOfSize = [&](std::uint32_t size) -> Damage {
    return
        [&, size](std::vector<std::uint8_t>& image) { put32(image, fileOffset(image, at, at.relocations) + 4, size); };
  };
  const std::pair<const char*, Damage> cases[] = {
      {"empty", [](auto& image) { image.clear(); }},
      {"63 bytes", [](auto& image) { image.resize(63); }},
      {"no MZ", [](auto& image) { image[0] = 'X'; }},
      {"e_lfanew past the end", [&](auto& image) { put32(image, 60, static_cast<std::uint32_t>(image.size()) - 10); }},
      {"e_lfanew far away", [](auto& image) { put32(image, 60, 0xFFFFFFF0u); }},
      {"cut inside the NT headers", [&](auto& image) { image.resize(at.nt + 100); }},
      {"no PE signature", [&](auto& image) { image[at.nt] = 'X'; }},
      {"another machine",
       [&](auto& image) {
         image[at.nt + 4] = 0x4C;
         image[at.nt + 5] = 0x01;
       }},
      {"not executable", [&](auto& image) { image[at.nt + 22] &= ~0x02; }},
      {"65535 sections",
       [&](auto& image) {
         image[at.nt + 6] = 0xFF;
         image[at.nt + 7] = 0xFF;
       }},
      {"cut inside the section table", [&](auto& image) { image.resize(at.sections + 20); }},
      {"section alignment 0", [&](auto& image) { put32(image, at.nt + 24 + 32, 0); }},
      {"huge image", [&](auto& image) { put32(image, at.nt + 24 + 56, 0xFFFFFFFFu); }},
      {"section data past the buffer", [&](auto& image) { put32(image, at.sections + 20, 0x7FFFFFF0u); }},
      {"section raw size past the buffer", [&](auto& image) { put32(image, at.sections + 16, 0x00FFFFFFu); }},
      {"relocation block of size 0", relocationBlockOfSize(0)},
      {"relocation block of size 4", relocationBlockOfSize(4)},
      {"relocation block of size 7", relocationBlockOfSize(7)},
      {"relocation block past the image", relocationBlockOfSize(0x7FFFFFF0u)},
      {"relocations outside the image", [&](auto& image) { put32(image, at.nt + 24 + 112 + 40, 0x7FFFFFF0u); }},
      {"import name outside the image",
       [&](auto& image) { put32(image, fileOffset(image, at, at.imports) + 12, 0x7FFFFFF0u); }},
      {"import table outside the image", [&](auto& image) { put32(image, at.nt + 24 + 112 + 8, 0x7FFFFFF0u); }},
      {"entry routine in the headers", [&](auto& image) { put32(image, at.nt + 24 + 16, 0x10); }},
      {"entry routine past the image", [&](auto& image) { put32(image, at.nt + 24 + 16, 0x7FFFFFF0u); }},
  };
  for (const auto& [what, damage] : cases) {
    std::vector<std::uint8_t> image = good;
    damage(image);
    MemoryLibrary library(hostModule());
    EXPECT_FALSE(library.loadFromMemory(image)) << what;
    EXPECT_EQ(library.moduleBase(), 0u) << what;
    EXPECT_TRUE(recorded.empty()) << what;
  }

  // An unterminated import name: the whole image after it holds no zero byte.
  std::vector<std::uint8_t> unterminated = good;
  std::size_t name = fileOffset(unterminated, at, u32At(unterminated, fileOffset(unterminated, at, at.imports) + 12));
  std::fill(unterminated.begin() + static_cast<std::ptrdiff_t>(name), unterminated.end(), 'x');
  EXPECT_FALSE(MemoryLibrary(hostModule()).loadFromMemory(unterminated));
}

TEST_F(MemoryLibraryTest, ExportTablesOutOfRangeFindNothing) {
  const std::vector<std::uint8_t> good = sample();
  const Layout at = layoutOf(good);
  const std::size_t table = fileOffset(good, at, at.exports);
  const std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>> cases[] = {
      {"functions outside", [&](auto& image) { put32(image, table + 28, 0x7FFFFFF0u); }},
      {"a name that runs to the end",
       [&](auto& image) {
         std::size_t name = fileOffset(image, at, u32At(image, fileOffset(image, at, u32At(image, table + 32))));
         std::fill(image.begin() + static_cast<std::ptrdiff_t>(name),
                   image.begin() + static_cast<std::ptrdiff_t>(table + at.exportsSize), 'x');
       }},
      {"names outside", [&](auto& image) { put32(image, table + 32, 0x7FFFFFF0u); }},
      {"name ordinals outside", [&](auto& image) { put32(image, table + 36, 0x7FFFFFF0u); }},
      {"a huge name count",
       [&](auto& image) {
         put32(image, table + 24, 0xFFFFFFFFu);
         put32(image, table + 36, 0x7FFFFFF0u);
       }},
      {"directory outside", [&](auto& image) { put32(image, at.nt + 24 + 112, 0x7FFFFFF0u); }},
      {"function in the headers",
       [&](auto& image) { put32(image, fileOffset(image, at, u32At(image, table + 28)), 0x10); }},
  };
  for (const auto& [what, damage] : cases) {
    std::vector<std::uint8_t> image = good;
    damage(image);
    MemoryLibrary library(hostModule());
    ASSERT_TRUE(library.loadFromMemory(image)) << what;
    EXPECT_EQ(library.findExport("Add"), 0u) << what;
    library.unload();
  }
}

TEST(SkinEngine, TheCarriedImageMapsAndExportsItsAttachRoutine) {
  std::string sheet;
  static std::string* target = nullptr;
  target = &sheet;
  auto apply = +[](const char* text, std::uint32_t length) __attribute__((ms_abi))->int {
    target->assign(text, length);
    return 1;
  };
  MemoryLibrary engine({{"ganvor_host.dll", "HostApplyStyleSheet", 1, reinterpret_cast<Address>(apply)}});
  ASSERT_TRUE(engine.loadFromMemory(skinEngineImage()));
  Address attach = engine.findExport("SkinAttachFromMemory");
  ASSERT_NE(attach, 0u);
  EXPECT_EQ(engine.findExport("skinattachfrommemory"), 0u);
  std::span<const std::uint8_t> skin = skinData();
  EXPECT_EQ(static_cast<std::uint32_t>(callRoutine(attach, reinterpret_cast<Address>(skin.data()), skin.size())), 1u);
  EXPECT_NE(sheet.find("QPushButton { background-color: #e8603c; }"), std::string::npos) << sheet;

  // Without its entry routine the engine refuses to attach.
  MemoryLibrary unstarted({{"ganvor_host.dll", "HostApplyStyleSheet", 1, reinterpret_cast<Address>(apply)}}, false);
  EXPECT_FALSE(unstarted.loadFromMemory(skinEngineImage()));
}

}  // namespace
}  // namespace ganvor
