// Injected faults: counting, subjects, and that a refused call is not a counted one; and calls made at a task
// priority at which UEFI forbids them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/host_firmware.h"
#include "uefi/event.h"
#include "uefi/simple_text_output.h"
#include "uefi/variable.h"

namespace {

constexpr Guid kVendor = "0C3E5A71-94B2-4D6F-8A13-57E9F20B6C48"_guid;

class Faults : public testing::Test {
 protected:
  // Frees the memory at once, as only the status matters. The size doubles as the subject by which
  // a fault can pick out a call.
  Status Allocate(size_t size) {
    void* memory = nullptr;
    const Status status = gBoot->AllocatePool(MemoryType::BootServicesData, size, &memory);
    if (Succeeded(status)) gBoot->FreePool(memory);
    return status;
  }

  HostFirmware firmware;
};

TEST_F(Faults, TheNthMatchingCallFailsOnceAndOthersGoOn) {
  // Each fault keeps its own count. The calls ask for 16, 777, 777 and 16 bytes, so the second
  // call is number 2 for this fault and number 1 for the next. Both are then used up.
  firmware.faults().FailNth("AllocatePool", 2, EFI_OUT_OF_RESOURCES);
  firmware.faults().FailNth("AllocatePool", 1, EFI_OUT_OF_RESOURCES, u"777");
  EXPECT_EQ(Allocate(16), EFI_SUCCESS);
  EXPECT_EQ(Allocate(777), EFI_OUT_OF_RESOURCES);  // The second call, and the first of its size: both hit it.
  EXPECT_EQ(Allocate(777), EFI_SUCCESS);
  EXPECT_EQ(Allocate(16), EFI_SUCCESS);

  void* memory = nullptr;
  firmware.faults().FailNth("AllocatePool", 1, EFI_OUT_OF_RESOURCES);
  // Had this refused call been counted, it would have used up the fault, and Allocate(8) would
  // succeed.
  EXPECT_EQ(gBoot->AllocatePool(MemoryType::Conventional, 8, &memory), EFI_INVALID_PARAMETER);  // Not counted.
  EXPECT_EQ(Allocate(8), EFI_OUT_OF_RESOURCES);
}

TEST_F(Faults, EveryCallAboutTheSubjectFailsUntilCleared) {
  const Variable setup{u"Setup", kVendor}, other{u"Other", kVendor};
  const uint8_t data[] = {1};
  firmware.faults().FailAll("SetVariable", EFI_DEVICE_ERROR, u"Setup");
  firmware.faults().FailAll("GetVariable", EFI_DEVICE_ERROR);
  for (int attempt = 0; attempt < 3; ++attempt) EXPECT_EQ(setup.Write(kVariableNvBoot, data), EFI_DEVICE_ERROR);
  EXPECT_EQ(other.Write(kVariableNvBoot, data), EFI_SUCCESS);
  EXPECT_EQ(other.Read().status(), EFI_DEVICE_ERROR);
  // Looks into the store directly, since GetVariable is set to fail. The three failed writes left
  // nothing behind.
  EXPECT_FALSE(firmware.variables().Find(u"Setup", kVendor));

  firmware.faults().Clear();
  EXPECT_EQ(setup.Write(kVariableNvBoot, data), EFI_SUCCESS);
  EXPECT_EQ(other.Read()->size(), 1u);
}

TEST_F(Faults, ServicesAboveTheirTaskPriorityAreMisuse) {
  const Variable setup{u"Setup", kVendor};
  // The misuse is reported as a test failure, which this macro catches and matches by its text.
  // The inner braces drop the raised level before the next statement runs.
  EXPECT_NONFATAL_FAILURE(
      {
        TplGuard raised(Tpl::Notify);
        (void)setup.Read();
      },
      "GetVariable above its highest task priority");
  EXPECT_NONFATAL_FAILURE(
      {
        TplGuard raised(Tpl::HighLevel);
        SimpleTextOutputProtocol* out = firmware.system().conOut;
        out->OutputString(out, u"x");
      },
      "OutputString above its highest task priority");
  // At Callback level the read is allowed, so it gets as far as looking and finds that nothing was
  // written.
  TplGuard allowed(Tpl::Callback);
  EXPECT_EQ(setup.Read().status(), EFI_NOT_FOUND);
}

}  // namespace
