/*
 * Serves the Firmware Volume 2 protocol from a volume held in memory, and builds such volumes from
 * file lists. Open checks the volume, copies it and indexes its valid files as views into that
 * copy; ReadFile, ReadSection and GetNextFile then answer from the index alone. Sections are
 * parsed only when ReadSection asks, by a search that descends into encapsulations. The `fv_pack`
 * functions write the layout that Open reads, so header, checksum, alignment and state rules must
 * change on both sides together.
 */
#include "tests/support/hii/firmware_volume.h"

#include "tests/support/host_faults.h"
#include "tools/fvpack/volume.h"
#include "uefi/pool.h"

namespace {

// The layout's numbers and sums, as the firmware's packer has them.
using fvpack::kFfs2FileSystemGuid, fvpack::kVolumeSignature, fvpack::kVolumeRevision, fvpack::kVolumeErasePolarity,
    fvpack::kFileAlignment, fvpack::kSectionHeaderSize, fvpack::kSectionAlignment, fvpack::Sum8, fvpack::Sum16;

constexpr Guid kFfs3FileSystem = "5473C07A-3DCB-4DCA-BD6F-1E9689E7349A"_guid;

// Overlaid on the volume's raw bytes, so it is packed and its size is pinned below. The block map
// comes right after it and counts towards `headerLength`.
struct [[gnu::packed]] VolumeHeader {
  uint8_t zeroVector[16];
  Guid fileSystem;
  uint64_t length;
  uint32_t signature;
  uint32_t attributes;
  uint16_t headerLength;
  uint16_t checksum;
  uint16_t extHeaderOffset;
  uint8_t reserved;
  uint8_t revision;
};
static_assert(sizeof(VolumeHeader) == 56);
// The extended header starts with a GUID, and its 32-bit size comes next.
constexpr size_t kExtHeaderSizeOffset = sizeof(Guid);

struct [[gnu::packed]] FileHeader {
  Guid name;
  uint8_t headerChecksum;
  uint8_t fileChecksum;
  FfsFileType type;
  uint8_t attributes;
  uint8_t size[3];
  uint8_t state;
};
static_assert(sizeof(FileHeader) == 24);
// Set when the 24-bit size does not apply and a 64-bit one follows the header.
constexpr uint8_t kLargeFile = 0x01;
constexpr uint8_t kNoFileChecksum = 0xAA;
constexpr uint8_t kDataAlignmentMask = 0x38;
constexpr int kDataAlignmentShift = 3;
// The state bits are tested after the erase polarity has been undone, so here a set bit means that
// the state was reached.
constexpr uint8_t kFileHeaderValid = 0x02;
constexpr uint8_t kFileDataValid = 0x04;
constexpr uint8_t kFileDeleted = 0x10;
constexpr uint8_t kFileHeaderInvalid = 0x20;

constexpr uint32_t kSectionSizeMask = 0x00FF'FFFF;
constexpr uint8_t kNotCompressed = 0;
// The section header, then a 32-bit uncompressed length and one byte for the kind of compression.
constexpr size_t kCompressionHeaderSize = kSectionHeaderSize + 5;
constexpr size_t kGuidDefinedFieldsSize = sizeof(Guid) + 2 * sizeof(uint16_t);
constexpr uint16_t kGuidProcessingRequired = 0x01;

// The firmware volume file attributes that callers see: the data alignment as a power of two, and memory-mapped.
constexpr uint32_t kFvFileMemoryMapped = 0x200;
// Indexed by the three alignment bits, so eight entries cover each possible value.
constexpr uint8_t kAlignmentLog2[] = {0, 4, 7, 9, 10, 12, 15, 16};

// Sets the sum of the header to zero, as a reader checks it: without the state and the file checksum.
uint8_t HeaderChecksum(FileHeader header) {
  // The header is passed by value, so clearing these fields leaves the caller's copy alone.
  header.headerChecksum = 0;
  header.fileChecksum = 0;
  header.state = 0;
  // The negated sum brings the total to zero modulo 256: a sum of 0x30 gives 0xD0.
  return static_cast<uint8_t>(-Sum8(BytesOf(header)));
}

// Both parts are views into the volume's bytes and own nothing.
struct Section {
  SectionType type;
  Bytes header;
  Bytes body;
};

// Reads the section at the reader's position and leaves the reader at its end, before any padding.
Result<Section> ReadSectionAt(ByteReader& in) {
  const size_t start = in.Position();
  // The type is the top byte and the size the lower three, header included: 0x19000010 is type
  // 0x19 with 16 bytes.
  const uint32_t word = TRY(in.U32());
  const auto type = SectionType(word >> 24);
  uint64_t size = word & kSectionSizeMask;
  size_t headerSize = kSectionHeaderSize;
  // A 24-bit size of all ones says that the real size follows in 32 bits, which makes the header
  // four bytes longer.
  if (size == kSectionSizeMask) {
    size = TRY(in.U32());
    headerSize += sizeof(uint32_t);
  }
  // Without this the body's length would wrap below zero, and a size of 0 would keep FindSection
  // from moving on.
  if (size < headerSize) return EFI_VOLUME_CORRUPTED;
  TRY(in.Seek(start));
  const Bytes whole = TRY(in.Bytes(size));
  return Section{type, whole.first(headerSize), whole.subspan(headerSize)};
}

// Depth first through encapsulations that need no processing; `instance` counts down over the matches.
Result<Bytes> FindSection(Bytes sections, SectionType type, size_t& instance) {
  ByteReader in(sections);
  while (in.Remaining() >= kSectionHeaderSize) {
    const Section section = TRY(ReadSectionAt(in));
    // An encapsulating section can match by itself, before its contents are searched.
    if (type == SectionType::All || section.type == type) {
      // `instance` is shared by reference with the nested searches, so it counts over all levels.
      // Instance 1 of a type found once outside and once inside a later encapsulation is the inner
      // one.
      if (instance == 0) return section.body;
      --instance;
    }
    Bytes inner;
    if (section.type == SectionType::Compression &&
        section.body.size() >= kCompressionHeaderSize - kSectionHeaderSize && section.body[4] == kNotCompressed) {
      inner = section.body.subspan(kCompressionHeaderSize - kSectionHeaderSize);
    } else if (section.type == SectionType::GuidDefined && section.body.size() >= kGuidDefinedFieldsSize) {
      const auto dataOffset = *ReadAt<uint16_t>(section.body, sizeof(Guid));
      const auto attributes = *ReadAt<uint16_t>(section.body, sizeof(Guid) + sizeof(uint16_t));
      const size_t headerSize = section.header.size();
      if (!(attributes & kGuidProcessingRequired) && dataOffset >= headerSize + kGuidDefinedFieldsSize) {
        // The data offset counts from the start of the section, but `body` begins after its
        // header: offset 24 with a 4-byte header is byte 20 of the body.
        inner = TRY(Slice(section.body, dataOffset - headerSize, section.body.size() - (dataOffset - headerSize)));
      }
    }
    if (!inner.empty()) {
      // A nested search that fails for whatever reason does not end this one; it goes on with the
      // next section.
      if (auto found = FindSection(inner, type, instance)) return found;
    }
    // Sections are aligned relative to the start of `sections`. The last one may have no padding
    // after it, so the target is held to the end.
    TRY(in.Seek(std::min(AlignUp(in.Position(), kSectionAlignment), sections.size())));
  }
  return EFI_NOT_FOUND;
}

// Gives bytes to a caller: into a new pool buffer when `*buffer` is null, else as much as fits.
Status GiveBytes(Bytes data, void** buffer, size_t* size) {
  if (!*buffer) {
    auto copy = PoolBuffer::CopyOf(data);
    if (!copy) return EFI_OUT_OF_RESOURCES;
    *buffer = copy->Release();
    *size = data.size();
    return EFI_SUCCESS;
  }
  // Saved before `*size` is overwritten with the full length. With room for 10 bytes and 16 to
  // give, the caller gets 10, the size 16 and the warning.
  const size_t room = *size;
  BytesCopy({static_cast<uint8_t*>(*buffer), room}, data);
  *size = data.size();
  return room < data.size() ? EFI_WARN_BUFFER_TOO_SMALL : EFI_SUCCESS;
}

uint32_t FileAttributes(uint8_t ffsAttributes) {
  // Attributes 0x10 select entry 2, which is 7 for 128-byte alignment, and the result is 0x207.
  return kAlignmentLog2[(ffsAttributes & kDataAlignmentMask) >> kDataAlignmentShift] | kFvFileMemoryMapped;
}

}  // namespace

