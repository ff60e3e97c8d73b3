#include "tools/capsule/capsule_pack.h"

#include <lzma.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/flash/flash_image.h"
#include "protocols/flash_update.h"
#include "tools/fvpack/volume.h"
#include "uefi/bytes.h"
#include "update/capsule_image.h"
#include "update/capsule_lzma.h"

namespace capsule_pack {
namespace {

// The file in the outer volume that holds the driver's volume.
constexpr Guid kDriverVolumeFileGuid = "0E5A9C2F-7B31-4D84-B6E2-93A1C4D0F587"_guid;
// The GUID-defined header that the LZMA section's data follows: the section header, the GUID, two u16 fields.
constexpr uint16_t kGuidDefinedDataOffset = 4 + 20;
constexpr uint16_t kGuidDefinedProcessingRequired = 0x0001;
// The firmware image starts on a 16-byte boundary after the capsule header and its offset field.
constexpr uint16_t kImageOffset = 32;
constexpr uint32_t kLzmaPreset = 9;
constexpr uint32_t kLzmaDictionary = 1 << 22;

[[noreturn]] void Die(const char* message) {
  std::fprintf(stderr, "capsule: %s\n", message);
  std::exit(EXIT_FAILURE);
}

}  // namespace

std::vector<uint8_t> LzmaAlone(Bytes data) {
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, kLzmaPreset)) Die("no LZMA preset");
  options.dict_size = kLzmaDictionary;
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_alone_encoder(&stream, &options) != LZMA_OK) Die("the LZMA encoder did not start");
  std::vector<uint8_t> out(data.size() + data.size() / 2 + 64 * kKiB);
  stream.next_in = data.data();
  stream.avail_in = data.size();
  stream.next_out = out.data();
  stream.avail_out = out.size();
  if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END) Die("the LZMA encoder did not finish");
  out.resize(stream.total_out);
  lzma_end(&stream);
  // The encoder leaves the size open; the firmware's reader wants it.
  StoreLittleEndian(MutableBytes(out).subspan(kLzmaAloneSizeOffset, sizeof(uint64_t)), data.size());
  return out;
}

std::vector<uint8_t> FirmwareImage(std::string_view major, std::string_view minor, std::string_view date) {
  using namespace board::flash;
  constexpr uint8_t kErased = 0xFF;
  ImageHeader header{};
  const auto put = [](auto& field, std::string_view text) {
    if (text.size() > sizeof field) Die("a version field is too long");
    std::copy(text.begin(), text.end(), field);
  };
  std::copy(std::begin(kImageSignature), std::end(kImageSignature), header.signature);
  put(header.model, kBoardModel);
  put(header.versionMajor, major);
  put(header.versionMinor, minor);
  put(header.date, date);
  header.imageSize = kChipSize;
  std::vector<uint8_t> image(kChipSize, kErased);
  BytesCopy(image, BytesOf(header));
  return image;
}

Result<std::vector<uint8_t>> Pack(const Contents& contents) {
  const fvpack::File driverFile{kUpdateDriverFileGuid,
                                FfsFileType::Driver,
                                {fvpack::DependencyTrueSection(), fvpack::Pe32Section(contents.driver),
                                 fvpack::UserInterfaceSection("FlashUpdate")},
                                {}};
  const std::vector<uint8_t> driverVolume = TRY(fvpack::PackVolume(std::span(&driverFile, 1)));

  fvpack::Section volumeSection{SectionType::FirmwareVolumeImage, {}, driverVolume};
  if (contents.compressDriver) {
    ByteWriter guided;
    guided.Write(kLzmaSectionGuid).U16(kGuidDefinedDataOffset).U16(kGuidDefinedProcessingRequired);
    guided.Bytes(LzmaAlone(TRY(fvpack::PackSection(volumeSection))));
    volumeSection = {SectionType::GuidDefined, {}, guided.Take()};
  }
  std::vector<fvpack::File> files{{kDriverVolumeFileGuid, FfsFileType::FirmwareVolumeImage, {volumeSection}, {}}};
  if (!contents.flashImage.empty()) files.push_back({kFlashImageFileGuid, FfsFileType::Raw, {}, contents.flashImage});
  const std::vector<uint8_t> volume = TRY(fvpack::PackVolume(files));

  if (volume.size() > UINT32_MAX - kImageOffset) return EFI_BAD_BUFFER_SIZE;
  ByteWriter capsule;
  capsule.Write(
      CapsuleHeader{kFirmwareCapsuleGuid, kImageOffset, 0, static_cast<uint32_t>(kImageOffset + volume.size())});
  capsule.U16(kImageOffset).Fill(kImageOffset - capsule.Position());
  capsule.Bytes(volume);
  return capsule.Take();
}

}  // namespace capsule_pack
