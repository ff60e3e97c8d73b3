#include "pages/advanced/platform_checks.h"

#include <gtest/gtest.h>

#include "builds/hook_tables.h"
#include "engine/setup_engine.h"
#include "tests/support/host_firmware.h"
#include "uefi/device_path.h"
#include "uefi/host/fake_machine.h"
#include "uefi/pci_io.h"

namespace {

constexpr uint32_t kExtendedSignatureLeaf = 0x8000'0001;
constexpr PhysicalAddress kConfigSpaceBase = 0xF800'0000;
constexpr uint16_t kCmosIndex = 0x72;
constexpr uint16_t kCmosData = 0x73;

FakeMachine& Fake() { return static_cast<FakeMachine&>(DefaultMachine()); }

// The PCI I/O protocol of one function, which tells where that function sits.
struct LocatedPciIo {
  PciIoProtocol protocol{};
  size_t bus = 0, device = 0, function = 0;

  static Status EFIAPI Where(PciIoProtocol* self, size_t* segment, size_t* bus, size_t* device, size_t* function) {
    const auto* me = reinterpret_cast<LocatedPciIo*>(self);
    *segment = 0;
    *bus = me->bus;
    *device = me->device;
    *function = me->function;
    return EFI_SUCCESS;
  }
};
static_assert(offsetof(LocatedPciIo, protocol) == 0);

// A PCI function at a place of the test's choosing, with its configuration window filled in the fake memory.
struct PciFunction {
  LocatedPciIo pci;
  OwnedDevicePath path;
  Handle handle = nullptr;

  PciFunction(size_t bus, size_t device, size_t function, uint32_t ids, uint16_t classWord)
      : pci{.bus = bus, .device = device, .function = function} {
    pci.protocol.GetLocation = LocatedPciIo::Where;
    const uint8_t node[] = {static_cast<uint8_t>(function), static_cast<uint8_t>(device)};
    path.Append(path_node::kPci, node);
    const PhysicalAddress window = kConfigSpaceBase + ((bus * 32 + device) * 8 + function) * 4096;
    for (size_t byte = 0; byte < 4; ++byte) Fake().memory[window + byte] = static_cast<uint8_t>(ids >> (8 * byte));
    Fake().memory[window + 10] = static_cast<uint8_t>(classWord);
    Fake().memory[window + 11] = static_cast<uint8_t>(classWord >> 8);
    auto& protocols = HostFirmware::Current().protocols();
    EXPECT_EQ(
        protocols.Install(&handle, &DevicePath::kGuid, InterfaceType::Native, const_cast<DevicePath*>(path.get())),
        EFI_SUCCESS);
    EXPECT_EQ(protocols.Install(&handle, &PciIoProtocol::kGuid, InterfaceType::Native, &pci.protocol), EFI_SUCCESS);
  }
  ~PciFunction() {
    auto& protocols = HostFirmware::Current().protocols();
    protocols.Uninstall(handle, &PciIoProtocol::kGuid, &pci.protocol);
    protocols.Uninstall(handle, &DevicePath::kGuid, const_cast<DevicePath*>(path.get()));
  }
};

class PlatformChecksTest : public testing::Test {
 protected:
  ~PlatformChecksTest() override { Fake().Clear(); }
  HostFirmware firmware_;
};

TEST_F(PlatformChecksTest, TheFamilyTestIgnoresTheStepping) {
  const struct {
    uint32_t eax;
    bool family;
  } cases[] = {{0x0080'0F82, true}, {0x0080'0F80, true}, {0x0080'0F12, false}, {0x0087'0F10, false}, {0, false}};
  for (const auto& processor : cases) {
    Fake().cpuid[{kExtendedSignatureLeaf, 0}] = {processor.eax, 0, 0, 0};
    EXPECT_EQ(ProcessorFamilyTest(), processor.family) << std::hex << processor.eax;
  }
}

TEST_F(PlatformChecksTest, OnlyAddedAhciAndNvmeControllersPassTheClassTest) {
  const struct {
    const char* what;
    size_t bus, device, function;
    uint32_t ids;
    uint16_t classWord;
    bool added;
  } cases[] = {
      {"a chipset port at device 0, function 1", 3, 0, 1, 0x43B7'1022, 0x0106, false},
      {"the last chipset id", 3, 0, 1, 0x43BD'1022, 0x0108, false},
      {"a chipset id elsewhere", 4, 0, 0, 0x43B7'1022, 0x0108, true},
      {"an added AHCI controller", 5, 0, 1, 0x0612'1B21, 0x0106, true},
      {"an added NVM Express controller", 6, 2, 0, 0x5013'144D, 0x0108, true},
      {"an IDE-mode controller", 7, 1, 1, 0x0612'1B21, 0x0101, false},
      {"a network controller", 8, 0, 0, 0x8168'10EC, 0x0200, false},
  };
  for (const auto& controller : cases) {
    PciFunction pci(controller.bus, controller.device, controller.function, controller.ids, controller.classWord);
    OwnedDevicePath disk = pci.path;
    const uint8_t sata[10] = {};
    disk.Append(path_node::kSata, sata);
    EXPECT_EQ(PciStorageClassTest(disk.get()), controller.added) << controller.what;
  }
}

TEST_F(PlatformChecksTest, APathWithoutAPciDeviceFailsTheClassTest) {
  OwnedDevicePath elsewhere;
  const uint8_t acpi[8] = {};
  elsewhere.Append(path_node::kAcpi, acpi);
  EXPECT_FALSE(PciStorageClassTest(elsewhere.get()));
  EXPECT_FALSE(PciStorageClassTest(nullptr));
}

TEST_F(PlatformChecksTest, BothBuildsClearOnlyBitOneOfTheCmosFlagBeforeTheReset) {
  for (const HookTable* table : {&kSetupUiHooks, &kSetupUiBHooks}) {
    Fake().Clear();
    Fake().ports[kCmosData] = 0xA7;
    BuildConfiguration build{.name = "SetupUi", .hooks = table};
    SetupEngine engine{nullptr, build};
    table->beforeSetupReset.entries().front().function(engine);
    EXPECT_EQ(Fake().portWrites, (std::vector<FakeMachine::PortWrite>{{kCmosIndex, PortWidth::Byte, 0x84},
                                                                      {kCmosData, PortWidth::Byte, 0xA5}}));
  }
}

}  // namespace
