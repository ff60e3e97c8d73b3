// A Legacy BIOS for the legacy-group tests: a BBS table of a few devices, each on a handle with its own device path,
// and legacy boot options whose first node names a BBS device type.
#pragma once

#include <memory>

#include "engine/boot/legacy/legacy_device_order.h"
#include "tests/host/engine/boot/boot_fixture.h"
#include "tests/support/host_devices.h"

namespace legacy_test {

// Installed with a null interface beside a device path, so that a handle carries a protocol of its
// own as well as the path.
inline constexpr Guid kDeviceMarkerGuid = "3F1C2A77-5B0E-4B7A-9D41-6E2C0A51B8D3"_guid;
// Sizes both the BBS table and the array of devices, so valid indices in the two run from 0 to 7.
inline constexpr size_t kDeviceCount = 8;

// Stands in for the firmware's legacy BIOS protocol. The protocol functions are static and find
// their object through current, which the constructor sets and the destructor clears, so only one
// instance may live at a time.
class FakeLegacyBios {
 public:
  FakeLegacyBios() : table(kDeviceCount * bbs::kRecordSize) {
    protocol.getBbsInfo = GetBbsInfo;
    protocol.legacyBoot = LegacyBoot;
    current = this;
  }
  ~FakeLegacyBios() { current = nullptr; }

  BbsTable Table() { return BbsTable(table); }
  // Index must be below kDeviceCount: the record's address is computed before any bounds are
  // applied, and WriteAt sees just that one record.
  void SetRecord(size_t index, uint16_t type, Handle handle, uint16_t priority = bbs::kUnprioritized) {
    uint8_t* record = table.data() + index * bbs::kRecordSize;
    (void)WriteAt(MutableBytes(record, bbs::kRecordSize), bbs::kDeviceType, type);
    (void)WriteAt(MutableBytes(record, bbs::kRecordSize), bbs::kBootPriority, priority);
    (void)WriteAt(MutableBytes(record, bbs::kRecordSize), bbs::kHandle, reinterpret_cast<uint64_t>(handle));
  }

  LegacyBiosProtocol protocol{};
  std::vector<uint8_t> table;
  size_t boots = 0;

 private:
  // Lends out the vector's own memory, so a record changed later by SetRecord shows through a
  // pointer handed out earlier. The count covers the whole table, with records that no test filled
  // left as zeros.
  static Status EFIAPI GetBbsInfo(LegacyBiosProtocol*, uint16_t* hddCount, uint8_t** hddInfo, uint16_t* bbsCount,
                                  uint8_t** bbsTable) {
    *hddCount = 0;
    *hddInfo = nullptr;
    *bbsCount = static_cast<uint16_t>(current->table.size() / bbs::kRecordSize);
    *bbsTable = current->table.data();
    return EFI_SUCCESS;
  }
  static Status EFIAPI LegacyBoot(LegacyBiosProtocol*, const DevicePath*, uint32_t, void*) {
    ++current->boots;
    return EFI_SUCCESS;
  }

  static inline FakeLegacyBios* current = nullptr;
};

inline OwnedDevicePath BbsPath(uint16_t deviceType) {
  ByteWriter payload;
  // The node's payload is the device type, the status flags and the terminator of an empty
  // description, five bytes in all.
  payload.U16(deviceType).U16(0).U8(0);
  return OwnedDevicePath().Append(path_node::kBbs, payload.View());
}

inline std::vector<uint8_t> Group(uint32_t type, std::initializer_list<uint16_t> entries) {
  std::vector<uint8_t> image;
  LegacyGroupAppend(image, type, std::vector<uint16_t>(entries));
  return image;
}

inline std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class LegacyFixture : public boot_test::BootFixture {
 protected:
  LegacyFixture() {
    for (size_t i = 0; i < kDeviceCount; ++i) {
      devices[i] = std::make_unique<InstalledDevice>();
      ByteWriter pci;
      // A PCI node holds the function before the device, so these are function 0 of devices 0 to 7
      // and no two paths are equal.
      pci.U8(0).U8(static_cast<uint8_t>(i));
      devices[i]->Install(OwnedDevicePath().Append(path_node::kPci, pci.View()), kDeviceMarkerGuid, nullptr);
    }
  }

  // Kept out of the constructor so that a test can also run with no legacy BIOS installed.
  void InstallBios() { biosInstalled = *InstalledProtocol::Install(bios.protocol); }
  // Uses one index for the record and the device, so BBS index 6 leads to the path of devices[6].
  void Device(size_t index, uint16_t type) { bios.SetRecord(index, type, devices[index]->handle()); }
  // Writes the variable only; Enumerate must run afterwards for options to hold the record.
  void SeedLegacyOption(uint16_t number, uint16_t type) {
    Seed(boot_test::OptionName(number), boot_test::LoadOption(load_option::kActive, u"Legacy", BbsPath(type).bytes()));
  }
  void SeedOrder(Bytes image) { Seed(u"LegacyDevOrder", image, kLegacyDevOrderGuid); }
  std::vector<uint8_t> StoredOrder() { return Stored(u"LegacyDevOrder", kLegacyDevOrderGuid); }
  void Disable(size_t index) { Seed(u"DisabledDevs", devices[index]->path().bytes(), kDisabledDevsVariable.vendor); }
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  void Enumerate() { ASSERT_EQ(options.BootOptionsEnumerate(), EFI_SUCCESS); }

  // Declared before biosInstalled, so it is destroyed after the installation that refers to its
  // protocol.
  FakeLegacyBios bios;
  InstalledProtocol biosInstalled;
  std::unique_ptr<InstalledDevice> devices[kDeviceCount];
  LegacyDeviceOrder legacy{options};
};

}  // namespace legacy_test
