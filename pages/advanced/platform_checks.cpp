#include "pages/advanced/platform_checks.h"

#include <algorithm>
#include <array>

#include "uefi/device_path.h"
#include "uefi/hardware.h"
#include "uefi/pci_io.h"
#include "uefi/system_table.h"

namespace {

constexpr uint32_t kExtendedSignatureLeaf = 0x8000'0001;
// Extended family, base family and model; the stepping and reserved bits are left out.
constexpr uint32_t kFamilyModelMask = 0x00FF'0FF0;
constexpr uint32_t kFamily17Model08 = 0x0080'0F80;

// The chipset's configuration space, one 4 KiB window a function.
constexpr PhysicalAddress kConfigSpaceBase = 0xF800'0000;
constexpr uint64_t kDevicesPerBus = 32;
constexpr uint64_t kFunctionsPerDevice = 8;
constexpr uint64_t kFunctionWindow = 4096;
constexpr uint64_t kVendorDeviceOffset = 0;
constexpr uint64_t kClassWordOffset = 10;

// The chipset's own storage ports sit at device 0, function 1 under one of these vendor and device ids.
constexpr size_t kChipsetPortDevice = 0;
constexpr size_t kChipsetPortFunction = 1;
constexpr std::array<uint32_t, 6> kChipsetPortIds = {0x43B5'1022, 0x43B6'1022, 0x43B7'1022,
                                                     0x43B8'1022, 0x43C8'1022, 0x43BD'1022};

// Base class in the high byte, sub-class in the low one.
constexpr uint16_t kClassSataAhci = 0x0106;
constexpr uint16_t kClassNvme = 0x0108;

constexpr uint16_t kExtendedCmosIndex = 0x72;
constexpr uint16_t kExtendedCmosData = 0x73;
constexpr uint8_t kCmosFlagRegister = 0x84;
constexpr uint8_t kCmosFlagToClear = 1u << 1;

}  // namespace

bool ProcessorFamilyTest() { return (Cpuid(kExtendedSignatureLeaf).eax & kFamilyModelMask) == kFamily17Model08; }

bool PciStorageClassTest(const DevicePath* path) {
  if (!path) return false;
  const DevicePath* remaining = path;
  Handle device = nullptr;
  if (Failed(gBoot->LocateDevicePath(&PciIoProtocol::kGuid, &remaining, &device))) return false;
  void* interface = nullptr;
  if (Failed(gBoot->HandleProtocol(device, &PciIoProtocol::kGuid, &interface)) || !interface) return false;
  auto* pci = static_cast<PciIoProtocol*>(interface);
  size_t segment = 0, bus = 0, number = 0, function = 0;
  if (!pci->GetLocation || Failed(pci->GetLocation(pci, &segment, &bus, &number, &function))) return false;

  const PhysicalAddress window =
      kConfigSpaceBase + ((bus * kDevicesPerBus + number) * kFunctionsPerDevice + function) * kFunctionWindow;
  const auto ids = PhysicalReadAs<uint32_t>(window + kVendorDeviceOffset);
  const auto classWord = PhysicalReadAs<uint16_t>(window + kClassWordOffset);
  if (number == kChipsetPortDevice && function == kChipsetPortFunction &&
      std::ranges::find(kChipsetPortIds, ids) != kChipsetPortIds.end()) {
    return false;
  }
  return classWord == kClassSataAhci || classWord == kClassNvme;
}

void ResetHookClearCmosFlag(SetupEngine&) {
  PortOut8(kExtendedCmosIndex, kCmosFlagRegister);
  const uint8_t flags = PortIn8(kExtendedCmosData);
  PortOut8(kExtendedCmosData, flags & static_cast<uint8_t>(~kCmosFlagToClear));
}
