// The board's EDID and firmware version, as the POST screen reads them.
#include "board/platform/post_platform.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/host_consoles.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_graphics.h"
#include "uefi/acpi_table.h"
#include "uefi/pool.h"
#include "uefi/variable.h"

namespace {

TEST(PostPlatform, EveryDisplayGetsAValidEdidWithItsNativeTiming) {
  HostFirmware firmware;
  Result<std::unique_ptr<PostPlatform>> platform = PostPlatform::Start();
  ASSERT_TRUE(platform);
  HostGraphics later;  // a display that arrives after the board started
  firmware.Advance(Milliseconds(1));
  for (const Handle handle : {HostConsoles::Of(firmware).display().handle(), later.handle()}) {
    auto* edid = ProtocolOn<EdidActiveProtocol>(handle);
    ASSERT_NE(edid, nullptr);
    ASSERT_EQ(edid->sizeOfEdid, kEdidBlockSize);
    uint8_t sum = 0;
    for (size_t i = 0; i < kEdidBlockSize; ++i) sum += edid->edid[i];
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(edid->edid[0], 0x00);
    EXPECT_EQ(edid->edid[1], 0xFF);
    EXPECT_TRUE(edid->edid[24] & 0x02);
    EXPECT_EQ(edid->edid[56] + 256 * (edid->edid[58] >> 4), 1024);
    EXPECT_EQ(edid->edid[59] + 256 * (edid->edid[61] >> 4), 768);
  }
}

TEST(PostPlatform, TheFirmwareVersionRecordIsTheBoardsText) {
  HostFirmware firmware;
  Result<std::unique_ptr<PostPlatform>> platform = PostPlatform::Start();
  ASSERT_TRUE(platform);
  auto* version = LocateProtocol<FirmwareVersionProtocol>();
  ASSERT_NE(version, nullptr);
  PoolPtr<char> text;
  size_t size = 0;
  ASSERT_EQ(version->GetRecord(kFirmwareVersionRecord, Out(text), &size), EFI_SUCCESS);
  EXPECT_EQ(std::string_view(text.get(), size), "1.04.0312.2026");
  EXPECT_EQ(version->GetRecord(3, Out(text), &size), EFI_NOT_FOUND);
}

TEST(PostPlatform, TheItemSwitchesAreSeededOnceWithTheKeyHintAndTheInternetUpdateOn) {
  HostFirmware firmware;
  const Variable& control = kBoardItemControl;
  ASSERT_EQ(BoardItemControlSeed(), EFI_SUCCESS);
  Result<PoolBuffer> seeded = control.Read();
  ASSERT_TRUE(seeded);
  ASSERT_EQ(seeded->size(), kBoardItemControlSize);
  EXPECT_EQ((*seeded)[kBoardItemKeyHint], 1);
  EXPECT_EQ((*seeded)[kBoardItemBootMenu], 1);
  EXPECT_EQ((*seeded)[kBoardItemInternet], 1);

  // A value that the user or the setup changed stays as it is.
  std::vector<uint8_t> changed(kBoardItemControlSize, 0);
  ASSERT_EQ(control.Write(kVariableNvBoot, changed), EFI_SUCCESS);
  ASSERT_EQ(BoardItemControlSeed(), EFI_SUCCESS);
  EXPECT_EQ((*control.Read())[kBoardItemKeyHint], 0);
}

// The firmware's published tables, reachable both ways, as the firmware keeps them.
class FirmwareAcpiTables {
 public:
  explicit FirmwareAcpiTables(std::vector<std::string_view> signatures) {
    Tables().clear();
    size_t key = 100;
    for (const std::string_view signature : signatures) {
      AcpiTableHeader header{};
      std::memcpy(header.signature, signature.data(), 4);
      Tables().push_back({header, key++});
    }
    installed_.push_back(*InstalledProtocol::Install(sdt_));
    installed_.push_back(*InstalledProtocol::Install(tables_));
  }
  static std::string Signatures() {
    std::string all;
    for (const auto& [header, key] : Tables()) all += std::string(header.signature, 4) + " ";
    return all;
  }

 private:
  static std::vector<std::pair<AcpiTableHeader, size_t>>& Tables() {
    static std::vector<std::pair<AcpiTableHeader, size_t>> tables;
    return tables;
  }
  static Status EFIAPI Get(size_t index, AcpiTableHeader** table, uint32_t* version, size_t* key) {
    if (index >= Tables().size()) return EFI_NOT_FOUND;
    *table = &Tables()[index].first;
    *version = 2;
    *key = Tables()[index].second;
    return EFI_SUCCESS;
  }
  static Status EFIAPI Install(AcpiTableProtocol*, const void*, size_t, size_t*) { return EFI_UNSUPPORTED; }
  static Status EFIAPI Uninstall(AcpiTableProtocol*, size_t key) {
    auto& tables = Tables();
    for (auto it = tables.begin(); it != tables.end(); ++it) {
      if (it->second != key) continue;
      tables.erase(it);
      return EFI_SUCCESS;
    }
    return EFI_NOT_FOUND;
  }

  AcpiSdtProtocol sdt_{.acpiVersion = 2, .GetAcpiTable = Get};
  AcpiTableProtocol tables_{Install, Uninstall};
  std::vector<InstalledProtocol> installed_;
};

TEST(PostPlatform, TheFirmwaresOwnLogoTablesAreRemovedAndNothingElse) {
  HostFirmware firmware;
  EXPECT_EQ(FirmwareLogoTablesRemove(), 0u);  // no ACPI services: nothing to do
  FirmwareAcpiTables acpi({"FACP", "BGRT", "BGRT", "APIC", "BGRT"});
  EXPECT_EQ(FirmwareLogoTablesRemove(), 3u);
  EXPECT_EQ(FirmwareAcpiTables::Signatures(), "FACP APIC ");
}

TEST(PostPlatform, AnEdidBlockCarriesAnyNativeSize) {
  const auto block = BoardEdidBlock(3840, 2160);
  EXPECT_EQ(block[56] + 256 * (block[58] >> 4), 3840);
  EXPECT_EQ(block[59] + 256 * (block[61] >> 4), 2160);
}

}  // namespace
