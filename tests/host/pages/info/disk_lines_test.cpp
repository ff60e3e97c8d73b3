/*
 * Checks how DiskLines puts the disks it finds on the board's five lines, and how IDENTIFY data
 * becomes a model and a size. A disk is found by its device path and its Disk Info protocol. Its
 * line then depends on the processor's CPUID, the bridge in front of it, the sub-class of its
 * controller and its channel. The fixture fakes each of these in its own place, and a test must
 * set them before it calls Lines, which builds the list anew. The sub-classes are static and pass
 * from test to test, so each fixture test begins by clearing them.
 */
#include "pages/info/disk_lines.h"

#include <gtest/gtest.h>

#include <list>
#include <map>

#include "protocols/board_info.h"
#include "tests/support/host_firmware.h"
#include "uefi/device_path.h"
#include "uefi/disk_info.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/host/fake_machine.h"
#include "uefi/pci_io.h"
#include "uefi/pci_root_bridge_io.h"

namespace {

constexpr uint32_t kExtendedSignatureLeaf = 0x8000'0001;
constexpr uint32_t kDesktopPackage = 2u << 28;
constexpr PhysicalAddress kConfigSpace = 0xF800'0000;
constexpr uint8_t kAhci = 0x06, kIde = 0x01;

// The one machine that the whole program shares. What a test puts into it stays until Clear.
FakeMachine& Fake() { return static_cast<FakeMachine&>(DefaultMachine()); }

// IDENTIFY data of a disk: its model, and its size in 28-bit or 48-bit sectors of 512 bytes or of a longer size.
std::vector<uint8_t> Identify(std::string_view model, uint64_t sectors, bool lba48 = true, uint32_t sectorWords = 0,
                              bool atapi = false) {
  std::vector<uint8_t> data(512);
  // IDENTIFY data is addressed in 16-bit words, stored low byte first: word 27 starts at byte 54.
  auto word = [&](size_t at, uint16_t value) {
    data[at * 2] = static_cast<uint8_t>(value);
    data[at * 2 + 1] = static_cast<uint8_t>(value >> 8);
  };
  std::string padded(model);
  padded.resize(40, ' ');
  // The model fills words 27 to 46 with the first character of each pair in the high byte. In
  // memory the two characters of a pair are therefore swapped, and the reader has to swap them
  // back.
  for (size_t i = 0; i < 20; ++i) word(27 + i, static_cast<uint16_t>(padded[2 * i] << 8 | padded[2 * i + 1]));
  if (atapi) word(0, 0x8580);
  // Bit 10 of word 83 says that the disk has 48-bit addresses. The count is then in words 100 to
  // 103, otherwise in words 60 and 61.
  if (lba48) {
    word(83, 1u << 10);
    for (size_t i = 0; i < 4; ++i) word(100 + i, static_cast<uint16_t>(sectors >> (16 * i)));
  } else {
    word(60, static_cast<uint16_t>(sectors));
    word(61, static_cast<uint16_t>(sectors >> 16));
  }
  // Word 106 says that words 117 and 118 hold the sector's length. That length is in words, so
  // 2048 means 4096 bytes.
  if (sectorWords) {
    word(106, 0x5000);
    word(117, static_cast<uint16_t>(sectorWords));
    word(118, static_cast<uint16_t>(sectorWords >> 16));
  }
  return data;
}

TEST(DiskValueTest, ModelAndSizeFromIdentify) {
  EXPECT_EQ(DiskValueFromIdentify(Identify("Orba SSD 1TB", 1'953'525'168)), u"Orba SSD 1TB (1000.2GB)");
  EXPECT_EQ(DiskValueFromIdentify(Identify("Small", 1'000'000, false)), u"Small (0.5GB)");
  EXPECT_EQ(DiskValueFromIdentify(Identify("Wide", 1'000'000, true, 2048)), u"Wide (4.0GB)") << "4096-byte sectors";
  EXPECT_EQ(DiskValueFromIdentify(Identify("Orba DVD-RW", 0, false, 0, true)), u"Orba DVD-RW ATAPI");
  EXPECT_EQ(DiskValueFromIdentify(std::vector<uint8_t>(512)), u" (0.0GB)") << "an IDENTIFY that failed";
  EXPECT_EQ(DiskValueFromIdentify({}), u" (0.0GB)");
  // Sector counts and sizes that no disk has do not overflow.
  EXPECT_EQ(DiskValueFromIdentify(Identify("Huge", UINT64_MAX, true, 0xFFFF'FFFF)), u"Huge (18446744073.7GB)");
}

// A disk on a SATA port: its path, its Disk Info protocol and the IDENTIFY data that it gives.
struct FakeDisk {
  DiskInfoProtocol info{};
  uint32_t channel = 0, device = 0;
  std::vector<uint8_t> identify;
  OwnedDevicePath path;
  Handle handle = nullptr;

  FakeDisk(std::initializer_list<PciDeviceFunction> pci, uint32_t channel, uint32_t device, std::vector<uint8_t> data,
           bool sata = true)
      : channel(channel), device(device), identify(std::move(data)) {
    const uint8_t root[8] = {0xD0, 0x41, 0x03, 0x0A};
    path.Append(path_node::kAcpi, root);
    for (const PciDeviceFunction& node : pci) {
      // A PCI path node stores the function before the device, the reverse of the order in which
      // the tests write the pair.
      const uint8_t bytes[] = {node.function, node.device};
      path.Append(path_node::kPci, bytes);
    }
    // Only the first byte of the port is set, which is enough for channels below 256.
    const uint8_t port[6] = {static_cast<uint8_t>(channel)};
    // The NVMe node carries the same bytes as the SATA node, so only the node's type can keep such
    // a disk off the lines.
    path.Append(sata ? path_node::kSata : path_node::kNvme, port);
    info.WhichIde = WhichIde;
    info.Identify = IdentifyRead;
    auto& protocols = HostFirmware::Current().protocols();
    // The handle is null here, so the first Install creates it and the second adds to it. Path and
    // Disk Info must share a handle for the disk's place to be known.
    EXPECT_EQ(
        protocols.Install(&handle, &DevicePath::kGuid, InterfaceType::Native, const_cast<DevicePath*>(path.get())),
        EFI_SUCCESS);
    EXPECT_EQ(protocols.Install(&handle, &DiskInfoProtocol::kGuid, InterfaceType::Native, &info), EFI_SUCCESS);
  }
  static FakeDisk& Of(DiskInfoProtocol* self) { return *reinterpret_cast<FakeDisk*>(self); }
  static Status EFIAPI WhichIde(DiskInfoProtocol* self, uint32_t* channel, uint32_t* device) {
    *channel = Of(self).channel;
    *device = Of(self).device;
    return EFI_SUCCESS;
  }
  // Asks for a larger buffer first, as some controllers do.
  static Status EFIAPI IdentifyRead(DiskInfoProtocol* self, void* data, uint32_t* size) {
    const auto& bytes = Of(self).identify;
    // The size goes both ways: it comes in as the buffer's room and goes back as the need. The
    // caller has to enlarge its buffer and ask again.
    if (*size < bytes.size()) {
      *size = static_cast<uint32_t>(bytes.size());
      return EFI_BUFFER_TOO_SMALL;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    return EFI_SUCCESS;
  }
};
// Of casts the protocol's pointer straight to the disk, which holds only while info is the first
// member.
static_assert(offsetof(FakeDisk, info) == 0);

class DiskLinesTest : public testing::Test {
 protected:
  DiskLinesTest() {
    root_.pci.Read = SubClassRead;
    installed_.push_back(*InstalledProtocol::Install(root_));
    ProcessorSet(0x800F00);
    // The table points at the fixture's own record, so a later change to chipset_ shows without a
    // new install.
    platform_.chipset = &chipset_;
    platformTable_ = *InstalledProtocol::Install(platform_);
  }
  // The fake machine outlives the fixture, and its CPUID and memory would otherwise reach the next
  // test.
  ~DiskLinesTest() override { Fake().Clear(); }

  void ProcessorSet(uint32_t signature, uint32_t package = kDesktopPackage) {
    // The signature gets extra low bits, so 0x800F00 is reported as 0x800F11. The package type
    // sits in the top four bits of the second value.
    Fake().cpuid[{kExtendedSignatureLeaf, 0}] = {signature | 0x11, package, 0, 0};
  }
  // A bridge on bus 0 and the bus behind it.
  void Bridge(PciDeviceFunction bridge, uint8_t secondary) {
    // Offset 0x19 of a bridge's configuration space holds its secondary bus number. For device 8,
    // function 1 the byte lies at 0xF8041019.
    Fake().memory[kConfigSpace + (uint64_t{bridge.device} << 15 | uint64_t{bridge.function} << 12 | 0x19)] = secondary;
  }
  void ChipsetBridge(PciDeviceFunction bridge) {
    // The record names the bridge by its position in kChipsetBridges, so the bridge must be in
    // that table. For another one the search would give the table's length.
    const auto* at = std::ranges::find(kChipsetBridges, bridge);
    chipset_.chipsetBridge = static_cast<uint8_t>(at - std::begin(kChipsetBridges));
  }
  FakeDisk& Disk(std::initializer_list<PciDeviceFunction> pci, uint32_t channel, uint32_t device,
                 std::string_view model, bool sata = true) {
    return disks_.emplace_back(pci, channel, device, Identify(model, 1'953'525'168), sata);
  }
  std::vector<String> Lines() {
    DiskLines lines;
    lines.DiskListBuild();
    std::vector<String> texts;
    for (size_t line = 0; line < DiskLines::kLineCount; ++line) texts.push_back(lines.DiskLineGet(line));
    // A line number past the last gives an empty text, not N/A.
    EXPECT_EQ(lines.DiskLineGet(DiskLines::kLineCount), u"");
    return texts;
  }
  static String Line(StringView label, StringView value) {
    return u"\x1b[;37;m" + String(label) + u"\x1b[;45;m" + String(value);
  }

  static Status EFIAPI SubClassRead(PciRootBridgeIoProtocol*, RootBridgeIoWidth width, uint64_t address, size_t count,
                                    void* buffer) {
    // Only a read of one byte at offset 0x0A, the sub-class, is answered.
    if (width != RootBridgeIoWidth::Uint8 || count != 1 || (address & 0xFF) != 0x0A) return EFI_INVALID_PARAMETER;
    // The address without its register byte is the key that SubClass stores. Bus 5, device 0,
    // function 2 has key 0x50002 and is read at 0x500020A.
    const auto found = gSubClasses.find(address >> 8);
    *static_cast<uint8_t*>(buffer) = found == gSubClasses.end() ? 0 : found->second;
    return EFI_SUCCESS;
  }
  // Sub-classes by bus, device and function.
  static void SubClass(uint8_t bus, PciDeviceFunction at, uint8_t subClass) {
    gSubClasses[uint64_t{bus} << 16 | uint64_t{at.device} << 8 | at.function] = subClass;
  }
  static inline std::map<uint64_t, uint8_t> gSubClasses;

  HostFirmware firmware_;
  PciRootBridgeIoProtocol root_{};
  PlatformChipsetRecord chipset_{};
  PlatformTableProtocol platform_{};
  InstalledProtocol platformTable_;
  std::vector<InstalledProtocol> installed_;
  // A list, because the firmware keeps pointers to each disk's protocol and path. A vector would
  // move the disks as it grows.
  std::list<FakeDisk> disks_;
};

const String kNa = u"N/A";

TEST_F(DiskLinesTest, ProcessorPortsGoToTheirLinesAndOneToTheM2Socket) {
  gSubClasses.clear();
  // The bridge leads to bus 5, where function 2 of device 0 is the AHCI controller. The disks'
  // paths name the same two steps.
  Bridge({8, 1}, 5);
  SubClass(5, {0, 2}, kAhci);
  // Channel 3 belongs to the M.2 socket and not to the fourth SATA line. Channel 7 has no line, so
  // its disk is dropped.
  Disk({{8, 1}, {0, 2}}, 3, 0, "Orba NVMe");
  Disk({{8, 1}, {0, 2}}, 0, 0, "Orba SATA");
  Disk({{8, 1}, {0, 2}}, 7, 0, "No line");
  const auto lines = Lines();
  EXPECT_EQ(lines[0], Line(u"SATA6G_1: ", u"Orba SATA (1000.2GB)"));
  EXPECT_EQ(lines[4], Line(u"M.2_1: ", u"Orba NVMe (1000.2GB)"));
  for (size_t line : {1, 2, 3}) EXPECT_EQ(lines[line], Line(StrFormat(u"SATA6G_%d: ", line + 1), kNa));
}

TEST_F(DiskLinesTest, ChipsetPortsFollowTheBoardsWiring) {
  gSubClasses.clear();
  ChipsetBridge({1, 3});
  Bridge({1, 3}, 2);
  SubClass(2, {0, 1}, kAhci);
  // Behind the chipset the channel isn't the line's number: channel 2 goes to the M.2 line and
  // channel 4 to SATA6G_3.
  Disk({{1, 3}, {0, 0}, {0, 1}}, 2, 0, "Port two");
  Disk({{1, 3}, {0, 0}, {0, 1}}, 4, 0, "Port four");
  Disk({{1, 3}, {0, 0}, {0, 1}}, 8, 0, "Port eight");
  // This disk and the next are on channel 0, which belongs to SATA6G_1, so that line would show
  // them if either were let through. One has another bridge at its head, the other has the right
  // path but no SATA node.
  Disk({{0x1F, 2}}, 0, 0, "Elsewhere");
  Disk({{1, 3}, {0, 0}, {0, 1}}, 0, 0, "Not SATA", false);
  const auto lines = Lines();
  EXPECT_EQ(lines[4], Line(u"M.2_1: ", u"Port two (1000.2GB)"));
  EXPECT_EQ(lines[2], Line(u"SATA6G_3: ", u"Port four (1000.2GB)"));
  EXPECT_EQ(lines[0], Line(u"SATA6G_1: ", kNa)) << "no disk of another head or of another kind";
}

TEST_F(DiskLinesTest, IdeModeCountsDevicesOnTheirChannels) {
  gSubClasses.clear();
  ChipsetBridge({1, 3});
  Bridge({1, 3}, 2);
  SubClass(2, {0, 1}, kIde);
  // In IDE mode the line comes from both numbers, as channel plus twice the device: channel 0
  // device 1 gives index 2, channel 1 device 0 gives 1, and channel 1 device 1 gives 3.
  Disk({{1, 3}, {0, 0}, {0, 1}}, 0, 1, "Slave");
  Disk({{1, 3}, {0, 0}, {0, 1}}, 1, 0, "Second master");
  Disk({{1, 3}, {0, 0}, {0, 1}}, 1, 1, "Second slave");
  const auto lines = Lines();
  EXPECT_EQ(lines[2], Line(u"SATA6G_3: ", u"Slave (1000.2GB)"));
  EXPECT_EQ(lines[1], Line(u"SATA6G_2: ", u"Second master (1000.2GB)"));
  EXPECT_EQ(lines[3], Line(u"SATA6G_4: ", u"Second slave (1000.2GB)"));
}

TEST_F(DiskLinesTest, AnOpticalDriveOnTheM2LineAndALaterDiskReplacesAnEarlier) {
  gSubClasses.clear();
  ChipsetBridge({1, 3});
  Bridge({1, 3}, 2);
  SubClass(2, {0, 1}, kAhci);
  // Built without the Disk helper, which gives each disk the data of a plain 1000.2GB drive.
  disks_.emplace_back(std::initializer_list<PciDeviceFunction>{{1, 3}, {0, 0}, {0, 1}}, 2, 0,
                      Identify("Orba DVD-RW", 0, false, 0, true));
  // Both disks are on channel 0, and the one installed last keeps the line.
  Disk({{1, 3}, {0, 0}, {0, 1}}, 0, 0, "First");
  Disk({{1, 3}, {0, 0}, {0, 1}}, 0, 0, "Second");
  const auto lines = Lines();
  EXPECT_EQ(lines[4], Line(u"M.2_1: ", u"Orba DVD-RW ATAPI"));
  EXPECT_EQ(lines[0], Line(u"SATA6G_1: ", u"Second (1000.2GB)"));
}

// The PCI I/O of an added AHCI controller behind the chipset's bridge.
struct AddedController {
  PciIoProtocol pci{};
  OwnedDevicePath path;
  Handle handle = nullptr;

  AddedController(std::initializer_list<PciDeviceFunction> nodes, uint8_t bus, PciDeviceFunction at) {
    const uint8_t root[8] = {0xD0, 0x41, 0x03, 0x0A};
    path.Append(path_node::kAcpi, root);
    for (const PciDeviceFunction& node : nodes) {
      const uint8_t bytes[] = {node.function, node.device};
      path.Append(path_node::kPci, bytes);
    }
    gWhere = {bus, at};
    pci.GetLocation = Where;
    // The bus shifted by 20 selects its part of the configuration space, so bus 4 starts at
    // 0xF8400000.
    const PhysicalAddress window =
        kConfigSpace + (uint64_t{bus} << 20 | uint64_t{at.device} << 15 | uint64_t{at.function} << 12);
    const uint32_t ids = 0x0612'1B21;
    for (size_t byte = 0; byte < 4; ++byte) Fake().memory[window + byte] = static_cast<uint8_t>(ids >> (8 * byte));
    // Offsets 10 and 11 are the sub-class and the base class. Together 0x06 and 0x01 mean a SATA
    // controller, so its kind alone can't rule out the disk.
    Fake().memory[window + 10] = 0x06;
    Fake().memory[window + 11] = 0x01;
    auto& protocols = HostFirmware::Current().protocols();
    EXPECT_EQ(
        protocols.Install(&handle, &DevicePath::kGuid, InterfaceType::Native, const_cast<DevicePath*>(path.get())),
        EFI_SUCCESS);
    EXPECT_EQ(protocols.Install(&handle, &PciIoProtocol::kGuid, InterfaceType::Native, &pci), EFI_SUCCESS);
  }
  static Status EFIAPI Where(PciIoProtocol*, size_t* segment, size_t* bus, size_t* device, size_t* function) {
    *segment = 0;
    *bus = gWhere.first;
    *device = gWhere.second.device;
    *function = gWhere.second.function;
    return EFI_SUCCESS;
  }
  // Static because Where ignores the protocol it is called on. Two controllers at once would both
  // report the place of the later one.
  static inline std::pair<uint8_t, PciDeviceFunction> gWhere;
};

TEST_F(DiskLinesTest, ADiskOnAnAddedControllerIsNotListed) {
  gSubClasses.clear();
  ChipsetBridge({1, 3});
  Bridge({1, 3}, 2);
  SubClass(2, {0, 1}, kAhci);
  // The controller sits behind the chipset's own bridge, and the disk's path is the controller's
  // path plus a port. The disk therefore passes the test of the bridge, and is left out because of
  // the controller it hangs on.
  AddedController added({{1, 3}, {0, 2}, {0, 0}}, 4, {0, 0});
  Disk({{1, 3}, {0, 2}, {0, 0}}, 0, 0, "Added");
  EXPECT_EQ(Lines()[0], Line(u"SATA6G_1: ", kNa));
}

TEST_F(DiskLinesTest, WithoutAKnownProcessorOrThePlatformTableEveryLineStays) {
  gSubClasses.clear();
  ChipsetBridge({1, 3});
  Bridge({1, 3}, 2);
  SubClass(2, {0, 1}, kAhci);
  Disk({{1, 3}, {0, 0}, {0, 1}}, 0, 0, "Chipset");
  // First shows that the disk is listed. Each step after this spoils one condition and puts back
  // the one before, so each N/A has a single cause.
  EXPECT_EQ(Lines()[0], Line(u"SATA6G_1: ", u"Chipset (1000.2GB)"));

  ProcessorSet(0x800F00, 0);
  EXPECT_EQ(Lines()[0], Line(u"SATA6G_1: ", kNa)) << "another package type";
  ProcessorSet(0x820F00);
  EXPECT_EQ(Lines()[0], Line(u"SATA6G_1: ", kNa)) << "a processor with a chipset bridge but no SATA of its own";
  ProcessorSet(0x800F00);
  chipset_.chipsetBridge = kNoChipsetBridge;
  EXPECT_EQ(Lines()[0], Line(u"SATA6G_1: ", kNa)) << "no chipset bridge named";
  ChipsetBridge({1, 3});
  // Comes last because the table is not installed again.
  platformTable_.Uninstall();
  EXPECT_EQ(Lines()[0], Line(u"SATA6G_1: ", kNa)) << "no platform table";
}

}  // namespace
