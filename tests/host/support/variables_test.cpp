// The variable store: its limits, deletion, enumeration and injected failures.
#include <gtest/gtest.h>

#include "tests/support/host_firmware.h"
#include "uefi/variable.h"

namespace {

constexpr Guid kVendor = "6B4E4C25-1F2D-4E4A-8F5B-0A1B2C3D4E5F"_guid;
constexpr Variable kSetup{u"Setup", kVendor};

class Variables : public testing::Test {
 protected:
  HostFirmware firmware;
};

TEST_F(Variables, StoresWhatTheMachineStoresAndRefusesWhatItRefuses) {
  const std::vector<uint8_t> stored(32'000, 0x5A);
  const std::vector<uint8_t> refused(64'000, 0x5A);
  EXPECT_EQ(kSetup.Write(kVariableNvBootRuntime, stored), EFI_SUCCESS);
  EXPECT_EQ(kSetup.Write(kVariableNvBootRuntime, refused), EFI_INVALID_PARAMETER);
  EXPECT_EQ(firmware.variables().Find(u"Setup", kVendor)->data, stored);

  uint64_t store = 0, remaining = 0, largest = 0;
  ASSERT_EQ(gRuntime->QueryVariableInfo(kVariableNvBootRuntime, &store, &remaining, &largest), EFI_SUCCESS);
  EXPECT_LT(remaining, store - stored.size());
  EXPECT_GE(largest, stored.size());
  EXPECT_LT(largest, refused.size());

  // Filling the store ends with EFI_OUT_OF_RESOURCES, and a failed write changes nothing.
  Status status = EFI_SUCCESS;
  String name = u"Fill0";
  for (char16_t i = u'0'; Succeeded(status) && i <= u'z'; ++i) {
    name.back() = i;
    status = Variable{name.c_str(), kVendor}.Write(kVariableNvBoot, stored);
  }
  EXPECT_EQ(status, EFI_OUT_OF_RESOURCES);
  EXPECT_FALSE((Variable{name.c_str(), kVendor}.Exists()));
}

TEST_F(Variables, DeletionAndAttributeRules) {
  const uint8_t data[] = {1, 2, 3};
  ASSERT_EQ(kSetup.Write(kVariableNvBoot, data), EFI_SUCCESS);
  EXPECT_EQ(kSetup.Write(kVariableNvBootRuntime, data), EFI_INVALID_PARAMETER);  // Attributes cannot change.
  EXPECT_EQ(kSetup.Write(kVariableRuntimeAccess, data), EFI_INVALID_PARAMETER);
  EXPECT_EQ(kSetup.Write(kVariableNvBoot | kVariableAppendWrite, data), EFI_SUCCESS);
  EXPECT_EQ(kSetup.Read()->size(), 6u);

  EXPECT_EQ(gRuntime->SetVariable(kSetup.name, &kVendor, kVariableNvBoot, 0, nullptr), EFI_SUCCESS);  // By size 0.
  EXPECT_FALSE(kSetup.Exists());
  EXPECT_EQ(kSetup.Delete(), EFI_NOT_FOUND);
  ASSERT_EQ(kSetup.Write(kVariableNvBoot, data), EFI_SUCCESS);
  EXPECT_EQ(kSetup.Delete(), EFI_SUCCESS);  // By attributes 0.
  EXPECT_FALSE(kSetup.Exists());
}

TEST_F(Variables, EnumerationIsInStoreOrderAndAsksForRoom) {
  firmware.variables().Seed(u"Boot0000", kGlobalVariableGuid, kVariableNvBootRuntime, std::vector<uint8_t>{1});
  ASSERT_EQ(kSetup.Write(kVariableBootAccess, std::vector<uint8_t>{2}), EFI_SUCCESS);
  const auto names = VariableNames();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].name, u"Boot0000");
  EXPECT_EQ(names[1].name, u"Setup");

  char16_t tiny[2] = {};
  size_t size = sizeof(tiny);
  Guid vendor{};
  EXPECT_EQ(gRuntime->GetNextVariableName(&size, tiny, &vendor), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(size, sizeof(u"Boot0000"));
  char16_t unknown[] = u"Nowhere";
  size = sizeof(unknown);
  EXPECT_EQ(gRuntime->GetNextVariableName(&size, unknown, &vendor), EFI_INVALID_PARAMETER);
}

TEST_F(Variables, InjectedFailuresAndProtectedNames) {
  const uint8_t data[] = {9};
  firmware.variables().Protect(u"PlatformLangCodes", kGlobalVariableGuid);
  EXPECT_EQ((Variable{u"PlatformLangCodes", kGlobalVariableGuid}.Write(kVariableBootRuntime, data)),
            EFI_WRITE_PROTECTED);

  firmware.faults().FailNth("SetVariable", 2, EFI_DEVICE_ERROR);
  EXPECT_EQ(kSetup.Write(kVariableNvBoot, data), EFI_SUCCESS);
  EXPECT_EQ(kSetup.Write(kVariableNvBoot, std::vector<uint8_t>{1, 2}), EFI_DEVICE_ERROR);
  EXPECT_EQ(kSetup.Read()->size(), 1u);
  EXPECT_EQ(kSetup.Write(kVariableNvBoot, std::vector<uint8_t>{1, 2}), EFI_SUCCESS);  // Spent.

  firmware.faults().FailAll("SetVariable", EFI_OUT_OF_RESOURCES, u"Setup");
  EXPECT_EQ(kSetup.Delete(), EFI_OUT_OF_RESOURCES);
  EXPECT_TRUE(kSetup.Exists());
  EXPECT_EQ((Variable{u"Other", kVendor}.Write(kVariableNvBoot, data)), EFI_SUCCESS);

  firmware.faults().FailAll("GetVariable", EFI_DEVICE_ERROR);
  EXPECT_EQ(kSetup.Read().status(), EFI_DEVICE_ERROR);
  firmware.faults().Clear();
  EXPECT_EQ(kSetup.Read()->size(), 2u);
}

}  // namespace
