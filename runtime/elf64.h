// The ELF64 file and program headers, as the linker writes them: read by the build's PE converter, and by a driver
// from its own loaded image to find its thread-local template.
#pragma once

#include <cstdint>

constexpr uint32_t kSegmentLoad = 1;
constexpr uint32_t kSegmentDynamic = 2;
constexpr uint32_t kSegmentInterpreter = 3;
constexpr uint32_t kSegmentThreadLocal = 7;

// Segment flags.
constexpr uint32_t kSegmentExecute = 1;
constexpr uint32_t kSegmentWrite = 2;

#pragma pack(push, 1)
struct ElfHeader {
  uint8_t ident[16];
  uint16_t type;
  uint16_t machine;
  uint32_t version;
  uint64_t entry;
  uint64_t programHeaderOffset;
  uint64_t sectionHeaderOffset;
  uint32_t flags;
  uint16_t headerSize;
  uint16_t programHeaderSize;
  uint16_t programHeaderCount;
  uint16_t sectionHeaderSize;
  uint16_t sectionHeaderCount;
  uint16_t sectionNameIndex;
};

struct ElfProgramHeader {
  uint32_t type;
  uint32_t flags;
  uint64_t offset;
  uint64_t address;
  uint64_t physicalAddress;
  uint64_t fileSize;
  uint64_t memorySize;
  uint64_t alignment;
};
#pragma pack(pop)

static_assert(sizeof(ElfHeader) == 64 && sizeof(ElfProgramHeader) == 56);
