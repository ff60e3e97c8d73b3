#include "update/capsule_image.h"

#include <gtest/gtest.h>

#include "tests/host/update/capsule_builder.h"
#include "tests/support/host_firmware.h"

namespace {

using namespace capsule_test;

const std::vector<uint8_t> kDriver = [] {
  std::vector<uint8_t> driver(700);
  for (size_t index = 0; index < driver.size(); ++index) driver[index] = static_cast<uint8_t>(index * 7 + 3);
  driver[0] = 'M';
  driver[1] = 'Z';
  return driver;
}();
constexpr Guid kOtherFile = "5E2B0BB4-19B1-4F5B-9D44-0B3B4D8E7C11"_guid;
constexpr Guid kNestedFile = "3F0C6A21-8E4B-4D6A-A7C2-61F09B2D5E03"_guid;

std::vector<uint8_t> Prefixed(size_t zeros, Bytes image) {
  std::vector<uint8_t> out(zeros, 0);
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

std::vector<uint8_t> TopVolume() {
  return Volume({{kOtherFile, FfsFileType::Raw, {}, {1, 2, 3}}, DriverFile({Pe32(kDriver)})});
}

std::vector<uint8_t> NestedVolume(bool lzma) {
  return Volume(
      {{kOtherFile, FfsFileType::Raw, {}, {9}}, VolumeFile(kNestedFile, Volume({DriverFile({Pe32(kDriver)})}), lzma)});
}

class FakeStandard final : public StandardDecompressor {
 public:
  Result<PoolBuffer> Decompress(Bytes compressed, size_t) override {
    ++calls;
    return PoolBuffer::CopyOf(compressed);  // "compressed" data that is stored as it stands
  }
  int calls = 0;
};

Result<std::vector<uint8_t>> FindDriver(Bytes image, StandardDecompressor* standard = nullptr) {
  CapsuleSearch search(standard);
  const Bytes driver = TRY(CapsuleFindUpdateDriver(search, image));
  return std::vector<uint8_t>(driver.begin(), driver.end());
}

class CapsuleImage : public ::testing::Test {
 protected:
  HostFirmware firmware;
};

TEST_F(CapsuleImage, FindsTheDriverWhereverAnImageCarriesIt) {
  const std::vector<uint8_t> sections = Packed(Pe32(kDriver));
  const struct {
    const char* where;
    std::vector<uint8_t> image;
  } cases[] = {
      {"a raw volume", TopVolume()},
      {"a volume at 8 KiB", Prefixed(8 * kKiB, TopVolume())},
      {"a nested volume", NestedVolume(false)},
      {"a nested LZMA volume", NestedVolume(true)},
      {"a platform capsule", Capsule(NestedVolume(true))},
      {"a padded capsule, searched raw", Capsule(TopVolume(), 1, 4 * kKiB)},
      {"an uncompressed compression section", Volume({DriverFile({Compressed(0, sections, sections)})})},
      {"an LZMA compression section", Volume({DriverFile({Compressed(2, sections, Lzma(sections))})})},
      {"a GUID section that needs no processing",
       Volume({DriverFile({GuidDefined("0D4A3C19-1E8E-4C3B-9C3E-7E5A6B4C2D10"_guid, 0, sections)})})},
  };
  for (const auto& test : cases) {
    const auto found = FindDriver(test.image);
    ASSERT_TRUE(found) << test.where << ": " << StatusName(found.status());
    EXPECT_EQ(*found, kDriver) << test.where;
  }
}

TEST_F(CapsuleImage, OnlyTheFirmwareCapsuleHeaderIsSkipped) {
  const std::vector<uint8_t> volume = TopVolume();
  const std::vector<uint8_t> capsule = Capsule(volume);
  EXPECT_EQ(CapsuleFirmwareImage(capsule).data(), capsule.data() + 32);
  // A size that is not the buffer's, or another GUID: the whole buffer is the image.
  const std::vector<uint8_t> cut(capsule.begin(), capsule.end() - 1);
  EXPECT_EQ(CapsuleFirmwareImage(cut).data(), cut.data());
  std::vector<uint8_t> other = capsule;
  other[0] ^= 1;
  EXPECT_EQ(CapsuleFirmwareImage(other).data(), other.data());
  // A capsule whose size is not its file's is searched from its first byte, where its volume is not.
  EXPECT_EQ(FindDriver(Capsule(volume, static_cast<uint32_t>(capsule.size() + 1))).status(), EFI_NOT_FOUND);
}

TEST_F(CapsuleImage, RefusesCutAndBrokenImages) {
  const std::vector<uint8_t> volume = NestedVolume(true);
  // Cut anywhere: the volume no longer fits; with its length made to fit, its files or sections do not.
  // The nested volume's file follows the raw file of one byte, at the next 8-byte boundary.
  const size_t nestedFile = 72 + 32;
  const size_t nestedEnd = nestedFile + LoadLittleEndian(Bytes(volume).subspan(nestedFile + 20, 3));
  for (size_t cut = 72; cut < volume.size(); cut += 37) {
    std::vector<uint8_t> part(volume.begin(), volume.begin() + static_cast<ptrdiff_t>(cut));
    EXPECT_FALSE(FindDriver(part)) << "cut at " << cut;
    StoreLittleEndian(MutableBytes(part).subspan(32, 8), cut);
    EXPECT_EQ(bool(FindDriver(part)), cut >= nestedEnd) << "cut at " << cut << ", length patched";
  }

  // A section whose size is 0, or smaller than its header, ends the walk instead of looping.
  for (const uint32_t size : {0u, 3u}) {
    std::vector<uint8_t> broken = Volume({DriverFile({Pe32(kDriver)})});
    const size_t section = 72 + 24;
    StoreLittleEndian(MutableBytes(broken).subspan(section, 3), size);
    EXPECT_EQ(FindDriver(broken).status(), EFI_NOT_FOUND) << size;
  }
  // A file whose size is smaller than its header ends the volume's walk.
  std::vector<uint8_t> smallFile = TopVolume();
  StoreLittleEndian(MutableBytes(smallFile).subspan(72 + 20, 3), 8);
  EXPECT_EQ(FindDriver(smallFile).status(), EFI_NOT_FOUND);
}

TEST_F(CapsuleImage, OpensOnlyTheGuidSectionsItKnows) {
  const std::vector<uint8_t> sections = Packed(Pe32(kDriver));
  // Data behind an unknown GUID that asks for processing is another driver's business, never opened.
  EXPECT_EQ(FindDriver(Volume({DriverFile({GuidDefined("0D4A3C19-1E8E-4C3B-9C3E-7E5A6B4C2D10"_guid, 1, sections)})}))
                .status(),
            EFI_NOT_FOUND);

  uint32_t crc = 0;
  ASSERT_EQ(gBoot->CalculateCrc32(sections.data(), sections.size(), &crc), EFI_SUCCESS);
  const auto crcImage = [&](uint32_t stored, uint16_t attributes) {
    return Volume({DriverFile({GuidDefined(kCrc32SectionGuid, attributes, sections, BytesOf(stored))})});
  };
  EXPECT_EQ(*FindDriver(crcImage(crc, 0x0002)), kDriver);
  // A failed check with a valid authentication status refuses the whole image.
  EXPECT_EQ(FindDriver(crcImage(crc ^ 1, 0x0002)).status(), EFI_SECURITY_VIOLATION);
  EXPECT_FALSE(FindDriver(crcImage(crc ^ 1, 0)));
}

TEST_F(CapsuleImage, StandardCompressionGoesThroughTheFirmwareDecoder) {
  const std::vector<uint8_t> sections = Packed(Pe32(kDriver));
  const std::vector<uint8_t> image = Volume({DriverFile({Compressed(1, sections, sections)})});
  FakeStandard standard;
  EXPECT_EQ(*FindDriver(image, &standard), kDriver);
  EXPECT_EQ(standard.calls, 1);
  EXPECT_EQ(FindDriver(image).status(), EFI_NOT_FOUND);
}

TEST_F(CapsuleImage, BoundsExpansionAndNesting) {
  // An LZMA stream that claims more than the search may expand is refused before anything is allocated.
  std::vector<uint8_t> stream = Lzma(Packed(Pe32(kDriver)));
  StoreLittleEndian(MutableBytes(stream).subspan(kLzmaSizeOffset, 8), kCapsuleExpansionLimit + 1);
  EXPECT_EQ(FindDriver(Volume({DriverFile({GuidDefined(kLzmaSectionGuid, 1, stream)})})).status(), EFI_BAD_BUFFER_SIZE);
  // A damaged stream, or one that gives less than it claims.
  stream = Lzma(Packed(Pe32(kDriver)));
  std::vector<uint8_t> damaged = stream;
  damaged[damaged.size() / 2] ^= 0x5A;
  EXPECT_EQ(FindDriver(Volume({DriverFile({GuidDefined(kLzmaSectionGuid, 1, damaged)})})).status(),
            EFI_VOLUME_CORRUPTED);
  StoreLittleEndian(MutableBytes(stream).subspan(kLzmaSizeOffset, 8), kDriver.size() * 2);
  EXPECT_EQ(FindDriver(Volume({DriverFile({GuidDefined(kLzmaSectionGuid, 1, stream)})})).status(),
            EFI_VOLUME_CORRUPTED);

  // Volumes nested in volumes: a few levels are found, a deep stack is refused.
  const auto nested = [](int levels) {
    std::vector<uint8_t> volume = Volume({DriverFile({Pe32(kDriver)})});
    for (int level = 0; level < levels; ++level) volume = Volume({VolumeFile(kNestedFile, volume, false)});
    return volume;
  };
  EXPECT_EQ(*FindDriver(nested(2)), kDriver);
  EXPECT_EQ(FindDriver(nested(kCapsuleNestingLimit)).status(), EFI_VOLUME_CORRUPTED);
}

}  // namespace
