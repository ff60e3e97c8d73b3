// Finds the boot logo's table as an operating system's loader does: the ACPI 2.0 root pointer from the
// configuration table, the extended system description table, its BGRT, and the BMP image that the table points
// at. Logs what it found and powers the machine off, so that a test run ends by itself.

#include <cstring>

#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "uefi/runtime_services.h"
#include "uefi/system_table.h"

namespace {

constexpr Guid kAcpi20TableGuid = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;
constexpr size_t kRsdpXsdtAddress = 24;
constexpr size_t kRsdpSize = 36;
constexpr size_t kTableHeaderSize = 36;
constexpr size_t kTableLength = 4;
constexpr size_t kBgrtSize = 56;
constexpr size_t kBgrtVersion = 36, kBgrtStatus = 38, kBgrtImageType = 39, kBgrtImageAddress = 40;
constexpr size_t kBgrtOffsetX = 48, kBgrtOffsetY = 52;
constexpr size_t kBmpWidth = 18, kBmpHeight = 22, kBmpHeaderSize = 54;

// The firmware's tables are in memory that the firmware mapped one to one.
Bytes At(uint64_t address, size_t size) { return {reinterpret_cast<const uint8_t*>(address), size}; }

template <typename T>
T Field(Bytes bytes, size_t offset) {
  return ReadAt<T>(bytes, offset).ValueOr(T{});
}

uint8_t ByteSum(Bytes bytes) {
  uint8_t sum = 0;
  for (const uint8_t byte : bytes) sum += byte;
  return sum;
}

void Check() {
  const void* rsdpAddress = ConfigurationTableFind(kAcpi20TableGuid);
  if (!rsdpAddress) return DebugPrint("bgrt: no ACPI 2.0 root pointer");
  const Bytes rsdp = At(reinterpret_cast<uintptr_t>(rsdpAddress), kRsdpSize);
  const auto xsdtAddress = Field<uint64_t>(rsdp, kRsdpXsdtAddress);
  if (!xsdtAddress) return DebugPrint("bgrt: the root pointer has no XSDT");
  const Bytes xsdt = At(xsdtAddress, Field<uint32_t>(At(xsdtAddress, kTableHeaderSize), kTableLength));
  for (size_t entry = kTableHeaderSize; entry + sizeof(uint64_t) <= xsdt.size(); entry += sizeof(uint64_t)) {
    const auto address = Field<uint64_t>(xsdt, entry);
    const Bytes header = At(address, kTableHeaderSize);
    if (std::memcmp(header.data(), "BGRT", 4) != 0) continue;
    const Bytes bgrt = At(address, Field<uint32_t>(header, kTableLength));
    DebugPrint("bgrt: found, %u bytes, byte sum %u, version %u, status %u, image type %u, at %u, %u", bgrt.size(),
               ByteSum(bgrt), Field<uint16_t>(bgrt, kBgrtVersion), Field<uint8_t>(bgrt, kBgrtStatus),
               Field<uint8_t>(bgrt, kBgrtImageType), Field<uint32_t>(bgrt, kBgrtOffsetX),
               Field<uint32_t>(bgrt, kBgrtOffsetY));
    if (bgrt.size() < kBgrtSize) return;
    const Bytes image = At(Field<uint64_t>(bgrt, kBgrtImageAddress), kBmpHeaderSize);
    if (!image.data() || image[0] != 'B' || image[1] != 'M') return DebugPrint("bgrt: the image is not a BMP");
    return DebugPrint("bgrt: the image is a %u x %u BMP", Field<uint32_t>(image, kBmpWidth),
                      Field<uint32_t>(image, kBmpHeight));
  }
  DebugPrint("bgrt: no table");
}

}  // namespace

Status BgrtCheckMain(Handle, SystemTable*) {
  Check();
  gRuntime->ResetSystem(ResetType::Shutdown, EFI_SUCCESS, 0, nullptr);
  return EFI_SUCCESS;
}
