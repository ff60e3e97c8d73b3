// LegacyDevOrder from outside bytes, against a fixed BBS table and fixed boot options (two hard-disk options, a
// CD/DVD option and a UEFI option); with an odd first byte the same bytes are DisabledDevs too. Nothing reads past
// the variables or the table, a malformed order never costs BootOrder an option it could keep, every group handed
// to an option lies inside the rewritten variable, and what saving, defaults and the order rows read of the groups
// stays inside them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <source_location>

#include "engine/boot/legacy/legacy_links.h"
#include "tests/host/engine/boot/legacy/legacy_fixture.h"

namespace {

void Check(bool holds, std::source_location where = std::source_location::current()) {
  if (holds) return;
  std::fprintf(stderr, "check failed at line %u\n", static_cast<unsigned>(where.line()));
  std::abort();
}

std::vector<uint16_t> StoredBootOrder(HostFirmware& firmware) {
  const HostVariable* stored = firmware.variables().Find(u"BootOrder", kGlobalVariableGuid);
  return stored ? OrderEntries(stored->data) : std::vector<uint16_t>{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace legacy_test;
  static HostFirmware& firmware = *new HostFirmware;
  static boot_test::FakeCollation& collation = *new boot_test::FakeCollation;
  static InstalledProtocol& collationInstalled =
      *new InstalledProtocol(*InstalledProtocol::Install(UnicodeCollationProtocol::kGuid, &collation.protocol()));
  static FakeLegacyBios& bios = *new FakeLegacyBios;
  static InstalledProtocol& biosInstalled = *new InstalledProtocol(*InstalledProtocol::Install(bios.protocol));
  static InstalledDevice* devices = [] {
    auto* made = new InstalledDevice[kDeviceCount];
    for (size_t i = 0; i < kDeviceCount; ++i) {
      ByteWriter pci;
      pci.U8(0).U8(static_cast<uint8_t>(i));
      made[i].Install(OwnedDevicePath().Append(path_node::kPci, pci.View()), kDeviceMarkerGuid, nullptr);
      bios.SetRecord(i, i % 2 ? bbs::kHardDisk : bbs::kCdDvd, made[i].handle());
    }
    return made;
  }();
  (void)collationInstalled;
  (void)biosInstalled;
  for (const VariableName& name : VariableNames()) name.variable().Delete();

  const auto seed = [&](StringView name, const Guid& vendor, Bytes bytes) {
    firmware.variables().Seed(name, vendor, kVariableNvBootRuntime, bytes);
  };
  const auto legacyOption = [&](uint16_t number, uint16_t type) {
    seed(boot_test::OptionName(number), kGlobalVariableGuid,
         boot_test::LoadOption(load_option::kActive, u"Legacy", BbsPath(type).bytes()));
  };
  legacyOption(1, bbs::kHardDisk);
  legacyOption(2, bbs::kCdDvd);
  legacyOption(4, bbs::kHardDisk);
  seed(u"Boot0003", kGlobalVariableGuid,
       boot_test::LoadOption(load_option::kActive, u"Disk", boot_test::TargetPath(u"\\A.EFI").bytes()));
  seed(u"BootOrder", kGlobalVariableGuid, boot_test::Order({1, 2, 3, 4}));
  const Bytes image(data, size);
  const bool outsideDisabledDevs = size > 0 && (data[0] & 1);
  seed(u"DisabledDevs", kDisabledDevsVariable.vendor, outsideDisabledDevs ? image : devices[3].path().bytes());
  seed(u"LegacyDevOrder", kLegacyDevOrderGuid, image);

  const LegacyOrderGroups parsed = LegacyDevOrderParse(image);
  size_t end = 0;
  for (const LegacyGroup& group : parsed.groups) {
    Check(group.offset == end);
    end += group.Size();
  }
  Check(end <= size);

  boot_test::RecordingNeeds needs;
  BootOptions options(needs);
  Check(Succeeded(options.BootOptionsEnumerate()));
  const std::vector<uint16_t> before = StoredBootOrder(firmware);
  LegacyDeviceOrder legacy(options);
  const Status rebuilt = legacy.LegacyDevOrderRebuild();
  const std::vector<uint16_t> after = StoredBootOrder(firmware);
  const HostVariable* order = firmware.variables().Find(u"LegacyDevOrder", kLegacyDevOrderGuid);
  if (Failed(rebuilt) || size == 0) {
    // Nothing to rebuild from (an empty variable reads as none): BootOrder stays as stored.
    Check(after == before);
  } else {
    // The UEFI option always stays; a legacy option stays exactly when it took a group inside the new variable.
    Check(std::count(after.begin(), after.end(), 3) == 1);
    for (uint16_t number : after) {
      const BootOption* option = options.BootOptionFind(number);
      Check(option != nullptr);
      if (!option->legacy()) continue;
      // An empty rewritten order deletes the variable, and then no legacy option may stay.
      Check(order != nullptr);
      auto group = LegacyGroupAt(order->data, option->legacyOffset);
      Check(group && group->entries.size() == option->deviceCount);
      Check(legacy.DevicesOf(number).size() == option->deviceCount);
    }
  }

  for (BootOption& option : options.bootOptions()) {
    (void)legacy.BbsPrioritiesForOrder(option, after);
    for (size_t device = 0; device < legacy.DevicesOf(option.number).size(); ++device) {
      Check(Succeeded(legacy.BbsPrioritiesForDevice(option, device)));
    }
    (void)legacy.LegacyGroupBootable(option);
  }
  std::vector<uint8_t> followed;
  (void)legacy.LegacyDevOrderFollowBootOrder(followed, image);
  Check(followed.empty() || followed.size() >= size);

  // The links that saving, the defaults and the order rows read the groups through.
  LegacyGroupsLink groups(options, legacy);
  LegacyDeviceLink bbs(legacy);
  Check(bbs.BbsTableAvailable());
  for (const BootOption& option : options.bootOptions()) {
    const std::optional<LegacyOptionGroup> group = groups.GroupOf(option.number);
    Check(group && group->devices.size() == legacy.DevicesOf(option.number).size());
    // An index that the table lacks is kept as stored, but nothing is read of it.
    for (uint16_t device : group->devices) {
      Check(device < kDeviceCount || (!bbs.IsUsbDevice(device) && groups.DevicePathOf(device).empty()));
    }
    for (const BbsDeviceEntry& device : legacy.DevicesOf(option.number)) {
      Check(device.name.size() <= BbsDeviceEntry::kNameLength);
    }
    if (groups.Select(option.number)) Check(groups.LegacySelectionRefresh());
  }
  const std::optional<std::vector<uint8_t>> arranged = groups.FollowBootOrder(image);
  Check(!arranged || arranged->size() >= size);
  return 0;
}
