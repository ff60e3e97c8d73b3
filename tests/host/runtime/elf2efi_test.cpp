#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/elf2efi/pe_image.h"

namespace {

using elf2efi::ConvertElfToPe;
using elf2efi::Options;

constexpr uint32_t kPageSize = 0x1000;
constexpr uint32_t kRead = 4, kWrite = 2, kExecute = 1;
constexpr uint32_t kRelative = 8;

template <typename T>
void Put(std::vector<uint8_t>& bytes, size_t offset, T value) {
  if (bytes.size() < offset + sizeof(T)) bytes.resize(offset + sizeof(T));
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

template <typename T>
T Get(const std::vector<uint8_t>& bytes, size_t offset) {
  T value{};
  EXPECT_LE(offset + sizeof(T), bytes.size());
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

// A static PIE as the linker lays it out: headers and relocations read-only at 0x1000, code at 0x2000, data (with
// its dynamic section, a pointer to relocate and some zero-filled memory) at 0x3000. Every field can be spoiled.
struct ElfFixture {
  struct Segment {
    uint32_t type;
    uint32_t flags;
    uint64_t offset;
    uint64_t address;
    uint64_t fileSize;
    uint64_t memorySize;
  };
  struct Relocation {
    uint64_t offset;
    uint32_t type;
    int64_t addend;
  };

  uint16_t elfType = 3;
  uint64_t entry = 0x2010;
  std::vector<Segment> segments = {
      {1, kRead, 0, 0x1000, 0x400, 0x400},
      {1, kRead | kExecute, 0x1000, 0x2000, 0x100, 0x100},
      {1, kRead | kWrite, 0x2000, 0x3000, 0x100, 0x2800},
  };
  std::vector<Relocation> relocations = {{0x3008, kRelative, 0x2010}, {0x3010, kRelative, 0x1300}};
  static constexpr uint64_t kRelocationsAt = 0x1200;
  static constexpr uint64_t kDynamicAt = 0x3080;

  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> file(0x3000 + 0x100, 0);
    const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
    std::memcpy(file.data(), ident, sizeof ident);
    Put<uint16_t>(file, 16, elfType);
    Put<uint16_t>(file, 18, 62);
    Put<uint32_t>(file, 20, 1);
    Put<uint64_t>(file, 24, entry);
    Put<uint64_t>(file, 32, 64);
    Put<uint16_t>(file, 52, 64);
    Put<uint16_t>(file, 54, 56);
    std::vector<Segment> all = segments;
    all.push_back({2, kRead | kWrite, kDynamicAt - 0x1000, kDynamicAt, 0x40, 0x40});
    Put<uint16_t>(file, 56, static_cast<uint16_t>(all.size()));
    for (size_t i = 0; i < all.size(); ++i) {
      const size_t at = 64 + i * 56;
      Put<uint32_t>(file, at, all[i].type);
      Put<uint32_t>(file, at + 4, all[i].flags);
      Put<uint64_t>(file, at + 8, all[i].offset);
      Put<uint64_t>(file, at + 16, all[i].address);
      Put<uint64_t>(file, at + 32, all[i].fileSize);
      Put<uint64_t>(file, at + 40, all[i].memorySize);
      Put<uint64_t>(file, at + 48, kPageSize);
    }
    for (size_t i = 0; i < relocations.size(); ++i) {
      const size_t at = kRelocationsAt - 0x1000 + i * 24;
      Put<uint64_t>(file, at, relocations[i].offset);
      Put<uint64_t>(file, at + 8, relocations[i].type);
      Put<int64_t>(file, at + 16, relocations[i].addend);
    }
    const size_t dynamic = kDynamicAt - 0x1000;
    const int64_t tags[][2] = {
        {7, kRelocationsAt}, {8, static_cast<int64_t>(relocations.size() * 24)}, {9, 24}, {0, 0}};
    for (size_t i = 0; i < std::size(tags); ++i) {
      Put<int64_t>(file, dynamic + i * 16, tags[i][0]);
      Put<int64_t>(file, dynamic + i * 16 + 8, tags[i][1]);
    }
    file[0x2010 - 0x1000] = 0xC3;  // The code: a return.
    return file;
  }
};

struct PeSection {
  std::string name;
  uint32_t virtualSize, address, rawSize, rawOffset, characteristics;
};

struct PeImage {
  std::vector<uint8_t> bytes;
  size_t optional = 0;
  std::vector<PeSection> sections;

  explicit PeImage(std::vector<uint8_t> image) : bytes(std::move(image)) {
    const auto pe = Get<uint32_t>(bytes, 60);
    const auto count = Get<uint16_t>(bytes, pe + 6);
    optional = pe + 24;
    const size_t table = optional + Get<uint16_t>(bytes, pe + 20);
    for (size_t i = 0; i < count; ++i) {
      const size_t at = table + i * 40;
      PeSection section{
          std::string(reinterpret_cast<const char*>(&bytes[at]), strnlen(reinterpret_cast<const char*>(&bytes[at]), 8)),
          Get<uint32_t>(bytes, at + 8),
          Get<uint32_t>(bytes, at + 12),
          Get<uint32_t>(bytes, at + 16),
          Get<uint32_t>(bytes, at + 20),
          Get<uint32_t>(bytes, at + 36)};
      sections.push_back(section);
    }
  }

  uint64_t ImageBase() const { return Get<uint64_t>(bytes, optional + 24); }
  uint32_t Directory(size_t index, bool size = false) const {
    return Get<uint32_t>(bytes, optional + 112 + index * 8 + (size ? 4 : 0));
  }

  // The file offset of an address in the loaded image.
  size_t FileOffset(uint32_t address) const {
    for (const PeSection& section : sections) {
      if (address >= section.address && address < section.address + section.rawSize) {
        return section.rawOffset + (address - section.address);
      }
    }
    ADD_FAILURE() << "address " << address << " is not backed by the file";
    return 0;
  }
};

constexpr uint32_t kCode = 0x20, kInitializedData = 0x40, kMemoryExecute = 0x20000000, kMemoryRead = 0x40000000,
                   kMemoryWrite = 0x80000000;

TEST(Elf2Efi, LaysOutAlignedSectionsWithSeparateRights) {
  const auto conversion = ConvertElfToPe(ElfFixture().Build(), {.subsystem = elf2efi::kSubsystemApplication});
  ASSERT_EQ(conversion.error, "");
  const PeImage image(conversion.image);

  EXPECT_EQ(Get<uint16_t>(image.bytes, 0), 0x5A4D);
  EXPECT_EQ(Get<uint32_t>(image.bytes, Get<uint32_t>(image.bytes, 60)), 0x4550u);
  EXPECT_EQ(Get<uint16_t>(image.bytes, image.optional), 0x20B) << "PE32+";
  EXPECT_EQ(Get<uint32_t>(image.bytes, image.optional + 16), 0x2010u) << "entry point";
  EXPECT_EQ(Get<uint32_t>(image.bytes, image.optional + 32), kPageSize) << "section alignment";
  EXPECT_EQ(Get<uint32_t>(image.bytes, image.optional + 36), kPageSize) << "file alignment";
  EXPECT_EQ(Get<uint16_t>(image.bytes, image.optional + 68), elf2efi::kSubsystemApplication);

  ASSERT_EQ(image.sections.size(), 4u);
  const struct {
    const char* name;
    uint32_t address;
    uint32_t characteristics;
  } kExpected[] = {
      {".rdata", 0x1000, kInitializedData | kMemoryRead},
      {".text", 0x2000, kCode | kMemoryExecute | kMemoryRead},
      {".data", 0x3000, kInitializedData | kMemoryRead | kMemoryWrite},
      {".reloc", 0x6000, kInitializedData | kMemoryRead | 0x02000000},
  };
  uint32_t next = 0x1000;
  for (size_t i = 0; i < image.sections.size(); ++i) {
    const PeSection& section = image.sections[i];
    EXPECT_EQ(section.name, kExpected[i].name);
    EXPECT_EQ(section.address, kExpected[i].address) << section.name;
    EXPECT_EQ(section.characteristics, kExpected[i].characteristics) << section.name;
    EXPECT_EQ(section.address, next) << section.name << " follows the previous section without a gap";
    EXPECT_EQ(section.rawOffset % kPageSize, 0u) << section.name;
    EXPECT_EQ(section.rawSize % kPageSize, 0u) << section.name;
    EXPECT_FALSE((section.characteristics & kMemoryWrite) && (section.characteristics & kMemoryExecute));
    next = section.address + (section.virtualSize + kPageSize - 1) / kPageSize * kPageSize;
  }
  EXPECT_GE(image.sections[2].virtualSize, 0x2800u) << "the zero-filled memory is part of the data section";
  EXPECT_EQ(Get<uint32_t>(image.bytes, image.optional + 56), next) << "size of image";
  EXPECT_EQ(image.bytes[image.FileOffset(0x2010)], 0xC3);
}

TEST(Elf2Efi, TurnsRelativeRelocationsIntoBaseRelocations) {
  const auto conversion = ConvertElfToPe(ElfFixture().Build(), {});
  ASSERT_EQ(conversion.error, "");
  const PeImage image(conversion.image);

  // The slots hold their targets at the preferred base, which the loader moves by the distance it chose.
  EXPECT_EQ(Get<uint64_t>(image.bytes, image.FileOffset(0x3008)), image.ImageBase() + 0x2010);
  EXPECT_EQ(Get<uint64_t>(image.bytes, image.FileOffset(0x3010)), image.ImageBase() + 0x1300);

  const uint32_t table = image.Directory(5);
  ASSERT_EQ(table, image.sections.back().address);
  ASSERT_EQ(image.Directory(5, true), 12u) << "one block: a header and two entries";
  const size_t block = image.FileOffset(table);
  EXPECT_EQ(Get<uint32_t>(image.bytes, block), 0x3000u);
  EXPECT_EQ(Get<uint32_t>(image.bytes, block + 4), 12u);
  EXPECT_EQ(Get<uint16_t>(image.bytes, block + 8), 0xA008) << "DIR64 at offset 8";
  EXPECT_EQ(Get<uint16_t>(image.bytes, block + 10), 0xA010);
  EXPECT_EQ(image.Directory(2), 0u) << "no resources without a package list";
}

TEST(Elf2Efi, PutsTheHiiPackageListInTheResourceDirectory) {
  const std::vector<uint8_t> packages = {1,  2,  3,  4,  5,  6, 7, 8, 9, 10, 11, 12,
                                         13, 14, 15, 16, 24, 0, 0, 0, 4, 0,  0,  0xDF};
  const auto conversion = ConvertElfToPe(ElfFixture().Build(), {.hiiPackageList = packages});
  ASSERT_EQ(conversion.error, "");
  const PeImage image(conversion.image);
  ASSERT_EQ(image.sections.size(), 5u);
  const PeSection& resources = image.sections[3];
  EXPECT_EQ(resources.name, ".rsrc");
  EXPECT_EQ(resources.characteristics, kInitializedData | kMemoryRead);
  ASSERT_EQ(image.Directory(2), resources.address);

  // Type "HII", by name, then the first name and the first language lead to the data.
  const size_t root = resources.rawOffset;
  ASSERT_EQ(Get<uint16_t>(image.bytes, root + 12), 1) << "one named entry";
  const auto name = Get<uint32_t>(image.bytes, root + 16);
  ASSERT_TRUE(name & 0x80000000u);
  const size_t nameAt = root + (name & 0x7FFFFFFF);
  ASSERT_EQ(Get<uint16_t>(image.bytes, nameAt), 3);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(&image.bytes[nameAt + 2]), 3), u"HII");
  size_t entry = root + 16;
  for (int level = 0; level < 2; ++level) {
    const auto offset = Get<uint32_t>(image.bytes, entry + 4);
    ASSERT_TRUE(offset & 0x80000000u) << "level " << level << " leads to a directory";
    const size_t directory = root + (offset & 0x7FFFFFFF);
    EXPECT_EQ(Get<uint16_t>(image.bytes, directory + 12) + Get<uint16_t>(image.bytes, directory + 14), 1);
    entry = directory + 16;
  }
  const auto dataEntry = Get<uint32_t>(image.bytes, entry + 4);
  ASSERT_FALSE(dataEntry & 0x80000000u);
  const uint32_t dataAddress = Get<uint32_t>(image.bytes, root + dataEntry);
  ASSERT_EQ(Get<uint32_t>(image.bytes, root + dataEntry + 4), packages.size());
  const size_t data = image.FileOffset(dataAddress);
  EXPECT_EQ(std::vector<uint8_t>(image.bytes.begin() + data, image.bytes.begin() + data + packages.size()), packages);
}

