#include "board/platform/post_platform.h"

#include <cstring>

#include "uefi/acpi_table.h"
#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/graphics_output.h"
#include "uefi/pool.h"
#include "uefi/system_table.h"
#include "uefi/variable.h"

namespace {

// The monitor that the machine is started with.
constexpr uint16_t kMonitorWidth = 1024;
constexpr uint16_t kMonitorHeight = 768;

constexpr uint8_t kEdidHeader[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr size_t kEdidManufacturer = 8;
constexpr uint16_t kManufacturerKyr = 0x2D32;  // "KYR" in five-bit letters, big-endian
constexpr size_t kEdidVersion = 18;
constexpr uint8_t kEdidVersion1 = 1, kEdidRevision4 = 4;
constexpr size_t kEdidFeatures = 24;
constexpr uint8_t kPreferredTimingIsNative = 0x02;
constexpr size_t kFirstTiming = 54;
constexpr uint16_t kPixelClock10kHz = 6500;  // 65 MHz, the usual 1024 x 768 at 60 Hz
constexpr size_t kChecksum = kEdidBlockSize - 1;

Status EFIAPI VersionRecord(uint32_t kind, char** text, size_t* size) {
  if (!text || !size) return EFI_INVALID_PARAMETER;
  if (kind != kFirmwareVersionRecord) return EFI_NOT_FOUND;
  Result<PoolBuffer> copy =
      PoolBuffer::CopyOf({reinterpret_cast<const uint8_t*>(kBoardFirmwareVersion), sizeof(kBoardFirmwareVersion)});
  if (!copy) return copy.status();
  *size = kFirmwareVersionTextSize;
  *text = reinterpret_cast<char*>(copy->Release());
  return EFI_SUCCESS;
}

}  // namespace

std::array<uint8_t, kEdidBlockSize> BoardEdidBlock(uint16_t width, uint16_t height) {
  std::array<uint8_t, kEdidBlockSize> block{};
  BytesCopy(block, kEdidHeader);
  block[kEdidManufacturer] = kManufacturerKyr >> 8;
  block[kEdidManufacturer + 1] = kManufacturerKyr & 0xFF;
  block[kEdidVersion] = kEdidVersion1;
  block[kEdidVersion + 1] = kEdidRevision4;
  block[kEdidFeatures] = kPreferredTimingIsNative;
  // The detailed timing: pixel clock, then the active sizes with their high nibbles beside the blanking's.
  uint8_t* timing = &block[kFirstTiming];
  timing[0] = kPixelClock10kHz & 0xFF;
  timing[1] = kPixelClock10kHz >> 8;
  timing[2] = width & 0xFF;
  timing[4] = static_cast<uint8_t>((width >> 8) << 4);
  timing[5] = height & 0xFF;
  timing[7] = static_cast<uint8_t>((height >> 8) << 4);
  uint8_t sum = 0;
  for (size_t i = 0; i < kChecksum; ++i) sum += block[i];
  block[kChecksum] = static_cast<uint8_t>(-sum);
  return block;
}

Status BoardItemControlSeed() {
  const Result<PoolBuffer> existing = kBoardItemControl.Read();
  if (existing || existing.status() != EFI_NOT_FOUND) return EFI_SUCCESS;
  std::array<uint8_t, kBoardItemControlSize> value{};
  value[kBoardItemBootMenu] = 1;
  value[kBoardItemKeyHint] = 1;
  value[kBoardItemInternet] = 1;
  return kBoardItemControl.Write(kVariableNvBoot, value);
}

size_t FirmwareLogoTablesRemove() {
  auto* sdt = LocateProtocol<AcpiSdtProtocol>();
  auto* tables = LocateProtocol<AcpiTableProtocol>();
  if (!sdt || !tables) return 0;
  size_t removed = 0;
  for (size_t index = 0;;) {
    AcpiTableHeader* table = nullptr;
    uint32_t version = 0;
    size_t key = 0;
    if (Failed(sdt->GetAcpiTable(index, &table, &version, &key)) || !table) break;
    // Removing a table moves the later ones down by one: the same index is asked again.
    if (std::memcmp(table->signature, "BGRT", sizeof(table->signature)) == 0 &&
        Succeeded(tables->UninstallAcpiTable(tables, key))) {
      ++removed;
      continue;
    }
    ++index;
  }
  return removed;
}

Result<std::unique_ptr<PostPlatform>> PostPlatform::Start() {
  if (const size_t removed = FirmwareLogoTablesRemove()) DebugPrint("board: removed %u boot logo tables", removed);
  auto platform = std::make_unique<PostPlatform>();
  platform->version_.GetRecord = VersionRecord;
  platform->versionInstalled_ = TRY(InstalledProtocol::Install(platform->version_));
  PostPlatform* self = platform.get();
  platform->displays_ = TRY(Event::OnProtocol(GraphicsOutputProtocol::kGuid, Tpl::Callback, [self] {
    while (Handle handle = self->displays_.NextNewHandle()) self->DisplayArrived(handle);
  }));
  // The displays that are already there.
  for (const Handle handle : HandlesWith(GraphicsOutputProtocol::kGuid)) platform->DisplayArrived(handle);
  return platform;
}

void PostPlatform::DisplayArrived(Handle handle) {
  if (!HandleHas(handle, DevicePath::kGuid) || HandleHas(handle, EdidActiveProtocol::kGuid)) return;
  auto edid = std::make_unique<Edid>();
  edid->block = BoardEdidBlock(kMonitorWidth, kMonitorHeight);
  edid->protocol = {.sizeOfEdid = kEdidBlockSize, .edid = edid->block.data()};
  Result<InstalledProtocol> installed = InstalledProtocol::Install(edid->protocol, handle);
  if (!installed) {
    DebugPrint("board: no EDID on a display: %r", installed.status());
    return;
  }
  edid->installed = *std::move(installed);
  edids_.push_back(std::move(edid));
}