// The key size tells callers how much room GetNextFile's cursor needs, so it must match the
// integer type used there.
HostFirmwareVolume::HostFirmwareVolume() {
  interface_ = {{GetVolumeAttributes, SetVolumeAttributes, ReadFile, ReadSection, nullptr, GetNextFile,
                 sizeof(uint64_t), nullptr, nullptr, nullptr},
                this};
}

Result<std::unique_ptr<HostFirmwareVolume>> HostFirmwareVolume::Open(Bytes volume) {
  const auto header = ReadAt<VolumeHeader>(volume, 0);
  // The length tests come before the checksum because it reads `headerLength` bytes of the input.
  if (!header || header->signature != kVolumeSignature || header->revision != kVolumeRevision ||
      (header->fileSystem != kFfs2FileSystemGuid && header->fileSystem != kFfs3FileSystem) ||
      header->length > volume.size() || header->headerLength < sizeof(VolumeHeader) ||
      header->headerLength > header->length || Sum16(volume.first(header->headerLength)) != 0) {
    return EFI_VOLUME_CORRUPTED;
  }
  std::unique_ptr<HostFirmwareVolume> opened(new HostFirmwareVolume());
  // The index below holds views into this copy, so `bytes_` must not be resized or replaced once
  // files have been added.
  opened->bytes_.assign(volume.begin(), volume.begin() + static_cast<ptrdiff_t>(header->length));
  opened->volumeAttributes_ = header->attributes;
  const Bytes bytes = opened->bytes_;
  const uint8_t erased = header->attributes & kVolumeErasePolarity ? 0xFF : 0x00;

  size_t position = header->headerLength;
  // With an extended header the files start after it, not after the main header.
  if (header->extHeaderOffset != 0) {
    const uint32_t extSize = TRY(ReadAt<uint32_t>(bytes, header->extHeaderOffset + kExtHeaderSizeOffset));
    position = header->extHeaderOffset + size_t{extSize};
  }
  for (position = AlignUp(position, kFileAlignment); position + sizeof(FileHeader) <= bytes.size();
       position = AlignUp(position, kFileAlignment)) {
    const Bytes headerBytes = bytes.subspan(position, sizeof(FileHeader));
    // A header made of erased bytes only marks the start of free space, which ends the list of
    // files.
    if (std::all_of(headerBytes.begin(), headerBytes.end(), [erased](uint8_t byte) { return byte == erased; })) break;
    const auto file = *ReadAt<FileHeader>(bytes, position);
    size_t headerSize = sizeof(FileHeader);
    // The three size bytes are little-endian: 34 12 00 is 0x1234.
    uint64_t size = file.size[0] | file.size[1] << 8 | file.size[2] << 16;
    if (file.attributes & kLargeFile) {
      size = TRY(ReadAt<uint64_t>(bytes, position + sizeof(FileHeader)));
      headerSize += sizeof(uint64_t);
    }
    // A size of at least the header's keeps the loop moving forward, and the upper bound keeps the
    // file inside the volume. One bad file fails the whole volume.
    if (HeaderChecksum(file) != file.headerChecksum || size < headerSize || size > bytes.size() - position) {
      return EFI_VOLUME_CORRUPTED;
    }
    // In a volume erased to ones, a state bit is set by clearing it: 0xF8 inverts to 0x07.
    const uint8_t state = erased ? static_cast<uint8_t>(~file.state) : file.state;
    const bool valid =
        (state & kFileHeaderValid) && (state & kFileDataValid) && !(state & (kFileDeleted | kFileHeaderInvalid));
    // Pad files and files in other states are not indexed, but the position still moves past them.
    if (valid && file.type != FfsFileType::FfsPad) {
      opened->files_.push_back(
          {file.name, file.type, file.attributes, bytes.subspan(position + headerSize, size - headerSize)});
    }
    position += size;
  }
  return opened;
}

