#include "engine/platform/platform_hooks.h"

#include <gtest/gtest.h>

#include "engine/boot/boot_launch.h"
#include "protocols/platform_calls.h"
#include "tests/host/engine/platform/bare_engine.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_variables.h"
#include "tests/support/host_volume.h"
#include "uefi/block_io.h"
#include "uefi/event.h"
#include "uefi/simple_text_input.h"
#include "uefi/text.h"

namespace {

constexpr Guid kAcpi20TableGuid = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;

// What the platform's protocols were asked, in order.
std::vector<std::string> gCalls;

void EFIAPI BeforeBoot() { gCalls.push_back("before boot"); }
void EFIAPI AfterBoot() { gCalls.push_back("after boot"); }
void EFIAPI SetupEnter() { gCalls.push_back("setup enter"); }
Status EFIAPI KeyCheck(PlatformKeyCheckProtocol* self, uint64_t argument) {
  gCalls.push_back(self && argument == 0 ? "key check" : "key check, wrong arguments");
  return EFI_SUCCESS;
}

class PlatformHooksTest : public testing::Test {
 protected:
  PlatformHooksTest() { gCalls.clear(); }

  void SeedSetup(bool publishRsdp) {
    std::vector<uint8_t> setup(462);
    setup[0x1CD] = publishRsdp;
    firmware_.variables().Seed(u"Setup", kPlatformSetupVariable.vendor, kVariableNvBootRuntime, setup);
  }
  const HostVariable* RsdpAddr() { return firmware_.variables().Find(u"RsdpAddr", kPlatformSetupVariable.vendor); }

  HostFirmware firmware_;
  BareEngine bare_{firmware_};
  SetupEngine& engine_ = bare_.engine;
};

TEST_F(PlatformHooksTest, CallsThePlatformProtocolsOnlyWhenTheyAreThere) {
  PlatformBootCall(engine_);
  PlatformBootReturnCall(engine_);
  PlatformKeyCheckCall(engine_, nullptr, 0);
  OsBootPolicyNotify(engine_);
  EXPECT_TRUE(gCalls.empty());

  PlatformBootProtocol boot{BeforeBoot, AfterBoot};
  PlatformKeyCheckProtocol check{nullptr, KeyCheck};
  OsBootPolicyProtocol policy{nullptr, SetupEnter, nullptr, nullptr};
  Handle handle = nullptr;
  ASSERT_EQ(firmware_.protocols().Install(&handle, &PlatformBootProtocol::kGuid, InterfaceType::Native, &boot),
            EFI_SUCCESS);
  ASSERT_EQ(firmware_.protocols().Install(&handle, &PlatformKeyCheckProtocol::kGuid, InterfaceType::Native, &check),
            EFI_SUCCESS);
  ASSERT_EQ(firmware_.protocols().Install(&handle, &OsBootPolicyProtocol::kGuid, InterfaceType::Native, &policy),
            EFI_SUCCESS);
  PlatformBootCall(engine_);
  PlatformBootReturnCall(engine_);
  PlatformKeyCheckCall(engine_, nullptr, 0);
  OsBootPolicyNotify(engine_);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"before boot", "after boot", "key check", "setup enter"}));
}

TEST_F(PlatformHooksTest, PublishesTheRsdpAddressWhenSetupAsksForIt) {
  static uint8_t rsdp[36];
  RsdpAddrPublish(engine_);
  EXPECT_EQ(RsdpAddr(), nullptr) << "no Setup variable";
  SeedSetup(false);
  ASSERT_EQ(firmware_.InstallConfigurationTable(&kAcpi20TableGuid, rsdp), EFI_SUCCESS);
  RsdpAddrPublish(engine_);
  EXPECT_EQ(RsdpAddr(), nullptr) << "not asked for";

  SeedSetup(true);
  RsdpAddrPublish(engine_);
  ASSERT_NE(RsdpAddr(), nullptr);
  const uint64_t address = reinterpret_cast<uintptr_t>(rsdp);
  EXPECT_EQ(RsdpAddr()->data, std::vector<uint8_t>(BytesOf(address).begin(), BytesOf(address).end()));
  EXPECT_EQ(RsdpAddr()->attributes, kVariableBootRuntime);

  ASSERT_EQ(firmware_.InstallConfigurationTable(&kAcpi20TableGuid, nullptr), EFI_SUCCESS);
  RsdpAddrPublish(engine_);
  EXPECT_EQ(RsdpAddr(), nullptr) << "a stale address is deleted";
}

