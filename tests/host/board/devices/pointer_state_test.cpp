// The tablet's reports become screen positions and one button code at a time.
#include "board/devices/pointer_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TabletReport, ReadsButtonsAxesAndTheOptionalWheel) {
  const uint8_t full[] = {0x05, 0x34, 0x12, 0xFF, 0x7F, 0xFE};
  const auto report = TabletReportParse(full);
  ASSERT_TRUE(report);
  EXPECT_TRUE(report->left);
  EXPECT_FALSE(report->right);
  EXPECT_TRUE(report->middle);
  EXPECT_EQ(report->x, 0x1234);
  EXPECT_EQ(report->y, 0x7FFF);
  EXPECT_EQ(report->wheel, -2);

  const uint8_t noWheel[] = {0x02, 0x00, 0x80, 0x00, 0x00};
  const auto clamped = TabletReportParse(noWheel);
  ASSERT_TRUE(clamped);
  EXPECT_TRUE(clamped->right);
  EXPECT_EQ(clamped->x, kTabletMaximum);  // Beyond the range is its edge.
  EXPECT_EQ(clamped->wheel, 0);

  const uint8_t tooShort[] = {0x01, 0x00, 0x10, 0x00};
  EXPECT_EQ(TabletReportParse(tooShort).status(), EFI_BAD_BUFFER_SIZE);
  EXPECT_EQ(TabletReportParse({}).status(), EFI_BAD_BUFFER_SIZE);
}

TEST(TabletScale, MapsTheWholeRangeOntoThePixelsOfTheArea) {
  EXPECT_EQ(TabletScale(0, 0, 1024), 0);
  EXPECT_EQ(TabletScale(kTabletMaximum, 0, 1024), 1023);
  EXPECT_EQ(TabletScale(0x4000, 0, 1024), 512);
  EXPECT_EQ(TabletScale(kTabletMaximum, 0, 768), 767);
  EXPECT_EQ(TabletScale(kTabletMaximum, 100, 1), 100);
  EXPECT_EQ(TabletScale(0x1234, 50, 0), 50);
}

TEST(TabletScale, GivesBackThePixelWhoseNearestCoordinateWasSent) {
  for (uint32_t extent : {1024u, 768u, 800u}) {
    for (uint32_t pixel = 0; pixel < extent; ++pixel) {
      const auto coordinate =
          static_cast<uint16_t>((pixel * uint64_t{kTabletMaximum} + (extent - 1) / 2) / (extent - 1));
      ASSERT_EQ(TabletScale(coordinate, 0, extent), static_cast<int32_t>(pixel)) << pixel << " of " << extent;
    }
  }
}

class PointerStateTest : public ::testing::Test {
 protected:
  void SetUp() override { state.SetArea({0, 0, 1024, 768}); }

  void Report(bool left, uint16_t x, uint16_t y, int8_t wheel = 0, bool right = false) {
    state.OnReport({.left = left, .right = right, .x = x, .y = y, .wheel = wheel});
  }

  std::vector<PointerButtonCode> Codes(int count) {
    std::vector<PointerButtonCode> codes;
    for (int i = 0; i < count; ++i) codes.push_back(state.NextCode());
    return codes;
  }

  PointerState state;
};

TEST_F(PointerStateTest, ShowsAReportOnlyAfterSync) {
  Report(true, kTabletMaximum, 0);
  EXPECT_EQ(state.position().x, 511);  // The centre, until the first sync.
  EXPECT_EQ(state.NextCode(), PointerButtonCode::None);
  EXPECT_TRUE(state.ButtonHeld());
  state.Sync();
  EXPECT_EQ(state.position().x, 1023);
  EXPECT_EQ(state.position().y, 0);
  EXPECT_EQ(state.NextCode(), PointerButtonCode::Left);
}

TEST_F(PointerStateTest, ReportsEachWheelStepAsAChangeBeforeTheButtons) {
  using enum PointerButtonCode;
  Report(true, 0, 0, 2);
  state.Sync();
  EXPECT_EQ(Codes(5), (std::vector{WheelUp, Left, WheelUp, Left, Left}));
  EXPECT_EQ(state.position().wheel, 2);

  Report(false, 0, 0, -1);
  state.Sync();
  EXPECT_EQ(Codes(2), (std::vector{WheelDown, None}));
  EXPECT_EQ(state.position().wheel, 1);

  Report(false, 0, 0, 0, true);
  state.Sync();
  EXPECT_EQ(state.NextCode(), Right);
}

TEST_F(PointerStateTest, APressAndItsReleaseBetweenTwoReadsAreShownOneAfterTheOther) {
  // The reports that come while the caller draws a frame: a move, a click where it ended, a move on.
  Report(false, 0x2000, 0x2000);
  Report(true, 0x4000, 0x4000);
  Report(false, 0x4000, 0x4000);
  Report(false, kTabletMaximum, kTabletMaximum);
  state.Sync();
  EXPECT_EQ(state.NextCode(), PointerButtonCode::Left);
  EXPECT_EQ(state.position().x, 512) << "the press shows where it happened";
  state.Sync();
  EXPECT_EQ(state.NextCode(), PointerButtonCode::None);
  EXPECT_EQ(state.position().x, 512);
  state.Sync();
  EXPECT_EQ(state.position().x, 1023) << "then the newest report";
  EXPECT_FALSE(state.ButtonHeld());

  // Released while the device is taken off, nothing waits any more.
  Report(true, 0, 0);
  Report(false, 0, 0);
  state.ReleaseButtons();
  state.Sync();
  EXPECT_EQ(state.NextCode(), PointerButtonCode::None);
}

TEST_F(PointerStateTest, SuspendHideAndMaskKeepTheLastValues) {
  Report(false, 0x4000, 0x4000);
  state.Sync();
  const auto before = state.position();

  state.SetSuspended(true);
  Report(true, 0, 0, 1);
  state.Sync();
  EXPECT_EQ(state.position().x, before.x);
  EXPECT_EQ(state.NextCode(), PointerButtonCode::None);
  state.SetSuspended(false);

  state.SetHidden(true);
  Report(true, 0, 0);
  state.Sync();
  EXPECT_EQ(state.NextCode(), PointerButtonCode::None);
  state.SetHidden(false);

  state.SetReportMask(kPointerReportButtons);
  Report(true, 0, 0);
  state.Sync();
  EXPECT_EQ(state.position().x, before.x);
  EXPECT_EQ(state.NextCode(), PointerButtonCode::Left);

  state.SetReportMask(kPointerReportPosition);
  Report(false, 0, 0);
  state.Sync();
  EXPECT_EQ(state.position().x, 0);
  EXPECT_EQ(state.NextCode(), PointerButtonCode::Left);

  state.ReleaseButtons();
  EXPECT_FALSE(state.ButtonHeld());
  EXPECT_EQ(state.NextCode(), PointerButtonCode::None);
}

}  // namespace
