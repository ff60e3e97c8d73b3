/*
 * Packs a small firmware volume in memory, opens it and reads it back through the volume protocol,
 * by section, by whole file and by walking the files. The fixture builds the same two files for
 * each test and keeps the packed bytes. The last test damages copies of those bytes to see that
 * opening refuses them. Reads use both ways of passing a buffer: one allocated by the call and one
 * that the caller supplies.
 */
#include "tests/support/hii/firmware_volume.h"

#include <gtest/gtest.h>

#include "tests/host/support/hii/pool_for_tests.h"
#include "uefi/pool.h"

namespace {

constexpr Guid kDriverFile = "5E2A9C41-0B7D-4F36-A8E1-93C4D7B20F65"_guid;
constexpr Guid kDataFile = "A07C3E19-6D4B-4B82-9F05-E1D2C3B4A596"_guid;
// Also serves as a file name that the volume does not contain.
constexpr Guid kSubtype = "3F9D2B6E-81C4-4A07-B5E3-2D1F0C9A8E74"_guid;

// Copies the characters alone, with no ending zero, so sizes equal the length of the text.
std::vector<uint8_t> Text(std::string_view text) { return {text.begin(), text.end()}; }

class HostFirmwareVolumeTest : public testing::Test {
 protected:
  void SetUp() override {
    using namespace fv_pack;
    // The second raw section and the second name sit inside an encapsulating section. Instance 1
    // of either can be found only by a search that goes into it and carries on the count.
    bytes = Volume({
        {kDriverFile,
         FfsFileType::Driver,
         {Section(SectionType::Pe32, Text("MZ-image")), UiSection(u"Setup"), Section(SectionType::Raw, Text("first")),
          FreeformGuidSection(kSubtype, Text("fonts")),
          UncompressedSection({Section(SectionType::Raw, Text("second")), UiSection(u"Inner")})}},
        {kDataFile, FfsFileType::Freeform, {Section(SectionType::Raw, Text("data"))}},
    });
    auto opened = HostFirmwareVolume::Open(bytes);
    ASSERT_TRUE(opened);
    volume = std::move(*opened);
    fv = volume->protocol();
  }

  // The buffer starts out null, which asks the call to allocate one; PoolPtr then frees it. The
  // authentication value starts at 1, so the 0 expected on success must have been written.
  std::pair<Status, std::vector<uint8_t>> Read(const Guid& file, SectionType type, size_t instance) {
    PoolPtr<void> buffer;
    size_t size = 0;
    uint32_t authentication = 1;
    const Status status = fv->ReadSection(fv, &file, type, instance, Out(buffer), &size, &authentication);
    if (Failed(status)) return {status, {}};
    EXPECT_EQ(authentication, 0u);
    const auto* data = static_cast<const uint8_t*>(buffer.get());
    return {status, {data, data + size}};
  }

