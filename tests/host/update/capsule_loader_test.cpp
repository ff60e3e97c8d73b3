#include "update/capsule_loader.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/host/update/capsule_builder.h"
#include "tests/support/host_firmware.h"
#include "uefi/handles.h"
#include "uefi/hob.h"
#include "uefi/variable.h"

namespace {

using namespace capsule_test;

constexpr Guid kNestedFile = "3F0C6A21-8E4B-4D6A-A7C2-61F09B2D5E03"_guid;

// The update driver in an LZMA volume nested in the capsule's volume, as the packer makes the board's capsules.
std::vector<uint8_t> CapsuleWith(const std::vector<uint8_t>& driver) {
  return *capsule_pack::Pack({.driver = driver, .flashImage = {1, 2, 3}});
}

class UpdateLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    signed_ = ReadFixture(CAPSULE_TEST_SIGNED);
    key_ = ReadFixture(CAPSULE_TEST_TRUSTED_KEY);
    ASSERT_FALSE(signed_.empty());
    ASSERT_FALSE(key_.empty());
    resident_ = *InstalledProtocol::Install(residentInterface_);
    const ImageRun setup = firmware.StartDriver([](Handle, SystemTable*) { return EFI_SUCCESS; });
    loader_.emplace(setup.image, key_, nullptr);
  }

  // A driver that counts its starts and installs an interface of its own, unless it is made to fail.
  void Register(const std::vector<uint8_t>& image, FlashUpdateProtocol& interface, Status result = EFI_SUCCESS) {
    firmware.images().Register(image, [this, &interface, result](Handle, SystemTable*) {
      ++starts_;
      if (Failed(result)) return result;
      Handle handle = nullptr;
      return gBoot->InstallProtocolInterface(&handle, &FlashUpdateProtocol::kGuid, InterfaceType::Native, &interface);
    });
  }

  std::vector<void*> Installed() const {
    std::vector<void*> interfaces;
    for (const Handle handle : HandlesWith(FlashUpdateProtocol::kGuid))
      interfaces.push_back(ProtocolOn<void>(handle, FlashUpdateProtocol::kGuid));
    return interfaces;
  }

  HostFirmware firmware;
  std::vector<uint8_t> signed_;
  std::vector<uint8_t> key_;
  FlashUpdateProtocol residentInterface_{};
  InstalledProtocol resident_;
  FlashUpdateProtocol carried_{};
  int starts_ = 0;
  std::optional<UpdateDriverLoader> loader_;
};

TEST_F(UpdateLoader, StartsTheCarriedDriverInPlaceOfTheResidentOne) {
  Register(signed_, carried_);
  ASSERT_EQ(loader_->FlashLoadCapsuleDriver(CapsuleWith(signed_)), EFI_SUCCESS);
  EXPECT_EQ(starts_, 1);
  EXPECT_EQ(Installed(), std::vector<void*>{&carried_});
  // Refused by its own Verify, or not flashed after all: the resident interface is back, the carried one gone.
  loader_->Restore();
  EXPECT_EQ(Installed(), std::vector<void*>{&residentInterface_});
}

TEST_F(UpdateLoader, ASecondImageFirstRemovesTheFirstImagesDriver) {
  FlashUpdateProtocol second{};
  Register(signed_, carried_);
  ASSERT_EQ(loader_->FlashLoadCapsuleDriver(CapsuleWith(signed_)), EFI_SUCCESS);
  // The same driver once more: a second image of the same bytes is a second load.
  firmware.images().Register(signed_, [&](Handle, SystemTable*) {
    Handle handle = nullptr;
    return gBoot->InstallProtocolInterface(&handle, &FlashUpdateProtocol::kGuid, InterfaceType::Native, &second);
  });
  ASSERT_EQ(loader_->FlashLoadCapsuleDriver(CapsuleWith(signed_)), EFI_SUCCESS);
  const auto installed = Installed();
  ASSERT_EQ(installed.size(), 1u);
  EXPECT_NE(installed[0], &residentInterface_);
}

TEST_F(UpdateLoader, NeverStartsADriverWhoseSignatureFails) {
  std::vector<uint8_t> altered = signed_;
  altered[altered.size() / 3] ^= 0x01;
  const struct {
    const char* what;
    std::vector<uint8_t> driver;
  } drivers[] = {
      {"unsigned", ReadFixture(CAPSULE_TEST_UNSIGNED)},
      {"signed by another key", ReadFixture(CAPSULE_TEST_UNTRUSTED)},
      {"altered after signing", altered},
  };
  for (const auto& test : drivers) {
    Register(test.driver, carried_);
    EXPECT_EQ(loader_->FlashLoadCapsuleDriver(CapsuleWith(test.driver)), EFI_SECURITY_VIOLATION) << test.what;
    EXPECT_EQ(starts_, 0) << test.what;
    EXPECT_EQ(Installed(), std::vector<void*>{&residentInterface_}) << test.what;
  }
  // An image without the driver file.
  const std::vector<uint8_t> elsewhere = Capsule(Volume({DriverFile({Pe32(signed_)}, kNestedFile)}));
  EXPECT_EQ(loader_->FlashLoadCapsuleDriver(elsewhere), EFI_NOT_FOUND);
  EXPECT_EQ(Installed(), std::vector<void*>{&residentInterface_});
}

