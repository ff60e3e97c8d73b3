// Drawing straight onto Graphics Output: placements, clipping, the drawn area and its BMP, mode choice, capture and
// restore, and the progress bar.
#include "forms/screen/gop_screen.h"

#include <gtest/gtest.h>

#include <tuple>

#include "gui/images/blt_decoders.h"
#include "tests/host/forms/screen/bmp_fixture.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_graphics.h"
#include "uefi/bytes.h"

namespace {

constexpr BltPixel kCyan{.blue = 0xFE, .green = 0xEC, .red = 0x1C};
constexpr BltPixel kBlack{};

// A BMP file of `width` x `height` pixels of one colour.
std::vector<uint8_t> BmpOf(uint32_t width, uint32_t height, BltPixel colour) {
  return bmp_fixture::BmpFile(width, height, [colour](uint32_t, uint32_t) { return colour; });
}

class FakeNeeds : public GopScreenNeeds {
 public:
  GraphicsOutputProtocol* GopLocate() override { return gop; }
  ConsoleControlProtocol* ConsoleControl() override { return nullptr; }
  bool TextScreenReady() override { return textScreen; }
  void ScreenReinitialize() override { ++reinitialised; }
  void BgrtMarkNotDisplayed() override { ++bgrtMarked; }

  GraphicsOutputProtocol* gop = nullptr;
  bool textScreen = false;
  int reinitialised = 0;
  int bgrtMarked = 0;
};

class GopScreenTest : public testing::Test {
 protected:
  explicit GopScreenTest(std::span<const HostGraphics::Resolution> modes = HostGraphics::kMachineModes)
      : display_(modes) {
    needs_.gop = &display_.protocol();
  }

  // The bounding box of the pixels that are not black.
  ScreenRect Painted() const {
    int64_t left = INT64_MAX, top = INT64_MAX, right = -1, bottom = -1;
    for (uint32_t y = 0; y < display_.height(); ++y) {
      for (uint32_t x = 0; x < display_.width(); ++x) {
        if (display_.At(x, y) == kBlack) continue;
        left = std::min<int64_t>(left, x), top = std::min<int64_t>(top, y);
        right = std::max<int64_t>(right, x), bottom = std::max<int64_t>(bottom, y);
      }
    }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
  }

  HostFirmware firmware_;
  HostGraphics display_;
  FakeNeeds needs_;
  ImageBltDecoders decoders_;
  GopScreen screen_{needs_, decoders_};
};

TEST_F(GopScreenTest, PlacementsPutImagesWhereTheTableSays) {
  struct Case {
    Placement placement;
    int64_t x, y;
    ScreenRect expected;
  };
  const Case cases[] = {
      {Placement::Centre, 0, 0, {412, 243, 200, 100}},  // small: centred at 38.2 % of the height
      {Placement::RightBottom, 10, 10, {814, 658, 200, 100}}, {Placement::CentreTop, 0, 20, {412, 20, 200, 100}},
      {Placement::CentreBottom, 0, 60, {412, 608, 200, 100}}, {Placement::LeftCentre, 5, 0, {5, 334, 200, 100}},
      {Placement::RightTop, 3, 4, {821, 4, 200, 100}},        {static_cast<Placement>(42), 7, 9, {7, 9, 200, 100}},
  };
  for (const Case& c : cases) {
    screen_.GopFill(0, 0, 1024, 768, kBlack);
    uint64_t width = 0, height = 0;
    ASSERT_EQ(screen_.GopDrawImage(BmpOf(200, 100, kCyan), c.placement, c.x, c.y, false, width, height), EFI_SUCCESS);
    EXPECT_EQ(width, 200u);
    EXPECT_EQ(height, 100u);
    const ScreenRect painted = Painted();
    EXPECT_EQ(painted.x, c.expected.x) << static_cast<int>(c.placement);
    EXPECT_EQ(painted.y, c.expected.y) << static_cast<int>(c.placement);
    EXPECT_EQ(painted.width, c.expected.width) << static_cast<int>(c.placement);
  }
  // A large image is centred on the screen itself.
  screen_.GopFill(0, 0, 1024, 768, kBlack);
  uint64_t width = 0, height = 0;
  screen_.state().logoNativeMode = false;
  ASSERT_EQ(screen_.GopDrawImage(BmpOf(600, 500, kCyan), Placement::Centre, 0, 0, false, width, height), EFI_SUCCESS);
  EXPECT_EQ(Painted().y, (768 - 500) / 2);
}

TEST_F(GopScreenTest, ImagesThatDoNotFitOrDecodeAreNotDrawn) {
  uint64_t width = 0, height = 0;
  screen_.state().logoNativeMode = false;
  EXPECT_EQ(screen_.GopDrawImage(BmpOf(2000, 10, kCyan), Placement::Centre, 0, 0, false, width, height), EFI_SUCCESS);
  EXPECT_EQ(width, 2000u);
  EXPECT_EQ(Painted().width, 0);

  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0};
  EXPECT_EQ(screen_.GopDrawImage(jpeg, Placement::Centre, 0, 0, false, width, height), EFI_UNSUPPORTED);
  const std::vector<uint8_t> other = {'G', 'I', 'F', '8'};
  EXPECT_EQ(screen_.GopDrawImage(other, Placement::Centre, 0, 0, false, width, height), EFI_UNSUPPORTED);
  EXPECT_EQ(width, 0u);
  std::vector<uint8_t> shortFile = BmpOf(20, 20, kCyan);
  shortFile.resize(kBmpHeaderSize + 30);
  EXPECT_EQ(screen_.GopDrawImage(shortFile, Placement::Centre, 0, 0, false, width, height), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Painted().width, 0);