  PoolForTests pool;
  std::vector<uint8_t> bytes;
  std::unique_ptr<HostFirmwareVolume> volume;
  FirmwareVolume2Protocol* fv = nullptr;
};

TEST_F(HostFirmwareVolumeTest, ReadsSectionsByTypeAndInstanceAlsoInsideEncapsulations) {
  const auto ui = [](StringView name) { return ByteWriter().Utf16String(name).Take(); };
  // The data of such a section starts with its subtype GUID, so a read gives 16 bytes of GUID and
  // then the 5 of "fonts".
  std::vector<uint8_t> freeform = ByteWriter().Write(kSubtype).Bytes(Text("fonts")).Take();
  struct Case {
    const Guid* file;
    SectionType type;
    size_t instance;
    Status status;
    std::vector<uint8_t> data;
  } cases[] = {
      {&kDriverFile, SectionType::Pe32, 0, EFI_SUCCESS, Text("MZ-image")},
      {&kDriverFile, SectionType::UserInterface, 0, EFI_SUCCESS, ui(u"Setup")},
      {&kDriverFile, SectionType::UserInterface, 1, EFI_SUCCESS, ui(u"Inner")},
      {&kDriverFile, SectionType::Raw, 0, EFI_SUCCESS, Text("first")},
      {&kDriverFile, SectionType::Raw, 1, EFI_SUCCESS, Text("second")},
      {&kDriverFile, SectionType::Raw, 2, EFI_NOT_FOUND, {}},
      {&kDriverFile, SectionType::FreeformSubtypeGuid, 0, EFI_SUCCESS, freeform},
      {&kDriverFile, SectionType::DxeDepex, 0, EFI_NOT_FOUND, {}},
      {&kDataFile, SectionType::Raw, 0, EFI_SUCCESS, Text("data")},
      {&kSubtype, SectionType::Raw, 0, EFI_NOT_FOUND, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Raw(c.type) << " #" << c.instance);
    const auto [status, data] = Read(*c.file, c.type, c.instance);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(data, c.data);
  }

  // A buffer of the caller's that is too small gets what fits and the whole size.
  char small[4] = {};
  void* buffer = small;
  size_t size = sizeof(small);
  uint32_t authentication = 0;
  // Four bytes of "second" fit, and the size comes back as 6 so that the caller can retry. The
  // status is a warning, not an error, so a check for failure alone would miss the cut.
  EXPECT_EQ(fv->ReadSection(fv, &kDriverFile, SectionType::Raw, 1, &buffer, &size, &authentication),
            EFI_WARN_BUFFER_TOO_SMALL);
  EXPECT_EQ(std::string_view(small, 4), "seco");
  EXPECT_EQ(size, 6u);
}

TEST_F(HostFirmwareVolumeTest, ReadsWholeFilesAndWalksThemByType) {
  FfsFileType type{};
  uint32_t attributes = 0;
  uint32_t authentication = 0;
  size_t size = 0;
  // A null buffer asks for the size and the type without the contents.
  ASSERT_EQ(fv->ReadFile(fv, &kDataFile, nullptr, &size, &type, &attributes, &authentication), EFI_SUCCESS);
  EXPECT_EQ(type, FfsFileType::Freeform);
  // A whole file is its sections with their headers, so this is more than the four bytes of
  // "data".
  EXPECT_EQ(size, fv_pack::Section(SectionType::Raw, Text("data")).size());
  PoolPtr<void> file;
  ASSERT_EQ(fv->ReadFile(fv, &kDataFile, Out(file), &size, &type, &attributes, &authentication), EFI_SUCCESS);
  EXPECT_TRUE(
      BytesEqual({static_cast<const uint8_t*>(file.get()), size}, fv_pack::Section(SectionType::Raw, Text("data"))));
  EXPECT_EQ(fv->ReadFile(fv, &kSubtype, nullptr, &size, &type, &attributes, &authentication), EFI_NOT_FOUND);

  const auto walk = [&](FfsFileType filter) -> std::vector<Guid> {
    std::vector<Guid> names;
    // An all-zero key starts the walk, and each call moves it on. The volume says how large a key
    // it needs, so the size is checked before the first call.
    uint64_t key[2] = {};
    EXPECT_LE(fv->keySize, sizeof(key));
    Guid name{};
    // The type goes in as the filter and comes out as the type found, so it is set again for each
    // step. Otherwise a walk over all files would look only for drivers after the first one.
    for (FfsFileType found = filter; Succeeded(fv->GetNextFile(fv, key, &found, &name, &attributes, &size));
         found = filter) {
      names.push_back(name);
    }
    return names;
  };
  EXPECT_EQ(walk(FfsFileType::All), (std::vector<Guid>{kDriverFile, kDataFile}));
  EXPECT_EQ(walk(FfsFileType::Freeform), std::vector<Guid>{kDataFile});
  EXPECT_TRUE(walk(FfsFileType::Application).empty());
}

TEST_F(HostFirmwareVolumeTest, RefusesVolumesThatAreNotWhole) {
  struct Case {
    const char* fault;
    // Offsets 40 and 50 lie in the volume header, which is 72 bytes long. The last offset is 18
    // bytes into the first file's header, behind its 16-byte name and 2 check bytes; changing the
    // byte there makes the header's sum wrong.
    size_t offset;
  } cases[] = {{"signature", 40}, {"header checksum", 50}, {"file header checksum", 72 + 18}};
  for (const Case& c : cases) {
    // A fresh copy for each case, so that each volume has a single fault. Flipping one bit changes
    // the byte whatever it held.
    auto broken = bytes;
    broken[c.offset] ^= 0x01;
    EXPECT_EQ(HostFirmwareVolume::Open(broken).status(), EFI_VOLUME_CORRUPTED) << c.fault;
  }
  // The first 100 bytes still hold the volume header intact, so it is the missing rest that is
  // refused.
  EXPECT_EQ(HostFirmwareVolume::Open(Bytes(bytes).first(100)).status(), EFI_VOLUME_CORRUPTED) << "cut short";
}

}  // namespace
