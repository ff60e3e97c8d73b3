#include "board/legacy/board_legacy_bios.h"

#include "uefi/debug.h"

namespace {

struct BoardDevice {
  uint16_t type;
  uint8_t pciDevice;
  const char* what;
};

// Index 0 is the table's unused first record, as in every BBS table.
constexpr BoardDevice kDevices[] = {
    {0, 0, "unused"},
    {bbs::kHardDisk, 0x1F, "SATA disk 0"},
    {bbs::kHardDisk, 0x1F, "SATA disk 1"},
    {bbs::kCdDvd, 0x1F, "SATA optical drive"},
    {bbs::kEmbeddedNetwork, 0x19, "network boot agent"},
};
constexpr size_t kBbsNodeTypeOffset = 4;
// The ACPI node of the PCI root bridge: its _HID and _UID.
constexpr uint64_t kPciRootId = 0x0A0341D0;

MutableBytes Record(std::vector<uint8_t>& table, size_t index) {
  return MutableBytes(table).subspan(index * bbs::kRecordSize, bbs::kRecordSize);
}

}  // namespace

Result<std::unique_ptr<BoardLegacyBios>> BoardLegacyBios::Start() {
  auto bios = std::make_unique<BoardLegacyBios>();
  bios->table_.resize(std::size(kDevices) * bbs::kRecordSize);
  for (size_t i = 0; i < std::size(kDevices); ++i) {
    const MutableBytes record = Record(bios->table_, i);
    if (i == 0) {
      (void)WriteAt(record, bbs::kBootPriority, bbs::kIgnore);
      continue;
    }
    // Each device's controller: a handle with a PCI path of its own, so that the engine can tell them apart.
    ByteWriter pci;
    pci.U8(static_cast<uint8_t>(i)).U8(kDevices[i].pciDevice);
    auto path = std::make_unique<OwnedDevicePath>(
        OwnedDevicePath().Append(path_node::kAcpi, BytesOf(kPciRootId)).Append(path_node::kPci, pci.View()));
    InstalledProtocol controller =
        TRY(InstalledProtocol::Install(DevicePath::kGuid, const_cast<DevicePath*>(path->get())));
    const Handle handle = controller.handle();
    (void)WriteAt(record, bbs::kBootPriority, bbs::kUnprioritized);
    (void)WriteAt(record, bbs::kFunction, uint32_t{static_cast<uint32_t>(i)});
    (void)WriteAt(record, bbs::kDevice, uint32_t{kDevices[i].pciDevice});
    (void)WriteAt(record, bbs::kDeviceType, kDevices[i].type);
    (void)WriteAt(record, bbs::kHandle, reinterpret_cast<uint64_t>(handle));
    bios->paths_.push_back(std::move(path));
    bios->controllers_.push_back(std::move(controller));
  }
  bios->interface_.getBbsInfo = GetBbsInfo;
  bios->interface_.legacyBoot = LegacyBoot;
  bios->interface_.owner = bios.get();
  bios->installed_ = TRY(InstalledProtocol::Install(LegacyBiosProtocol::kGuid, &bios->interface_));
  return bios;
}

Status EFIAPI BoardLegacyBios::GetBbsInfo(LegacyBiosProtocol* self, uint16_t* hddCount, uint8_t** hddInfo,
                                          uint16_t* bbsCount, uint8_t** bbsTable) {
  BoardLegacyBios& bios = *static_cast<Interface*>(self)->owner;
  *hddCount = 0;
  *hddInfo = nullptr;
  *bbsCount = static_cast<uint16_t>(std::size(kDevices));
  *bbsTable = bios.table_.data();
  return EFI_SUCCESS;
}

Status EFIAPI BoardLegacyBios::LegacyBoot(LegacyBiosProtocol* self, const DevicePath* bbsDevicePath, uint32_t, void*) {
  BoardLegacyBios& bios = *static_cast<Interface*>(self)->owner;
  if (!bbsDevicePath || bbsDevicePath->kind != path_node::kBbs || bbsDevicePath->length < kBbsNodeTypeOffset + 2) {
    return EFI_INVALID_PARAMETER;
  }
  const uint16_t type = *ReadAt<uint16_t>(Bytes(reinterpret_cast<const uint8_t*>(bbsDevicePath), bbsDevicePath->length),
                                          kBbsNodeTypeOffset);
  // The device a legacy BIOS would start: the one of that type with the smallest boot priority.
  const auto field = [&](size_t index, size_t offset) { return *ReadAt<uint16_t>(Record(bios.table_, index), offset); };
  size_t chosen = 0;
  for (size_t i = 1; i < std::size(kDevices); ++i) {
    const uint16_t priority = field(i, bbs::kBootPriority);
    if (field(i, bbs::kDeviceType) != type || priority >= bbs::kDoNotBoot) continue;
    if (!chosen || priority < field(chosen, bbs::kBootPriority)) chosen = i;
  }
  if (!chosen) {
    DebugPrint("board: legacy boot of type %d: no bootable device", type);
    return EFI_NOT_FOUND;
  }
  // Recorded before it is logged, so that whoever reads the log line finds the variable written.
  const Status recorded = kLegacyBootedVariable.WriteAs(kVariableNvBootRuntime, static_cast<uint16_t>(chosen));
  DebugPrint("board: legacy boot of BBS device %d (%a, priority %d)", chosen, kDevices[chosen].what,
             field(chosen, bbs::kBootPriority));
  return recorded;
}
