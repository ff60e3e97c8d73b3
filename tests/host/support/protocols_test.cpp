// The protocol database: notifications of new handles, search orders, opening for drivers, device path lookups.
#include <gtest/gtest.h>

#include "tests/support/host_firmware.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/pool.h"

namespace {

constexpr Guid kWidget = "0D1C5E4A-7B3F-4C2A-9E8D-112233445566"_guid;
constexpr Guid kGadget = "0D1C5E4A-7B3F-4C2A-9E8D-112233445577"_guid;

class Protocols : public testing::Test {
 protected:
  HostFirmware firmware;
  int interfaces[4] = {};
};

TEST_F(Protocols, ARegistrationHandsOutEachNewHandleOnceInInstallOrder) {
  std::vector<Handle> notified;
  Event watcher;
  auto made = Event::OnProtocol(kWidget, Tpl::Callback, [&] {
    while (Handle handle = watcher.NextNewHandle()) notified.push_back(handle);
  });
  ASSERT_TRUE(made);
  watcher = *std::move(made);

  Handle first = nullptr, second = nullptr, third = nullptr;
  ASSERT_EQ(gBoot->InstallMultipleProtocolInterfaces(&first, &kGadget, &interfaces[0], nullptr), EFI_SUCCESS);
  ASSERT_EQ(gBoot->InstallMultipleProtocolInterfaces(&second, &kWidget, &interfaces[1], nullptr), EFI_SUCCESS);
  // Several installations at once notify once they are all done.
  {
    TplGuard raised(Tpl::Notify);
    ASSERT_EQ(gBoot->InstallProtocolInterface(&first, &kWidget, InterfaceType::Native, &interfaces[2]), EFI_SUCCESS);
    ASSERT_EQ(gBoot->InstallProtocolInterface(&third, &kWidget, InterfaceType::Native, &interfaces[3]), EFI_SUCCESS);
    EXPECT_EQ(notified, std::vector<Handle>{second});
  }
  EXPECT_EQ(notified, (std::vector<Handle>{second, first, third}));

  // By protocol: installation order; all handles: creation order.
  EXPECT_EQ(HandlesWith(kWidget), (std::vector<Handle>{second, first, third}));
  // After the handles of the services that the firmware started at power-on.
  const std::vector<Handle> all = AllHandles();
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(std::vector<Handle>(all.end() - 3, all.end()), (std::vector<Handle>{first, second, third}));

  // A reinstallation is news again; a handle that lost the protocol before it was taken is skipped.
  notified.clear();
  {
    TplGuard raised(Tpl::Notify);
    ASSERT_EQ(gBoot->ReinstallProtocolInterface(third, &kWidget, &interfaces[3], &interfaces[0]), EFI_SUCCESS);
    ASSERT_EQ(gBoot->ReinstallProtocolInterface(first, &kWidget, &interfaces[2], &interfaces[2]), EFI_SUCCESS);
    ASSERT_EQ(gBoot->UninstallProtocolInterface(third, &kWidget, &interfaces[0]), EFI_SUCCESS);
  }
  EXPECT_EQ(notified, std::vector<Handle>{first});
  EXPECT_FALSE(firmware.protocols().IsHandle(third));  // Its last protocol went.
}

TEST_F(Protocols, MultipleInstallationIsAllOrNothing) {
  Handle handle = nullptr;
  ASSERT_EQ(gBoot->InstallMultipleProtocolInterfaces(&handle, &kGadget, &interfaces[0], nullptr), EFI_SUCCESS);
  const size_t handles = firmware.protocols().liveHandles();

  Handle fresh = nullptr;
  EXPECT_EQ(
      gBoot->InstallMultipleProtocolInterfaces(&fresh, &kWidget, &interfaces[1], &kWidget, &interfaces[2], nullptr),
      EFI_INVALID_PARAMETER);
  EXPECT_EQ(fresh, nullptr);
  EXPECT_EQ(
      gBoot->InstallMultipleProtocolInterfaces(&handle, &kWidget, &interfaces[1], &kGadget, &interfaces[2], nullptr),
      EFI_INVALID_PARAMETER);
  EXPECT_FALSE(HandleHas(handle, kWidget));
  EXPECT_EQ(firmware.protocols().liveHandles(), handles);

  // The same device path twice is refused.
  const OwnedDevicePath path = FileDevicePath(nullptr, u"\\disk");
  Handle device = nullptr, twin = nullptr;
  ASSERT_EQ(gBoot->InstallMultipleProtocolInterfaces(&device, &DevicePath::kGuid, path.get(), nullptr), EFI_SUCCESS);
  EXPECT_EQ(gBoot->InstallMultipleProtocolInterfaces(&twin, &DevicePath::kGuid, path.get(), nullptr),
            EFI_ALREADY_STARTED);

  EXPECT_EQ(
      gBoot->UninstallMultipleProtocolInterfaces(handle, &kGadget, &interfaces[0], &kWidget, &interfaces[1], nullptr),
      EFI_INVALID_PARAMETER);
  EXPECT_TRUE(HandleHas(handle, kGadget));
}

TEST_F(Protocols, OpeningByDriverIsExclusiveToOneAgent) {
  Handle controller = nullptr, driver = nullptr, other = nullptr;
  ASSERT_EQ(gBoot->InstallProtocolInterface(&controller, &kWidget, InterfaceType::Native, &interfaces[0]), EFI_SUCCESS);
  ASSERT_EQ(gBoot->InstallProtocolInterface(&driver, &kGadget, InterfaceType::Native, &interfaces[1]), EFI_SUCCESS);
  ASSERT_EQ(gBoot->InstallProtocolInterface(&other, &kGadget, InterfaceType::Native, &interfaces[2]), EFI_SUCCESS);

  void* interface = nullptr;
  EXPECT_EQ(gBoot->OpenProtocol(controller, &kWidget, nullptr, driver, controller, kOpenTestProtocol), EFI_SUCCESS);
  EXPECT_EQ(gBoot->OpenProtocol(controller, &kGadget, nullptr, driver, controller, kOpenTestProtocol), EFI_UNSUPPORTED);
  EXPECT_EQ(gBoot->OpenProtocol(controller, &kWidget, &interface, driver, controller, kOpenByDriver), EFI_SUCCESS);
  EXPECT_EQ(interface, &interfaces[0]);
  EXPECT_EQ(gBoot->OpenProtocol(controller, &kWidget, &interface, driver, controller, kOpenByDriver),
            EFI_ALREADY_STARTED);
  EXPECT_EQ(gBoot->OpenProtocol(controller, &kWidget, &interface, other, controller, kOpenByDriver), EFI_ACCESS_DENIED);
  EXPECT_EQ(gBoot->UninstallProtocolInterface(controller, &kWidget, &interfaces[0]), EFI_ACCESS_DENIED);

  EXPECT_EQ(gBoot->CloseProtocol(controller, &kWidget, driver, controller), EFI_SUCCESS);
  EXPECT_EQ(gBoot->CloseProtocol(controller, &kWidget, driver, controller), EFI_NOT_FOUND);
  EXPECT_EQ(gBoot->OpenProtocol(controller, &kWidget, &interface, other, controller, kOpenByDriver), EFI_SUCCESS);
}

TEST_F(Protocols, LocateDevicePathFindsTheLongestWholeNodePrefix) {
  const OwnedDevicePath disk = OwnedDevicePath().Append(path_node::kPci, std::vector<uint8_t>{1, 2});
  const OwnedDevicePath partition = OwnedDevicePath(disk).Append(path_node::kHardDrive, std::vector<uint8_t>(38, 7));
  Handle diskHandle = nullptr, partitionHandle = nullptr;
  ASSERT_EQ(gBoot->InstallProtocolInterface(&diskHandle, &DevicePath::kGuid, InterfaceType::Native,
                                            const_cast<DevicePath*>(disk.get())),
            EFI_SUCCESS);
  ASSERT_EQ(gBoot->InstallProtocolInterface(&partitionHandle, &DevicePath::kGuid, InterfaceType::Native,
                                            const_cast<DevicePath*>(partition.get())),
            EFI_SUCCESS);

  const OwnedDevicePath file = FileDevicePath(partitionHandle, u"\\EFI\\BOOT\\BOOTX64.EFI");
  const DevicePath* rest = file.get();
  Handle found = nullptr;
  ASSERT_EQ(gBoot->LocateDevicePath(&DevicePath::kGuid, &rest, &found), EFI_SUCCESS);
  EXPECT_EQ(found, partitionHandle);
  EXPECT_EQ(OwnedDevicePath::CopyOf(rest), FileDevicePath(nullptr, u"\\EFI\\BOOT\\BOOTX64.EFI"));

  const OwnedDevicePath elsewhere = OwnedDevicePath().Append(path_node::kPci, std::vector<uint8_t>{1, 3});
  rest = elsewhere.get();
  EXPECT_EQ(gBoot->LocateDevicePath(&DevicePath::kGuid, &rest, &found), EFI_NOT_FOUND);
}

}  // namespace