TEST_F(PlatformHooksTest, CountsSavesFromOne) {
  const auto count = [&] {
    const auto* variable = firmware_.variables().Find(u"SetUpdateCountVar", kSetUpdateCountGuid);
    EXPECT_NE(variable, nullptr);
    EXPECT_EQ(variable->attributes, kVariableNvBootRuntime);
    return variable ? *ReadAt<uint32_t>(variable->data, 0) : 0u;
  };
  SetupUpdateCount(engine_);
  EXPECT_EQ(count(), 1u);
  SetupUpdateCount(engine_);
  EXPECT_EQ(count(), 2u);
}

OsBootManagerRecord gRecord;
Boolean gBootManagerWanted;
void EFIAPI RecordFill(OsBootManagerRecord* record) { *record = gRecord; }
Boolean EFIAPI BootManagerWanted() { return gBootManagerWanted; }

TEST_F(PlatformHooksTest, StartsTheNamedBootManagerFromEveryFixedVolumeThatHoldsIt) {
  constexpr StringView kFile = u"\\EFI\\Vendor\\Boot\\bootmgfw.efi";
  // The file on a removable and on two fixed volumes, one of which lacks it.
  HostVolume removable, fixed, other, empty;
  BlockIoMedia removableMedia{.removableMedia = true}, fixedMedia{};
  BlockIoProtocol removableBlocks{.media = &removableMedia}, fixedBlocks{.media = &fixedMedia};
  const auto withBlocks = [&](HostVolume& volume, BlockIoProtocol& blocks, bool file) {
    Handle handle = volume.handle();
    ASSERT_EQ(firmware_.protocols().Install(&handle, &BlockIoProtocol::kGuid, InterfaceType::Native, &blocks),
              EFI_SUCCESS);
    if (file) volume.WriteFile(kFile, BytesOf(kFile[0]));
    firmware_.images().Register(FileDevicePath(handle, kFile.substr(1)), [&, handle](Handle, SystemTable*) {
      gCalls.push_back(handle == fixed.handle() ? "fixed" : handle == other.handle() ? "other" : "wrong volume");
      return EFI_SUCCESS;
    });
  };
  withBlocks(removable, removableBlocks, true);
  withBlocks(fixed, fixedBlocks, true);
  withBlocks(empty, fixedBlocks, false);
  withBlocks(other, fixedBlocks, true);
  auto signal = Event::OnProtocol(kBeforeImageStartSignal, Tpl::Callback, [] { gCalls.push_back("signal"); });
  ASSERT_TRUE(signal);

  BootManagerFileStart(engine_);
  OsBootPolicyProtocol policy{nullptr, SetupEnter, BootManagerWanted, RecordFill};
  Handle handle = nullptr;
  ASSERT_EQ(firmware_.protocols().Install(&handle, &OsBootPolicyProtocol::kGuid, InterfaceType::Native, &policy),
            EFI_SUCCESS);
  gRecord = {.wanted = 1};
  TextCopy(gRecord.name, u"Vendor");
  gBootManagerWanted = false;
  BootManagerFileStart(engine_);
  gRecord.wanted = 2;
  gBootManagerWanted = true;
  BootManagerFileStart(engine_);
  EXPECT_TRUE(gCalls.empty()) << "nothing wanted";

  gRecord.wanted = 1;
  BootManagerFileStart(engine_);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"signal", "fixed", "signal", "other"}));
}

TEST_F(PlatformHooksTest, SignalsTheSetupEnteredGroup) {
  int signalled = 0;
  auto listener = Event::InGroup(kSetupEnteredGroup, Tpl::Callback, [&] { ++signalled; });
  ASSERT_TRUE(listener);
  SetupEnteredSignal(engine_);
  SetupEnteredSignal(engine_);
  EXPECT_EQ(signalled, 2);

  // Before the console input exists, the group hears of it once an input arrives that the console has.
  SimpleTextInputProtocol* const input = std::exchange(gSystem->conIn, nullptr);
  SetupEnteredSignal(engine_);
  SetupEnteredSignal(engine_);
  EXPECT_EQ(signalled, 2);
  SimpleTextInputProtocol early{};
  Handle handle = nullptr;
  ASSERT_EQ(firmware_.protocols().Install(&handle, &SimpleTextInputProtocol::kGuid, InterfaceType::Native, &early),
            EFI_SUCCESS);
  EXPECT_EQ(signalled, 2) << "still no console input";
  gSystem->conIn = input;
  SimpleTextInputProtocol later{};
  handle = nullptr;
  ASSERT_EQ(firmware_.protocols().Install(&handle, &SimpleTextInputProtocol::kGuid, InterfaceType::Native, &later),
            EFI_SUCCESS);
  EXPECT_EQ(signalled, 3);
  handle = nullptr;
  SimpleTextInputProtocol another{};
  ASSERT_EQ(firmware_.protocols().Install(&handle, &SimpleTextInputProtocol::kGuid, InterfaceType::Native, &another),
            EFI_SUCCESS);
  EXPECT_EQ(signalled, 3) << "the notification signals no more";
}

}  // namespace