  needs_.gop = nullptr;
  EXPECT_EQ(screen_.GopDrawImage(BmpOf(2, 2, kCyan), Placement::Centre, 0, 0, false, width, height), EFI_UNSUPPORTED);
}

TEST_F(GopScreenTest, AnImageTooLargeSwitchesToTheClosestModeWhenAllowed) {
  uint64_t width = 0, height = 0;
  screen_.state().logoNativeMode = false;
  ASSERT_EQ(screen_.GopDrawImage(BmpOf(1280, 1000, kCyan), Placement::Centre, 0, 0, true, width, height), EFI_SUCCESS);
  EXPECT_EQ(display_.width(), 1280u);
  EXPECT_EQ(display_.height(), 1024u);
  EXPECT_EQ(screen_.state().postWidth, 1280u);
  EXPECT_EQ(Painted().height, 1000);
}

TEST_F(GopScreenTest, WhileTheLogoIsDrawnImagesAreFittedIntoFortyPercent) {
  PostDrawState& state = screen_.state();
  state.logoNativeMode = true;
  state.logoDrawing = 1;
  uint64_t width = 0, height = 0;
  // 100 x 100 into a box of 409 x 307: the height limits, and the image is centred at 38.2 % of the screen.
  ASSERT_EQ(screen_.GopDrawImage(BmpOf(100, 100, kCyan), Placement::CentreTop, 0, 0, true, width, height), EFI_SUCCESS);
  const ScreenRect painted = Painted();
  EXPECT_EQ(painted.width, 768 * 4 * 100 / 10 / 100);
  EXPECT_EQ(painted.height, 307);
  EXPECT_EQ(painted.y, 768 * 382 / 1000 - 307 / 2);
  EXPECT_EQ(display_.width(), 1024u);  // never a mode change for the logo in this mode
  EXPECT_EQ(state.logoDrawing, 2u);
  ScreenRect drawn;
  screen_.GopDrawnRect(drawn, false);
  EXPECT_EQ(drawn.x, painted.x);
  EXPECT_EQ(drawn.y, painted.y);
  EXPECT_EQ(drawn.width, painted.width);
  EXPECT_EQ(drawn.height, painted.height);
}

