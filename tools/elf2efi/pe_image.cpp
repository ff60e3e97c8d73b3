#include "tools/elf2efi/pe_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "runtime/elf64.h"

namespace elf2efi {
namespace {

// ELF64, as far as a static PIE needs it.
constexpr uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};
constexpr uint8_t kElfClass64 = 2;
constexpr uint8_t kElfLittleEndian = 1;
constexpr uint16_t kElfTypeDynamic = 3;
constexpr uint16_t kElfMachineX86_64 = 62;

constexpr int64_t kDynamicNull = 0;
constexpr int64_t kDynamicNeeded = 1;
constexpr int64_t kDynamicPltRelocationsSize = 2;
constexpr int64_t kDynamicRela = 7;
constexpr int64_t kDynamicRelaSize = 8;
constexpr int64_t kDynamicRelaEntrySize = 9;
constexpr int64_t kDynamicRel = 17;
constexpr int64_t kDynamicTextRelocations = 22;
constexpr int64_t kDynamicJumpRelocations = 23;
constexpr int64_t kDynamicRelr = 36;

constexpr uint32_t kRelocationNone = 0;
constexpr uint32_t kRelocationRelative = 8;

#pragma pack(push, 1)
struct ElfDynamic {
  int64_t tag;
  uint64_t value;
};

struct ElfRela {
  uint64_t offset;
  uint64_t info;
  int64_t addend;
};

// PE32+.
struct DosHeader {
  uint16_t magic;
  uint8_t unused[58];
  uint32_t peHeaderOffset;
};

struct CoffHeader {
  uint32_t signature;
  uint16_t machine;
  uint16_t sectionCount;
  uint32_t timeDateStamp;
  uint32_t symbolTableOffset;
  uint32_t symbolCount;
  uint16_t optionalHeaderSize;
  uint16_t characteristics;
};

struct DataDirectory {
  uint32_t address;
  uint32_t size;
};

constexpr size_t kDataDirectoryCount = 16;
constexpr size_t kResourceDirectory = 2;
constexpr size_t kBaseRelocationDirectory = 5;

struct OptionalHeader {
  uint16_t magic;
  uint8_t linkerMajor;
  uint8_t linkerMinor;
  uint32_t codeSize;
  uint32_t initializedDataSize;
  uint32_t uninitializedDataSize;
  uint32_t entryPoint;
  uint32_t codeBase;
  uint64_t imageBase;
  uint32_t sectionAlignment;
  uint32_t fileAlignment;
  uint16_t osMajor;
  uint16_t osMinor;
  uint16_t imageMajor;
  uint16_t imageMinor;
  uint16_t subsystemMajor;
  uint16_t subsystemMinor;
  uint32_t win32Version;
  uint32_t imageSize;
  uint32_t headersSize;
  uint32_t checksum;
  uint16_t subsystem;
  uint16_t dllCharacteristics;
  uint64_t stackReserve;
  uint64_t stackCommit;
  uint64_t heapReserve;
  uint64_t heapCommit;
  uint32_t loaderFlags;
  uint32_t dataDirectoryCount;
  DataDirectory dataDirectories[kDataDirectoryCount];
};

struct SectionHeader {
  char name[8];
  uint32_t virtualSize;
  uint32_t address;
  uint32_t rawSize;
  uint32_t rawOffset;
  uint32_t relocationsOffset;
  uint32_t lineNumbersOffset;
  uint16_t relocationCount;
  uint16_t lineNumberCount;
  uint32_t characteristics;
};

struct BaseRelocationBlock {
  uint32_t pageAddress;
  uint32_t blockSize;
};

struct ResourceDirectory {
  uint32_t characteristics;
  uint32_t timeDateStamp;
  uint16_t major;
  uint16_t minor;
  uint16_t namedEntryCount;
  uint16_t idEntryCount;
};

struct ResourceDirectoryEntry {
  uint32_t name;
  uint32_t offset;
};

struct ResourceDataEntry {
  uint32_t address;
  uint32_t size;
  uint32_t codePage;
  uint32_t reserved;
};
#pragma pack(pop)

static_assert(sizeof(ElfRela) == 24);
static_assert(sizeof(DosHeader) == 64 && sizeof(CoffHeader) == 24 && sizeof(OptionalHeader) == 240);
static_assert(sizeof(SectionHeader) == 40 && sizeof(ResourceDirectory) == 16 && sizeof(ResourceDataEntry) == 16);

constexpr uint16_t kDosMagic = 0x5A4D;         // "MZ"
constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr uint16_t kPeMachineX64 = 0x8664;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint16_t kImageExecutable = 0x0002;
constexpr uint16_t kImageLargeAddressAware = 0x0020;
constexpr uint16_t kDllHighEntropyVa = 0x0020;
constexpr uint16_t kDllDynamicBase = 0x0040;
constexpr uint16_t kDllNxCompatible = 0x0100;
constexpr uint64_t kStackSize = 0x100000;
constexpr uint64_t kCommitSize = 0x1000;

constexpr uint32_t kSectionCode = 0x00000020;
constexpr uint32_t kSectionInitializedData = 0x00000040;
constexpr uint32_t kSectionDiscardable = 0x02000000;
constexpr uint32_t kSectionExecute = 0x20000000;
constexpr uint32_t kSectionRead = 0x40000000;
constexpr uint32_t kSectionWrite = 0x80000000;

constexpr uint16_t kBaseRelocationAbsolute = 0;
constexpr uint16_t kBaseRelocationDir64 = 10;
constexpr unsigned kBaseRelocationTypeShift = 12;

constexpr uint32_t kResourceNameIsString = 0x80000000;
constexpr uint32_t kResourceDataIsDirectory = 0x80000000;
constexpr uint32_t kResourceFirstName = 1;
constexpr uint32_t kResourceNeutralLanguage = 0;
constexpr char16_t kHiiResourceType[] = u"HII";

constexpr uint64_t AlignUp(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

template <typename T>
bool ReadAt(std::span<const uint8_t> bytes, uint64_t offset, T& value) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return true;
}

template <typename T>
void WriteAt(std::vector<uint8_t>& bytes, size_t offset, const T& value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

template <typename T>
void Append(std::vector<uint8_t>& bytes, const T& value) {
  const auto* raw = reinterpret_cast<const uint8_t*>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

enum class Rights { Code, ReadOnly, Data };

struct Section {
  const char* name;
  uint32_t characteristics;
  uint64_t address;
  uint64_t fileEnd;  // Where the bytes from the file stop; beyond lies zero-filled memory.
  uint64_t memoryEnd;
  std::vector<uint8_t> content;  // Set for the sections made here; the loaded ones are cut from the memory image.
};

class Converter {
 public:
  Converter(std::span<const uint8_t> elf, const Options& options) : elf_(elf), options_(options) {}

  Conversion Run() {
    Conversion result;
    if (ReadHeader() && ReadSegments() && ReadDynamic() && ApplyRelocations()) result.image = Write();
    result.error = error_;
    if (!error_.empty()) result.image.clear();
    return result;
  }

 private:
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  bool ReadHeader() {
    if (!ReadAt(elf_, 0, header_) || std::memcmp(header_.ident, kElfMagic, sizeof kElfMagic) != 0) {
      return Fail("not an ELF file");
    }
    if (header_.ident[4] != kElfClass64 || header_.ident[5] != kElfLittleEndian ||
        header_.machine != kElfMachineX86_64) {
      return Fail("not a little-endian x86-64 ELF64 file");
    }
    if (header_.type != kElfTypeDynamic) return Fail("not a position-independent executable: link with -static -pie");
    if (header_.programHeaderSize != sizeof(ElfProgramHeader)) return Fail("unexpected program header size");
    return true;
  }

  bool ReadSegments() {
    for (uint16_t i = 0; i < header_.programHeaderCount; ++i) {
      ElfProgramHeader segment;
      if (!ReadAt(elf_, header_.programHeaderOffset + uint64_t{i} * sizeof segment, segment)) {
        return Fail("program headers lie outside the file");
      }
      if (segment.type == kSegmentInterpreter) return Fail("the executable wants a dynamic loader: link it statically");
      if (segment.type == kSegmentDynamic) dynamic_ = segment;
      if (segment.type != kSegmentLoad || segment.memorySize == 0) continue;
      if ((segment.flags & kSegmentExecute) && (segment.flags & kSegmentWrite)) {
        return Fail("a segment at " + Hex(segment.address) + " is both writable and executable");
      }
      if (segment.address % kAlignment != 0) {
        return Fail("the segment at " + Hex(segment.address) +
                    " is not 4 KiB-aligned: link with -z separate-loadable-segments");
      }
      if (segment.fileSize > segment.memorySize || segment.offset > elf_.size() ||
          elf_.size() - segment.offset < segment.fileSize) {
        return Fail("the segment at " + Hex(segment.address) + " lies outside the file");
      }
      if (!segments_.empty() && segment.address < segments_.back().address + segments_.back().memorySize) {
        return Fail("loadable segments overlap or are out of order");
      }
      segments_.push_back(segment);
    }
    if (segments_.empty()) return Fail("no loadable segments");
    if (segments_.front().address < kAlignment) {
      return Fail("the image starts at " + Hex(segments_.front().address) +
                  ", inside the PE headers: link with --image-base=0x1000");
    }
    imageEnd_ = AlignUp(segments_.back().address + segments_.back().memorySize, kAlignment);
    if (imageEnd_ > UINT32_MAX / 2) return Fail("the image is too large");
    memory_.assign(imageEnd_, 0);
    for (const ElfProgramHeader& segment : segments_) {
      std::copy_n(elf_.data() + segment.offset, segment.fileSize, memory_.data() + segment.address);
    }
    if (!Contains(header_.entry, 1, kSegmentExecute)) return Fail("the entry point is not in code");
    return true;
  }

  // Whether [address, address + size) lies in the file-backed part of one segment that has `flags`.
  bool Contains(uint64_t address, uint64_t size, uint32_t flags = 0) const {
    return std::any_of(segments_.begin(), segments_.end(), [&](const ElfProgramHeader& segment) {
      return (segment.flags & flags) == flags && address >= segment.address &&
             address - segment.address <= segment.fileSize && segment.fileSize - (address - segment.address) >= size;
    });
  }

  bool ReadDynamic() {
    if (!dynamic_) return true;  // Nothing to relocate.
    uint64_t rela = 0;
    uint64_t relaSize = 0;
    uint64_t relaEntrySize = sizeof(ElfRela);
    for (uint64_t offset = 0; offset + sizeof(ElfDynamic) <= dynamic_->fileSize; offset += sizeof(ElfDynamic)) {
      ElfDynamic entry;
      if (!ReadAt(elf_, dynamic_->offset + offset, entry)) return Fail("the dynamic section lies outside the file");
      switch (entry.tag) {
        case kDynamicNull: offset = dynamic_->fileSize; break;
        case kDynamicNeeded: return Fail("the executable needs a shared library: link it statically");
        case kDynamicRela: rela = entry.value; break;
        case kDynamicRelaSize: relaSize = entry.value; break;
        case kDynamicRelaEntrySize: relaEntrySize = entry.value; break;
        case kDynamicRel: return Fail("REL relocations are not supported, only RELA");
        case kDynamicRelr: return Fail("packed relative relocations are not supported: drop -z pack-relative-relocs");
        case kDynamicTextRelocations: return Fail("the executable relocates its code: compile with -fpie");
        case kDynamicJumpRelocations: return Fail("the executable has PLT relocations: link it with -static");
        case kDynamicPltRelocationsSize:
          if (entry.value != 0) return Fail("the executable has PLT relocations: link it with -static");
          break;
        default: break;
      }
    }
    if (relaSize == 0) return true;
    if (relaEntrySize != sizeof(ElfRela)) return Fail("unexpected relocation entry size");
    if (!Contains(rela, relaSize)) return Fail("the relocations lie outside the loaded image");
    for (uint64_t offset = 0; offset < relaSize / sizeof(ElfRela); ++offset) {
      ElfRela entry;
      ReadAt(std::span<const uint8_t>(memory_), rela + offset * sizeof(ElfRela), entry);
      relocations_.push_back(entry);
    }
    return true;
  }

  bool ApplyRelocations() {
    for (const ElfRela& entry : relocations_) {
      const auto type = static_cast<uint32_t>(entry.info);
      if (type == kRelocationNone) continue;
      if (type != kRelocationRelative) {
        return Fail("relocation of type " + std::to_string(type) + " at " + Hex(entry.offset) +
                    " cannot be expressed in a PE image; only R_X86_64_RELATIVE can (link with -static -pie)");
      }
      if (!Contains(entry.offset, sizeof(uint64_t))) {
        return Fail("a relocation at " + Hex(entry.offset) + " lies outside the image's file-backed memory");
      }
      WriteAt(memory_, entry.offset, kPreferredImageBase + static_cast<uint64_t>(entry.addend));
      pagesToFix_[entry.offset / kAlignment * kAlignment].push_back(static_cast<uint16_t>(entry.offset % kAlignment));
    }
    return true;
  }

  static Rights RightsOf(const ElfProgramHeader& segment) {
    if (segment.flags & kSegmentExecute) return Rights::Code;
    if (segment.flags & kSegmentWrite) return Rights::Data;
    return Rights::ReadOnly;
  }

  // Neighbouring segments with the same rights become one section.
  std::vector<Section> LoadedSections() const {
    std::vector<Section> sections;
    std::optional<Rights> previous;
    for (const ElfProgramHeader& segment : segments_) {
      const Rights rights = RightsOf(segment);
      if (rights != previous) {
        switch (rights) {
          case Rights::Code:
            sections.push_back({".text", kSectionCode | kSectionExecute | kSectionRead, segment.address});
            break;
          case Rights::ReadOnly:
            sections.push_back({".rdata", kSectionInitializedData | kSectionRead, segment.address});
            break;
          case Rights::Data:
            sections.push_back({".data", kSectionInitializedData | kSectionRead | kSectionWrite, segment.address});
            break;
        }
        previous = rights;
      }
      Section& section = sections.back();
      if (segment.fileSize > 0) section.fileEnd = segment.address + segment.fileSize;
      section.memoryEnd = segment.address + segment.memorySize;
    }
    for (Section& section : sections) section.fileEnd = std::max(section.fileEnd, section.address);
    return sections;
  }

  std::vector<uint8_t> BaseRelocations() const {
    std::vector<uint8_t> table;
    for (const auto& [page, offsets] : pagesToFix_) {
      const size_t entries = AlignUp(offsets.size(), 2);  // Each block is a multiple of four bytes.
      Append(table, BaseRelocationBlock{static_cast<uint32_t>(page),
                                        static_cast<uint32_t>(sizeof(BaseRelocationBlock) + entries * 2)});
      for (uint16_t offset : offsets) {
        Append(table, static_cast<uint16_t>(kBaseRelocationDir64 << kBaseRelocationTypeShift | offset));
      }
      if (entries != offsets.size()) Append(table, kBaseRelocationAbsolute);
    }
    return table;
  }

  // A resource tree of type "HII", one name and one language, whose data is the package list.
  static std::vector<uint8_t> HiiResource(const std::vector<uint8_t>& packageList, uint64_t sectionAddress) {
    constexpr uint32_t kLevelSize = sizeof(ResourceDirectory) + sizeof(ResourceDirectoryEntry);
    constexpr uint32_t kNameDirectory = kLevelSize;
    constexpr uint32_t kLanguageDirectory = 2 * kLevelSize;
    constexpr uint32_t kDataEntry = 3 * kLevelSize;
    constexpr uint32_t kTypeName = kDataEntry + sizeof(ResourceDataEntry);
    constexpr uint32_t kTypeNameLength = std::size(kHiiResourceType) - 1;
    constexpr uint32_t kData = AlignUp(kTypeName + sizeof(uint16_t) + kTypeNameLength * sizeof(char16_t), 8);

    std::vector<uint8_t> tree;
    Append(tree, ResourceDirectory{.namedEntryCount = 1});
    Append(tree, ResourceDirectoryEntry{kResourceNameIsString | kTypeName, kResourceDataIsDirectory | kNameDirectory});
    Append(tree, ResourceDirectory{.idEntryCount = 1});
    Append(tree, ResourceDirectoryEntry{kResourceFirstName, kResourceDataIsDirectory | kLanguageDirectory});
    Append(tree, ResourceDirectory{.idEntryCount = 1});
    Append(tree, ResourceDirectoryEntry{kResourceNeutralLanguage, kDataEntry});
    Append(tree,
           ResourceDataEntry{static_cast<uint32_t>(sectionAddress + kData), static_cast<uint32_t>(packageList.size())});
    Append(tree, static_cast<uint16_t>(kTypeNameLength));
    for (size_t i = 0; i < kTypeNameLength; ++i) Append(tree, static_cast<uint16_t>(kHiiResourceType[i]));
    tree.resize(kData);
    tree.insert(tree.end(), packageList.begin(), packageList.end());
    return tree;
  }

  std::vector<uint8_t> Write() {
    std::vector<Section> sections = LoadedSections();
    uint64_t next = imageEnd_;
    size_t resourceIndex = 0;
    if (options_.hiiPackageList) {
      resourceIndex = sections.size();
      std::vector<uint8_t> tree = HiiResource(*options_.hiiPackageList, next);
      sections.push_back({".rsrc", kSectionInitializedData | kSectionRead, next, next + tree.size(), next + tree.size(),
                          std::move(tree)});
      next = AlignUp(sections.back().memoryEnd, kAlignment);
    }
    // The loader wants a relocation directory even when nothing needs moving.
    const size_t relocationIndex = sections.size();
    std::vector<uint8_t> relocations = BaseRelocations();
    const uint64_t relocationSize = relocations.size();
    if (relocations.empty()) Append(relocations, BaseRelocationBlock{0, sizeof(BaseRelocationBlock)});
    sections.push_back({".reloc", kSectionInitializedData | kSectionRead | kSectionDiscardable, next,
                        next + relocations.size(), next + relocations.size(), std::move(relocations)});
    const uint64_t imageSize = AlignUp(sections.back().memoryEnd, kAlignment);

    OptionalHeader optional{};
    optional.magic = kPe32PlusMagic;
    optional.entryPoint = static_cast<uint32_t>(header_.entry);
    optional.imageBase = kPreferredImageBase;
    optional.sectionAlignment = kAlignment;
    optional.fileAlignment = kAlignment;
    optional.imageSize = static_cast<uint32_t>(imageSize);
    optional.headersSize = kAlignment;
    optional.subsystem = options_.subsystem;
    optional.dllCharacteristics = kDllHighEntropyVa | kDllDynamicBase | kDllNxCompatible;
    optional.stackReserve = kStackSize;
    optional.stackCommit = kCommitSize;
    optional.heapReserve = kStackSize;
    optional.heapCommit = kCommitSize;
    optional.dataDirectoryCount = kDataDirectoryCount;

    std::vector<uint8_t> file(kAlignment, 0);
    std::vector<SectionHeader> headers;
    for (size_t i = 0; i < sections.size(); ++i) {
      const Section& section = sections[i];
      // Sections follow each other without gaps in memory; the loader zero-fills what the file does not hold.
      const uint64_t end = i + 1 < sections.size() ? sections[i + 1].address : imageSize;
      SectionHeader header{};
      std::strncpy(header.name, section.name, sizeof header.name);
      header.address = static_cast<uint32_t>(section.address);
      header.virtualSize = static_cast<uint32_t>(end - section.address);
      header.characteristics = section.characteristics;
      const uint64_t rawSize = AlignUp(section.fileEnd - section.address, kAlignment);
      if (rawSize > 0) {
        header.rawOffset = static_cast<uint32_t>(file.size());
        header.rawSize = static_cast<uint32_t>(rawSize);
        const uint8_t* bytes = section.content.empty() ? memory_.data() + section.address : section.content.data();
        file.insert(file.end(), bytes, bytes + (section.fileEnd - section.address));
        file.resize(header.rawOffset + rawSize, 0);
      }
      if (section.characteristics & kSectionCode) {
        if (optional.codeBase == 0) optional.codeBase = header.address;
        optional.codeSize += header.rawSize;
      } else {
        optional.initializedDataSize += header.rawSize;
      }
      headers.push_back(header);
    }
    if (options_.hiiPackageList) {
      optional.dataDirectories[kResourceDirectory] = {headers[resourceIndex].address,
                                                      static_cast<uint32_t>(sections[resourceIndex].content.size())};
    }
    optional.dataDirectories[kBaseRelocationDirectory] = {headers[relocationIndex].address,
                                                          static_cast<uint32_t>(relocationSize)};

    DosHeader dos{};
    dos.magic = kDosMagic;
    dos.peHeaderOffset = sizeof(DosHeader);
    CoffHeader coff{};
    coff.signature = kPeSignature;
    coff.machine = kPeMachineX64;
    coff.sectionCount = static_cast<uint16_t>(headers.size());
    coff.optionalHeaderSize = sizeof(OptionalHeader);
    coff.characteristics = kImageExecutable | kImageLargeAddressAware;

    size_t offset = 0;
    WriteAt(file, offset, dos);
    WriteAt(file, offset += sizeof dos, coff);
    WriteAt(file, offset += sizeof coff, optional);
    offset += sizeof optional;
    for (const SectionHeader& header : headers) {
      WriteAt(file, offset, header);
      offset += sizeof header;
    }
    return file;
  }

  std::span<const uint8_t> elf_;
  const Options& options_;
  std::string error_;
  ElfHeader header_{};
  std::vector<ElfProgramHeader> segments_;
  std::optional<ElfProgramHeader> dynamic_;
  std::vector<ElfRela> relocations_;
  std::vector<uint8_t> memory_;  // The loaded image, at the addresses that the ELF was linked for.
  uint64_t imageEnd_ = 0;
  std::map<uint64_t, std::vector<uint16_t>> pagesToFix_;
};

}  // namespace

Conversion ConvertElfToPe(std::span<const uint8_t> elf, const Options& options) {
  return Converter(elf, options).Run();
}

}  // namespace elf2efi