TEST(Elf2Efi, RefusesWhatAPeImageCannotExpress) {
  const struct {
    const char* what;
    void (*spoil)(ElfFixture&);
    const char* message;
  } kCases[] = {
      {"writable code", [](ElfFixture& f) { f.segments[1].flags |= kWrite; }, "both writable and executable"},
      {"absolute relocation", [](ElfFixture& f) { f.relocations[1].type = 1; }, "R_X86_64_RELATIVE"},
      {"unaligned segment", [](ElfFixture& f) { f.segments[2].address = 0x3100; }, "4 KiB-aligned"},
      {"image at address 0", [](ElfFixture& f) { f.segments[0].address = 0; }, "--image-base"},
      {"not a PIE", [](ElfFixture& f) { f.elfType = 2; }, "-static -pie"},
      {"entry outside code", [](ElfFixture& f) { f.entry = 0x3000; }, "entry point"},
      {"relocation outside the image", [](ElfFixture& f) { f.relocations[0].offset = 0x9000; }, "outside"},
      {"dynamic loader", [](ElfFixture& f) { f.segments.insert(f.segments.begin(), {3, kRead, 0x300, 0x1300, 1, 1}); },
       "statically"},
  };
  for (const auto& test : kCases) {
    ElfFixture fixture;
    test.spoil(fixture);
    const auto conversion = ConvertElfToPe(fixture.Build(), {});
    EXPECT_NE(conversion.error.find(test.message), std::string::npos) << test.what << ": " << conversion.error;
    EXPECT_TRUE(conversion.image.empty()) << test.what;
  }
  EXPECT_EQ(ConvertElfToPe(std::vector<uint8_t>{'M', 'Z'}, {}).error, "not an ELF file");
}

}  // namespace