TEST_F(GopScreenTest, DrawBltClipsToTheScreenAndToItsBuffer) {
  std::vector<BltPixel> buffer(40 * 30, kCyan);
  // Hanging over the left and top edges: only the visible part is drawn, from inside the buffer.
  screen_.GopDrawBlt(buffer, Placement::Absolute, 40, 30, -10, -5, 40);
  ScreenRect painted = Painted();
  EXPECT_EQ(painted.x, 0);
  EXPECT_EQ(painted.width, 30);
  EXPECT_EQ(painted.height, 25);

  // Over the right and bottom edges.
  screen_.GopDrawBlt(buffer, Placement::Absolute, 40, 30, 1000, 750, 40);
  EXPECT_EQ(display_.At(1023, 767), kCyan);

  // Sizes that claim more rows and columns than the buffer holds read only what it has.
  std::vector<BltPixel> small(10 * 4, kCyan);
  screen_.GopDrawBlt(small, Placement::Absolute, 300, 300, 500, 500, 10);
  EXPECT_EQ(display_.At(509, 503), kCyan);
  EXPECT_EQ(display_.At(500, 504), kBlack);
  EXPECT_EQ(display_.At(510, 500), kBlack);

  screen_.GopFill(0, 0, 1024, 768, kBlack);
  // The override's source origin and size lie outside the buffer: nothing is read past it.
  screen_.state().flags = {.keepImages = true, .x = 8, .y = 3, .width = 500, .height = 500};
  screen_.GopDrawBlt(small, Placement::Absolute, 10, 4, 0, 0, 10);
  EXPECT_EQ(display_.At(8, 3), kCyan);
  EXPECT_EQ(display_.At(10, 3), kBlack);
  screen_.state().flags = {};

  // Zero and negative sizes, and no screen, draw nothing.
  const Screenshot before = display_.Capture();
  screen_.GopDrawBlt(small, Placement::Absolute, 0, 4, 600, 600, 10);
  screen_.GopDrawBlt(small, Placement::Absolute, 10, 4, 600, 600, 0);
  screen_.GopDrawBlt({}, Placement::Centre, 10, 4, 0, 0, 10);
  screen_.GopDrawBlt(small, Placement::Absolute, 10, 4, 2000, 600, 10);
  needs_.gop = nullptr;
  screen_.GopDrawBlt(small, Placement::Absolute, 10, 4, 600, 600, 10);
  EXPECT_EQ(display_.Capture(), before);
}

TEST_F(GopScreenTest, TheDrawnAreaBecomesABottomUpBmp) {
  screen_.state().logoDrawing = 1;
  std::vector<BltPixel> buffer(5 * 3, kCyan);
  buffer[0] = {.blue = 1, .green = 2, .red = 3};  // top-left
  screen_.GopDrawBlt(buffer, Placement::Absolute, 5, 3, 100, 200, 5);
  screen_.GopDrawBlt(buffer, Placement::Absolute, 1, 1, 103, 201, 5);
  ScreenRect drawn;
  screen_.GopDrawnRect(drawn, false);
  EXPECT_EQ(drawn.x, 100);
  EXPECT_EQ(drawn.y, 200);
  EXPECT_EQ(drawn.width, 5);
  EXPECT_EQ(drawn.height, 3);

  // A rectangle added after the drawing has ended extends the area rather than replacing it.
  screen_.state().logoDrawing = 0;
  ScreenRect added{.x = 90, .y = 202, .width = 4, .height = 4};
  screen_.GopDrawnRect(added, true);
  EXPECT_EQ(screen_.state().logoDrawing, 1u);
  screen_.GopDrawnRect(drawn, false);
  EXPECT_EQ(std::tie(drawn.x, drawn.y, drawn.width, drawn.height), std::make_tuple(90, 200, 15, 6));
  screen_.state().logoDrawing = 1;
  screen_.GopDrawBlt(buffer, Placement::Absolute, 5, 3, 100, 200, 5);

  Result<PoolBuffer> bmp = screen_.GopScreenToBmp();
  ASSERT_TRUE(bmp);
  EXPECT_GE(bmp->size(), size_t{4} * 1024 * 1024);
  EXPECT_EQ(ReadAt<uint32_t>(*bmp, 34).ValueOr(0), 18u * 3);
  EXPECT_EQ(ReadAt<uint32_t>(*bmp, 2).ValueOr(0), 18u * 3 + 54);
  EXPECT_EQ(ReadAt<uint32_t>(*bmp, 18).ValueOr(0), 5u);
  EXPECT_EQ(ReadAt<uint16_t>(*bmp, 28).ValueOr(0), 24u);
  // Rows are 16 bytes; the top row comes last, its first pixel as blue, green, red.
  const size_t topRow = 54 + 2 * 16;
  EXPECT_EQ((*bmp)[topRow], 1);
  EXPECT_EQ((*bmp)[topRow + 2], 3);
  EXPECT_EQ((*bmp)[54], kCyan.blue);
  EXPECT_EQ((*bmp)[54 + 15], 0);  // padding

  // Decoding it gives the picture back.
  Result<BltImage> back = decoders_.ImageBmpToBlt(Bytes(*bmp).first(54 + 3 * 16));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->At(0, 0), (BltPixel{.blue = 1, .green = 2, .red = 3}));
  EXPECT_EQ(back->At(4, 2), kCyan);

  needs_.gop = nullptr;
  EXPECT_FALSE(screen_.GopScreenToBmp());
}