// With duplicate names the first file in the volume wins. The pointer leads into `files_`.
const HostFirmwareVolume::File* HostFirmwareVolume::Find(const Guid& name) const {
  for (const File& file : files_) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

Status EFIAPI HostFirmwareVolume::GetVolumeAttributes(const FirmwareVolume2Protocol* self, uint64_t* attributes) {
  if (!attributes) return EFI_INVALID_PARAMETER;
  *attributes = Of(self).volumeAttributes_;
  return EFI_SUCCESS;
}

Status EFIAPI HostFirmwareVolume::SetVolumeAttributes(const FirmwareVolume2Protocol*, uint64_t*) {
  return EFI_UNSUPPORTED;
}

Status EFIAPI HostFirmwareVolume::ReadFile(const FirmwareVolume2Protocol* self, const Guid* name, void** buffer,
                                           size_t* size, FfsFileType* foundType, uint32_t* fileAttributes,
                                           uint32_t* authenticationStatus) {
  if (!name || !size || !foundType || !fileAttributes || !authenticationStatus) return EFI_INVALID_PARAMETER;
  // Lets a test make this call fail before the volume is consulted or an output written.
  if (auto fault = InjectedFault("ReadFile")) return *fault;
  const File* file = Of(self).Find(*name);
  if (!file) return EFI_NOT_FOUND;
  *foundType = file->type;
  *fileAttributes = FileAttributes(file->attributes);
  *authenticationStatus = 0;
  // A null `buffer` asks for the size alone, while a null `*buffer` asks GiveBytes to allocate.
  if (!buffer) {
    *size = file->data.size();
    return EFI_SUCCESS;
  }
  return GiveBytes(file->data, buffer, size);
}

Status EFIAPI HostFirmwareVolume::ReadSection(const FirmwareVolume2Protocol* self, const Guid* name, SectionType type,
                                              size_t instance, void** buffer, size_t* size,
                                              uint32_t* authenticationStatus) {
  if (!name || !buffer || !size || !authenticationStatus) return EFI_INVALID_PARAMETER;
  if (auto fault = InjectedFault("ReadSection")) return *fault;
  const File* file = Of(self).Find(*name);
  if (!file) return EFI_NOT_FOUND;
  if (file->type == FfsFileType::Raw) return EFI_NOT_FOUND;  // A raw file has no sections.
  *authenticationStatus = 0;
  // `instance` is this call's own copy, so the search may count it down.
  const auto found = FindSection(file->data, type, instance);
  // Errors other than a missing section are reported as a corrupted volume.
  if (!found) return found.status() == EFI_NOT_FOUND ? EFI_NOT_FOUND : EFI_VOLUME_CORRUPTED;
  return GiveBytes(*found, buffer, size);
}

// The caller starts with a key of 0 and passes it back unchanged. `*type` is both the filter and
// the result, so a caller that wants all types must set it again before each call.
Status EFIAPI HostFirmwareVolume::GetNextFile(const FirmwareVolume2Protocol* self, void* key, FfsFileType* type,
                                              Guid* name, uint32_t* attributes, size_t* size) {
  if (!key || !type || !name || !attributes || !size) return EFI_INVALID_PARAMETER;
  const HostFirmwareVolume& volume = Of(self);
  // The key is the index of the next file to look at.
  auto* next = static_cast<uint64_t*>(key);
  for (; *next < volume.files_.size(); ++*next) {
    const File& file = volume.files_[*next];
    if (*type != FfsFileType::All && file.type != *type) continue;
    *type = file.type;
    *name = file.name;
    *attributes = FileAttributes(file.attributes);
    *size = file.data.size();
    // Moves past the file just returned, or the next call would give it again.
    ++*next;
    return EFI_SUCCESS;
  }
  return EFI_NOT_FOUND;
}

namespace fv_pack {

std::vector<uint8_t> Section(SectionType type, Bytes payload) {
  ByteWriter out;
  // The size field counts the header as well as the payload, and has 24 bits.
  out.U24(static_cast<uint32_t>(kSectionHeaderSize + payload.size())).U8(Raw(type)).Bytes(payload);
  return out.Take();
}

std::vector<uint8_t> UiSection(StringView name) {
  return Section(SectionType::UserInterface, ByteWriter().Utf16String(name).View());
}

std::vector<uint8_t> FreeformGuidSection(const Guid& subtype, Bytes payload) {
  return Section(SectionType::FreeformSubtypeGuid, ByteWriter().Write(subtype).Bytes(payload).View());
}

std::vector<uint8_t> UncompressedSection(const std::vector<std::vector<uint8_t>>& sections) {
  ByteWriter inner;
  // Padding goes before a section, not after it, so the last one ends without any.
  for (const auto& section : sections) inner.Align(kSectionAlignment).Bytes(section);
  ByteWriter body;
  // The length and the kind of compression are the fields that FindSection skips to reach the
  // contents.
  body.U32(static_cast<uint32_t>(inner.Position())).U8(kNotCompressed).Bytes(inner.View());
  return Section(SectionType::Compression, body.View());
}

// Writes a blank header first and patches it at the end, since the volume's length and block count
// are known only once the files are in.
std::vector<uint8_t> Volume(const std::vector<FileSpec>& files) {
  constexpr uint32_t kBlockSize = 512;
  ByteWriter out;
  // One block map entry and an empty one that ends the map bring the header to 56 + 16 = 72 bytes.
  out.Write(VolumeHeader{}).U32(0).U32(kBlockSize).U32(0).U32(0);
  const size_t headerLength = out.Position();
  for (const FileSpec& spec : files) {
    ByteWriter data;
    for (const auto& section : spec.sections) data.Align(kSectionAlignment).Bytes(section);
    FileHeader file{spec.name, 0, kNoFileChecksum, spec.type, 0, {}, 0};
    const auto size = static_cast<uint32_t>(sizeof(FileHeader) + data.Position());
    file.size[0] = static_cast<uint8_t>(size);
    file.size[1] = static_cast<uint8_t>(size >> 8);
    file.size[2] = static_cast<uint8_t>(size >> 16);
    file.headerChecksum = HeaderChecksum(file);
    // The volume is marked as erased to ones, so the reached states are stored inverted: ~0x07 is
    // 0xF8, which Open turns back.
    file.state = static_cast<uint8_t>(~(0x01 | kFileHeaderValid | kFileDataValid));
    // Gaps are filled with 0xFF, the erased value, so that Open sees the tail as free space.
    out.Align(kFileAlignment, 0xFF).Write(file).Bytes(data.View());
  }
  out.Align(kBlockSize, 0xFF);

  const auto blocks = static_cast<uint32_t>(out.Position() / kBlockSize);
  VolumeHeader header{};
  header.fileSystem = kFfs2FileSystemGuid;
  header.length = out.Position();
  header.signature = kVolumeSignature;
  header.attributes = kVolumeErasePolarity;
  header.headerLength = static_cast<uint16_t>(headerLength);
  header.revision = kVolumeRevision;
  out.Patch(0, header);
  // The block count belongs to the first map entry, right behind the fixed header.
  out.Patch(sizeof(VolumeHeader), blocks);
  auto bytes = out.Take();
  // Comes last, when the other header fields are final and the checksum field is still 0. A sum of
  // 0x1234 gives 0xEDCC, and the total becomes zero as Open requires.
  const auto checksum = static_cast<uint16_t>(-Sum16(Bytes(bytes).first(headerLength)));
  StoreLittleEndian(MutableBytes(bytes).subspan(offsetof(VolumeHeader, checksum), sizeof(uint16_t)), checksum);
  return bytes;
}

}  // namespace fv_pack
