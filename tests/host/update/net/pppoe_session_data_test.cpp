#include "update/net/pppoe_session_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/host_firmware.h"
#include "uefi/system_table.h"

namespace {

constexpr MacAddress kClient = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};
constexpr MacAddress kServer = {0x52, 0x54, 0x00, 0xAC, 0x00, 0x01};
constexpr MacAddress kOtherServer = {0x52, 0x54, 0x00, 0xAC, 0x00, 0x02};

// A handle of the driver's own to install on, as its image handle is.
Handle OwnHandle(int& marker) {
  constexpr Guid kImageGuid = "0C3E51B2-7D4A-4F86-A1E9-2B5C7D8E9F01"_guid;
  Handle handle = nullptr;
  EXPECT_EQ(gBoot->InstallProtocolInterface(&handle, &kImageGuid, InterfaceType::Native, &marker), EFI_SUCCESS);
  return handle;
}

OrbaPppoeData* Published() {
  OrbaPppoeData* record = nullptr;
  if (Failed(gBoot->LocateProtocol(&OrbaPppoeData::kGuid, nullptr, reinterpret_cast<void**>(&record)))) return nullptr;
  return record;
}

TEST(PppoeSessionData, IsPublishedOnceAndRewrittenBySessionsAfter) {
  HostFirmware firmware;
  int marker = 0;
  const Handle image = OwnHandle(marker);
  PppoeWithdrawSessionData();  // none yet: nothing to clear
  ASSERT_EQ(Published(), nullptr);
  ASSERT_EQ(PppoePublishSessionData(image, kClient, kServer, 0x2A01), EFI_SUCCESS);
  OrbaPppoeData* record = Published();
  ASSERT_NE(record, nullptr);
  const uint8_t expected[sizeof(OrbaPppoeData)] = {1,    0x52, 0x54, 0x00, 0x12, 0x34, 0x56, 0x52, 0x54, 0x00, 0xAC,
                                                   0x00, 0x01, 0x00, 0x64, 0x88, 0x11, 0x00, 0x2A, 0x01, 0x21, 0x00};
  EXPECT_EQ(0, std::memcmp(record, expected, sizeof(expected)));

  PppoeWithdrawSessionData();
  EXPECT_EQ(record->valid, 0);
  ASSERT_EQ(PppoePublishSessionData(image, kClient, kOtherServer, 0x0102), EFI_SUCCESS);
  EXPECT_EQ(Published(), record);
  EXPECT_EQ(record->valid, 1);
  EXPECT_EQ(record->serverAddress[5], 0x02);
  EXPECT_EQ(record->sessionId[0], 0x01);
  EXPECT_EQ(record->sessionId[1], 0x02);
}

}  // namespace