TEST_F(GopScreenTest, CaptureNeedsTheLogoScreenAndRestoreDrawsItBack) {
  EXPECT_FALSE(screen_.GopCaptureScreen());
  screen_.state().logoShown = true;
  screen_.GopFill(10, 10, 20, 20, kCyan);
  Result<BltImage> capture = screen_.GopCaptureScreen();
  ASSERT_TRUE(capture);
  EXPECT_EQ(capture->width, 1024u);
  const Screenshot before = display_.Capture();
  screen_.GopFill(0, 0, 1024, 768, kBlack);
  screen_.GopRestoreScreen(*std::move(capture));
  EXPECT_EQ(display_.Capture(), before);
  EXPECT_EQ(needs_.reinitialised, 0);

  // Without the logo screen, the text screen comes back and the logo is no longer displayed.
  screen_.state().logoShown = false;
  needs_.textScreen = true;
  screen_.GopRestoreScreen({});
  EXPECT_EQ(needs_.reinitialised, 1);
  EXPECT_EQ(needs_.bgrtMarked, 1);
}

TEST_F(GopScreenTest, TheProgressBarFillsStepByStepInsideItsFrame) {
  ProgressBar& bar = screen_.progressBar();
  const BltPixel grey{.blue = 40, .green = 40, .red = 40}, white{.blue = 255, .green = 255, .red = 255};
  bar = {.x = 100,
         .y = 700,
         .width = 100,
         .height = 10,
         .background = grey,
         .frame = white,
         .fill = kCyan,
         .step = 30,
         .initialised = true};
  screen_.GopProgressBarStep();
  EXPECT_EQ(display_.At(100, 700), white);
  EXPECT_EQ(display_.At(110, 705), kCyan);
  EXPECT_EQ(display_.At(129, 705), kCyan);
  EXPECT_EQ(display_.At(130, 705), grey);
  for (int i = 0; i < 3; ++i) screen_.GopProgressBarStep();
  // The third step filled 90; the fourth, at 120, would pass the bar's end and draws nothing.
  EXPECT_EQ(display_.At(189, 705), kCyan);
  EXPECT_EQ(display_.At(190, 705), grey);
}

constexpr HostGraphics::Resolution kThreeModes[] = {{800, 600}, {1024, 768}, {1280, 1024}};
constexpr HostGraphics::Resolution kTiedModes[] = {{1000, 700}, {1100, 800}, {640, 480}};

class ClosestMode : public GopScreenTest {
 protected:
  explicit ClosestMode(std::span<const HostGraphics::Resolution> modes) : GopScreenTest(modes) {}
};
class ThreeModes : public ClosestMode {
 protected:
  ThreeModes() : ClosestMode(kThreeModes) {}
};
class TiedModes : public ClosestMode {
 protected:
  TiedModes() : ClosestMode(kTiedModes) {}
};

TEST_F(ThreeModes, TheNearestModeByTheSumOfDifferencesIsSet) {
  uint64_t width = 1152, height = 864;  // distances 616, 224, 288
  screen_.GopSetClosestMode(width, height);
  EXPECT_EQ(display_.width(), 1024u);
  EXPECT_EQ(width, 1024u);
  EXPECT_EQ(height, 768u);
}

TEST_F(TiedModes, OfEqualDistancesTheLaterModeWins) {
  uint64_t width = 1050, height = 750;
  screen_.GopSetClosestMode(width, height);
  EXPECT_EQ(display_.width(), 1100u);
}

}  // namespace
