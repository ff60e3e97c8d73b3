#include "pages/exit/exit_commit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/host_firmware.h"

namespace {

// Records the steps in the order the commit takes them.
class CommitSteps final : public ExitCommitNeeds {
 public:
  bool FromBriskPage() override { return brisk; }
  void BriskChoicesApply() override { steps.push_back("brisk"); }
  std::optional<Bytes> PinboardRecords() override {
    if (!pinboard) return std::nullopt;
    return Bytes(*pinboard);
  }
  void FrontPageOrderSave() override { steps.push_back("front page"); }
  Status SaveChangesGraphical() override {
    steps.push_back(kBiosEventLog.Exists() ? "save after the log" : "save");
    return saved;
  }
  void SaveFailedNotice(Status) override { steps.push_back("notice"); }
  void QuitAndReset() override { steps.push_back("reset"); }

  bool brisk = false;
  std::optional<std::vector<uint8_t>> pinboard;
  Status saved = EFI_SUCCESS;
  std::vector<std::string> steps;
};

class ExitCommitTest : public testing::Test {
 protected:
  ExitCommitTest() {
    const std::vector<String> lines = {u"Boot Logo [Enabled]->[Disabled]"};
    log_.Rebuild(lines, Time{.year = 2026, .month = 1, .day = 2});
  }
  HostFirmware firmware_;
  ChangeLogText log_;
  CommitSteps needs_;
};

TEST_F(ExitCommitTest, AGoodSaveStoresTheLogAndTheListsThenResets) {
  needs_.brisk = true;
  needs_.pinboard = std::vector<uint8_t>{1, 0, 2, 0, 3, 0};
  EXPECT_EQ(GuiExitCommit(log_, needs_), EFI_SUCCESS);
  EXPECT_EQ(needs_.steps, (std::vector<std::string>{"brisk", "front page", "save", "reset"}));
  // The time stamp and the one line, each with its NUL.
  EXPECT_EQ(kBiosEventLog.Read()->size(), 2u * 22 + 2u * 32);
  EXPECT_EQ(kPinList.Read()->size(), 6u);
  EXPECT_FALSE(log_.pending());
}

TEST_F(ExitCommitTest, AnEmptyPinboardDeletesItsList) {
  const uint8_t old[] = {1, 0, 2, 0, 3, 0};
  ASSERT_EQ(kPinList.Write(kVariableNvBootRuntime, old), EFI_SUCCESS);
  needs_.pinboard = std::vector<uint8_t>{};
  EXPECT_EQ(GuiExitCommit(log_, needs_), EFI_SUCCESS);
  EXPECT_FALSE(kPinList.Exists());
}

TEST_F(ExitCommitTest, ARefusedOrFailedSaveKeepsSetupOpenAndStoresNoLog) {
  const struct {
    Status saved;
    std::vector<std::string> steps;
  } cases[] = {
      // The no-submit-if has already said why.
      {EFI_ABORTED, {"front page", "save"}},
      {EFI_OUT_OF_RESOURCES, {"front page", "save", "notice"}},
  };
  for (const auto& failure : cases) {
    needs_.steps.clear();
    needs_.saved = failure.saved;
    EXPECT_EQ(GuiExitCommit(log_, needs_), failure.saved);
    EXPECT_EQ(needs_.steps, failure.steps);
    EXPECT_FALSE(kBiosEventLog.Exists());
    EXPECT_TRUE(log_.pending());
  }
  // The user mends the cause and saves again: the same log goes in then.
  needs_.steps.clear();
  needs_.saved = EFI_SUCCESS;
  EXPECT_EQ(GuiExitCommit(log_, needs_), EFI_SUCCESS);
  EXPECT_EQ(needs_.steps.back(), "reset");
  EXPECT_TRUE(kBiosEventLog.Exists());
}

}  // namespace