TEST_F(UpdateLoader, RefusesACutCapsuleAndSearchesAPaddedOneRaw) {
  Register(signed_, carried_);
  std::vector<uint8_t> capsule = CapsuleWith(signed_);
  const std::vector<uint8_t> cut(capsule.begin(), capsule.end() - 1);
  EXPECT_EQ(loader_->FlashLoadCapsuleDriver(cut), EFI_BAD_BUFFER_SIZE);
  EXPECT_EQ(starts_, 0);
  // Padded behind its declared size, with its volume at a 4 KiB step: found by the raw search.
  const std::vector<uint8_t> volume = Volume({DriverFile({Pe32(signed_)})});
  std::vector<uint8_t> padded = Capsule(volume, 64, 4 * kKiB);
  ASSERT_EQ(loader_->FlashLoadCapsuleDriver(padded), EFI_SUCCESS);
  EXPECT_EQ(starts_, 1);
}

TEST_F(UpdateLoader, ADriverThatFailsToStartLeavesTheResidentOne) {
  // One that the firmware cannot load at all (the host knows no entry for its bytes), then one whose entry fails.
  EXPECT_EQ(loader_->FlashLoadCapsuleDriver(CapsuleWith(signed_)), EFI_LOAD_ERROR);
  EXPECT_EQ(Installed(), std::vector<void*>{&residentInterface_});
  Register(signed_, carried_, EFI_DEVICE_ERROR);
  EXPECT_EQ(loader_->FlashLoadCapsuleDriver(CapsuleWith(signed_)), EFI_DEVICE_ERROR);
  EXPECT_EQ(starts_, 1);
  EXPECT_EQ(Installed(), std::vector<void*>{&residentInterface_});
}

// The HOB list that a flash-update boot leaves: the hand-off record, capsule records, the end.
class CapsuleHobs : public ::testing::Test {
 protected:
  void Publish(std::vector<Bytes> capsules) {
    ByteWriter list;
    list.U16(Raw(HobType::Handoff)).U16(16).U32(0).U32(9).U32(0x12);
    for (const Bytes capsule : capsules) {
      list.U16(Raw(HobType::UefiCapsule)).U16(24).U32(0);
      list.U64(reinterpret_cast<uint64_t>(capsule.data())).U64(capsule.size());
    }
    list.U16(Raw(HobType::EndOfList)).U16(8).U32(0);
    hobs_ = list.Take();
    ASSERT_EQ(firmware.InstallConfigurationTable(&kHobListGuid, hobs_.data()), EFI_SUCCESS);
  }

  HostFirmware firmware;
  std::vector<uint8_t> hobs_;
};

std::vector<uint8_t> Wrapped(const Guid& outer, Bytes inner) {
  constexpr uint32_t kOuterHeader = 28;
  ByteWriter out;
  out.Write(outer).U32(kOuterHeader).U32(0).U32(static_cast<uint32_t>(kOuterHeader + inner.size()));
  out.Bytes(inner);
  return out.Take();
}

TEST_F(CapsuleHobs, FindsTheFirstWholeFirmwareCapsule) {
  const std::vector<uint8_t> capsule = Capsule(Volume({DriverFile({Pe32({1, 2, 3})})}));
  // Shorter than it says: skipped.
  const std::vector<uint8_t> shortOne(capsule.begin(), capsule.end() - 8);
  Publish({shortOne, capsule});
  const auto found = FlashFindCapsuleInHob();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->data(), capsule.data());
  EXPECT_EQ(found->size(), capsule.size());
}

TEST_F(CapsuleHobs, UnwrapsTheOuterCapsuleOnce) {
  const std::vector<uint8_t> capsule = Capsule(Volume({DriverFile({Pe32({1, 2, 3})})}));
  const std::vector<uint8_t> wrapped = Wrapped(kDefaultOuterCapsuleGuid, capsule);
  Publish({wrapped});
  auto found = FlashFindCapsuleInHob();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->data(), wrapped.data() + 28);
  // The variable names another outer GUID: the default one is no longer unwrapped.
  constexpr Guid kOuter = "0B7E3C52-6A1D-4E8B-9F20-3C4D5E6F7A81"_guid;
  const Variable outer{kFwUpdCapVariableName, kFwUpdCapVariableGuid};
  ASSERT_EQ(outer.WriteAs(kVariableNvBoot, kOuter), EFI_SUCCESS);
  EXPECT_FALSE(FlashFindCapsuleInHob());
  const std::vector<uint8_t> twice = Wrapped(kOuter, Wrapped(kOuter, capsule));
  const std::vector<uint8_t> once = Wrapped(kOuter, capsule);
  Publish({twice, once});
  found = FlashFindCapsuleInHob();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->data(), once.data() + 28);
}

}  // namespace
