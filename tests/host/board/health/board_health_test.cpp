/*
 * Starts the board's fan health driver in the host firmware and checks it from both sides. The
 * first test calls its driver-health protocol directly: the controller asks for configuration
 * until a fan profile variable is stored, then reports healthy. The second puts the setup's
 * driver-health pages over the same driver, from listing it to repairing its controller. HiiNeeds
 * stands between the pages and the host, fetching real package strings and recording message
 * boxes.
 */
#include "board/health/board_health.h"

#include <gtest/gtest.h>

#include "forms/health/driver_health.h"
#include "tests/support/hii/host_hii.h"
#include "uefi/hii_string.h"
#include "uefi/pool.h"
#include "uefi/system_table.h"

namespace {

// The driver-health pages' needs, answered from the host's HII String service.
class HiiNeeds : public DriverHealthNeeds {
 public:
  std::vector<String> shown;

  bool PostManagerPresent() override { return true; }
  Result<uint8_t> PostMsgBox(StringView, StringView message, HealthBoxType) override {
    // The box is only recorded and answered at once with 0, so a repair runs through without
    // waiting for a user.
    shown.emplace_back(message);
    return uint8_t{0};
  }
  Result<String> HiiString(HiiHandle package, StringId id) override {
    auto* strings = LocateProtocol<HiiStringProtocol>();
    char16_t text[256] = {};
    // The size passed to GetString is in bytes, not characters. A string that doesn't fit makes
    // the call fail, and TRY hands that error to the caller.
    size_t size = sizeof(text);
    TRY(strings->GetString(strings, "en-US", package, id, text, &size, nullptr));
    return String(text);
  }
  Result<String> EngineString(StringId) override { return String(u"Driver Health"); }
};

class BoardHealthTest : public testing::Test {
 protected:
  HostFirmware firmware_;
  HostHii& hii_ = HostHii::Of(firmware_);
  // Declared last, so the HII host is up before the driver starts and outlives it.
  std::unique_ptr<BoardHealth> board_ = *BoardHealth::Start();
};

TEST_F(BoardHealthTest, TheFanControllerWaitsForItsProfileWithAMessageAndAForm) {
  auto* health = ProtocolOn<DriverHealthProtocol>(board_->driver());
  ASSERT_TRUE(health);
  DriverHealthStatus status{};
  PoolPtr<DriverHealthHiiMessage> messages;
  HiiHandle form = nullptr;
  EXPECT_EQ(health->GetHealthStatus(health, board_->controller(), nullptr, &status, Out(messages), &form), EFI_SUCCESS);
  EXPECT_EQ(status, DriverHealthStatus::ConfigurationRequired);
  EXPECT_EQ(form, board_->form());
  ASSERT_TRUE(messages);
  EXPECT_EQ(messages.get()[0].hiiHandle, board_->form());
  // An entry with a null handle ends the message list, so exactly one message is expected.
  EXPECT_EQ(messages.get()[1].hiiHandle, nullptr);
  // The driver's own handle is not a controller that it manages. The message and form outputs are
  // optional and may be null.
  EXPECT_EQ(health->GetHealthStatus(health, board_->driver(), nullptr, &status, nullptr, nullptr), EFI_UNSUPPORTED);

  // Once the form has stored a profile the controller is healthy and asks for nothing.
  const uint8_t balanced = 1;
  ASSERT_EQ(kFanProfileVariable.WriteAs(kVariableNvBoot, balanced), EFI_SUCCESS);
  // The same messages and form are passed again with their old values, so the null checks below
  // prove that a healthy answer clears both.
  EXPECT_EQ(health->GetHealthStatus(health, board_->controller(), nullptr, &status, Out(messages), &form), EFI_SUCCESS);
  EXPECT_EQ(status, DriverHealthStatus::Healthy);
  EXPECT_FALSE(messages);
  EXPECT_EQ(form, nullptr);
}

TEST_F(BoardHealthTest, TheSetupsPagesShowTheDriverAndOpenItsForm) {
  SetupData setup;
  setup.pages = {{.index = 0}, {.hii = board_->form(), .index = 1}};
  // The form's page starts marked as off the top level, and the repair must clear that mark as
  // well as point the item at page 1.
  setup.pages[1].flags.offTopLevel = true;
  HiiNeeds needs;
  DriverHealth pages(setup, needs);

  EXPECT_EQ(pages.DrvHealthEnumerate(0), u"Kestrelon Fan Control Driver     Configuration Required");
  ASSERT_EQ(pages.DrvHealthSetCtrlCount(0), EFI_SUCCESS);
  ASSERT_EQ(pages.nodes().size(), 1u);
  EXPECT_EQ(pages.DrvHealthListControllers(0), u"Kestrelon Fan Controller     Configuration Required");

  Control item{.page = 0};
  pages.DrvHealthRepair(item, 0);
  EXPECT_EQ(item.destinationPage, 1);
  EXPECT_FALSE(setup.pages[1].flags.offTopLevel);
  EXPECT_EQ(needs.shown,
            (std::vector<String>{u"The fan controller has no cooling profile yet. Choose one and save.\n"}));
}

}  // namespace
