/*
 * Drives ScreenReinitialize over the host console with a fake that records what it is asked to do.
 * One test follows the whole path, from console mode to image, messages and hook; the other stops
 * early because the machine is already booting.
 */
#include "forms/text/screen_reinitialize.h"

#include "tests/host/forms/text/text_fixture.h"

namespace {

class FakeReinitNeeds : public ScreenReinitNeeds {
 public:
  ::PostState& PostState() override { return postState; }
  size_t TextScreenImageDraw(size_t x, size_t y) override {
    drawnAt = {x, y};
    return imageHeight;
  }
  void BgrtMarkNotDisplayed() override { ++logoGone; }
  void HookScreenReinitialized() override { ++hooked; }

  ::PostState postState = ::PostState::StartUp;
  size_t imageHeight = 0;
  std::pair<size_t, size_t> drawnAt{};
  int logoGone = 0;
  int hooked = 0;
};

class ScreenReinitializeTest : public TextFixture {
 protected:
  FakeReinitNeeds needs_;
};

TEST_F(ScreenReinitializeTest, SetsTheConsoleToTheGridAndPlacesMessagesBelowTheImage) {
  console().SetMode(3);  // 128 x 40: larger than the grid
  screen_.GopLocate();
  ASSERT_NE(screen_.gop(), nullptr);
  needs_.imageHeight = 40;  // three text rows
  screen_.postMessages().attribute = kTextAttributeNormal;
  screen_.ScreenPrintPostMessage(u"early message", true);

  ScreenReinitialize(screen_, needs_);
  EXPECT_EQ(console().columns(), 100u);
  EXPECT_EQ(console().rows(), 31u);
  EXPECT_EQ(needs_.postState, PostState::TextPostScreen);
  const GraphicsModeInformation& info = *screen_.gop()->mode->info;
  // The grid measures 100 * 8 = 800 by 31 * 19 = 589 pixels, and the image starts at the corner of
  // that grid centred on the screen.
  EXPECT_EQ(needs_.drawnAt.first, (info.horizontalResolution - 800) / 2);
  EXPECT_EQ(needs_.drawnAt.second, (info.verticalResolution - 31 * 19) / 2);
  EXPECT_EQ(console().Line(3), u"early message");
  EXPECT_EQ(needs_.logoGone, 1);
  EXPECT_EQ(needs_.hooked, 1);
}

TEST_F(ScreenReinitializeTest, StopsAfterTheClearWhenBooting) {
  needs_.postState = PostState::Booting;
  ScreenReinitialize(screen_, needs_);
  EXPECT_EQ(needs_.postState, PostState::Booting);
  EXPECT_EQ(needs_.logoGone, 1);
  EXPECT_EQ(needs_.hooked, 0);
}

}  // namespace
