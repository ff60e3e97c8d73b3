// Frames on the screen: the dirty-rectangle list, what each pass paints and composes, and what reaches the Graphics
// Output protocol (only what changed).
#include <gtest/gtest.h>

#include "gui/kit/blur.h"
#include "gui/kit/picture.h"
#include "gui/view/surface.h"
#include "gui/view/view_images.h"
#include "tests/host/gui/view/view_fixture.h"

namespace {

using view_fixture::PaintingControl;
using view_fixture::Rgb;
using view_fixture::ViewTest;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kCyan = 0xFF1CECFE;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

class RenderTest : public ViewTest {
 protected:
  RenderManager& renderer() { return RenderManager::Get(); }
  std::vector<RectF> Dirty() {
    auto rects = renderer().DirtyRects();
    return {rects.begin(), rects.end()};
  }
};

TEST_F(RenderTest, OverlappingAreasMergeIntoOneRectangle) {
  CView& a = Place(*root_, 10, 10, 20, 20);
  CView& b = Place(*root_, 25, 25, 20, 20);
  Frame();
  a.AddDirtyArea();
  b.AddDirtyArea();
  EXPECT_EQ(Dirty(), (std::vector<RectF>{{10, 10, 45, 45}}));
  EXPECT_TRUE(renderer().ComposePending());
}

TEST_F(RenderTest, AGrownRectangleSwallowsTheOnesItNowTouches) {
  Frame();
  renderer().AddDirtyArea({0, 0, 10, 10});
  renderer().AddDirtyArea({50, 0, 60, 10});
  renderer().AddDirtyArea({5, 5, 55, 8});
  EXPECT_EQ(Dirty(), (std::vector<RectF>{{0, 0, 60, 10}, {0, 0, 0, 0}}));
}

TEST_F(RenderTest, TheFortyFirstSeparateAreaTurnsTheListIntoTheWholeScreen) {
  Frame();
  for (int i = 0; i < 40; ++i) {
    const float x = static_cast<float>((i % 10) * 16);
    const float y = static_cast<float>((i / 10) * 30);
    renderer().AddDirtyArea({x, y, x + 4, y + 4});
  }
  EXPECT_EQ(Dirty().size(), 40u);
  renderer().AddDirtyArea({2, 115, 3, 116});
  EXPECT_EQ(Dirty(), (std::vector<RectF>{{0, 0, kScreenWidth, kScreenHeight}}));
}

TEST_F(RenderTest, ATurnedViewAddsTheHullOfItsTurnedBoundsAndItsShadow) {
  CView& view = Place(*root_, 40, 40, 20, 20);
  Frame();
  view.SetPivotX(10);
  view.SetPivotY(10);
  Frame();
  view.SetRotation(45);
  // The square turned about its centre reaches 10 * sqrt(2) from it: 35.85 .. 64.14, truncated, and a pixel more.
  EXPECT_EQ(Dirty(), (std::vector<RectF>{{34, 34, 65, 65}}));
  Frame();
  view.SetRotation(0);
  Frame();
  view.SetShadowSize(3);
  view.SetShadow(true);
  EXPECT_EQ(Dirty(), (std::vector<RectF>{{37, 37, 63, 63}}));
}

TEST_F(RenderTest, AnAreaOffTheScreenAddsNothing) {
  CView& view = Place(*root_, -50, 10, 20, 20, kCyan);
  Frame();
  gop_.Reset();
  view.SetTop(30);
  EXPECT_TRUE(Dirty().empty());
  Frame();
  EXPECT_EQ(gop_.copies, 0u);
  EXPECT_EQ(view.GetSurface(), nullptr);
}

TEST_F(RenderTest, AnIdleScreenCopiesNothingAndAMoveCopiesOnlyTheOldAndNewAreas) {
  Place(*root_, 0, 0, kScreenWidth, kScreenHeight, 0xFF101820);
  CView& cursor = Place(*root_, 10, 10, 8, 8, kWhite);
  Frame();
  EXPECT_EQ(Screen(12, 12), 0xFFFFFFu);
  gop_.Reset();
  Frame();
  EXPECT_EQ(gop_.copies, 0u);

  cursor.SetLeft(100);
  EXPECT_FALSE(renderer().PaintPending());  // moving costs no repaint
  Frame();
  // The old and the new area, nothing else.
  EXPECT_EQ(gop_.pixels, 2u * 8 * 8);
  EXPECT_EQ(Screen(12, 12), 0x101820u);
  EXPECT_EQ(Screen(103, 13), 0xFFFFFFu);

  // Both ways at once, as the pointer moves it.
  gop_.Reset();
  cursor.SetPosition(40, 90);
  Frame();
  EXPECT_EQ(gop_.pixels, 2u * 8 * 8);
  EXPECT_EQ(Screen(43, 93), 0xFFFFFFu);
}

TEST_F(RenderTest, HidingAViewTakesItsPixelsOffTheScreen) {
  CView& tooltip = Place(*root_, 20, 20, 30, 10, kRed);
  Frame();
  ASSERT_EQ(Screen(25, 25), 0xFF0000u);
  tooltip.SetVisible(false);
  Frame();
  // Nothing lies beneath: the area shows the frame's background again.
  EXPECT_EQ(Screen(25, 25), kBlack);
  EXPECT_EQ(tooltip.GetSurface(), nullptr);
  tooltip.SetVisible(true);
  Frame();
  EXPECT_EQ(Screen(25, 25), 0xFF0000u);
}

TEST_F(RenderTest, RemovingAPageTakesAllOfItOffTheScreen) {
  CView& page = Place(*root_, 0, 0, 40, 40);
  // A child that reaches past its parent.
  Place(page, 50, 50, 20, 20, kBlue);
  Frame();
  ASSERT_EQ(Screen(55, 55), 0x0000FFu);
  root_->RemoveChild(page);
  Frame();
  EXPECT_EQ(Screen(55, 55), kBlack);
  EXPECT_EQ(CView::SurfaceBytes(), 0u);
}

TEST_F(RenderTest, BlitSuppressedComposesTheFrameButLeavesTheScreen) {
  Place(*root_, 0, 0, 10, 10, kCyan);
  renderer().SetBlitSuppressed(true);
  Frame();
  EXPECT_EQ(Rgb(FramePixel(5, 5)), 0x1CECFEu);
  EXPECT_EQ(Screen(5, 5), kBlack);
  EXPECT_EQ(gop_.copies, 0u);
}

TEST_F(RenderTest, AViewWithoutContentHasNoSurfaceButItsChildrenShow) {
  CView& group = Place(*root_, 10, 10, 50, 50);
  Place(group, 5, 5, 10, 10, kCyan);
  group.Invalidate();
  Frame();
  EXPECT_EQ(group.GetSurface(), nullptr);
  EXPECT_EQ(Screen(17, 17), 0x1CECFEu);
}

TEST_F(RenderTest, AlphaOfTheAncestorsMultipliesIntoTheComposedView) {
  CView& outer = Place(*root_, 0, 0, 40, 40);
  CView& inner = Place(outer, 0, 0, 40, 40, kWhite);
  outer.SetAlpha(128);
  inner.SetAlpha(128);
  Frame();
  // White at 64/255 over black.
  EXPECT_NEAR(PixelRed(FramePixel(5, 5)), 64, 1);
}

TEST_F(RenderTest, ClippingCutsAChildAtItsParentEvenWhenTheParentIsTurned) {
  CView& parent = Place(*root_, 20, 20, 40, 40);
  parent.SetClipChildren(true);
  Place(parent, 20, 20, 40, 40, kRed);
  Frame();
  EXPECT_EQ(Screen(50, 50), 0xFF0000u);
  EXPECT_EQ(Screen(70, 70), kBlack);

  parent.SetPivotX(20);
  parent.SetPivotY(20);
  parent.SetRotation(45);
  Frame();
  // The child turns with its parent about the parent's centre, into where it was not before...
  EXPECT_EQ(Screen(30, 55), 0xFF0000u);
  // ...but the clip stays the parent's unturned square.
  EXPECT_EQ(Screen(45, 65), kBlack);
}

TEST_F(RenderTest, ACachedSubtreeIsComposedAgainFromAFreshImageWhenAChildMoves) {
  CView& panel = Place(*root_, 0, 0, 80, 80, 0xFF202020);
  panel.SetCacheSubtree(true);
  CView& knob = Place(panel, 0, 0, 10, 10, kCyan);
  Frame();
  EXPECT_EQ(Screen(5, 5), 0x1CECFEu);
  knob.SetLeft(40);
  Frame();
  EXPECT_EQ(Screen(5, 5), 0x202020u);
  EXPECT_EQ(Screen(45, 5), 0x1CECFEu);
}

TEST_F(RenderTest, AColourFilterTintsTheViewWhenItIsComposed) {
  CView& view = Place(*root_, 0, 0, 10, 10, kCyan);
  // Keeps only the blue channel.
  view.SetColorMatrix({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0});
  view.SetColorFilter(true);
  Frame();
  EXPECT_EQ(Screen(5, 5), 0x0000FEu);
}

TEST_F(RenderTest, AViewMarkedWhileOffTheScreenGetsANewSurfaceWhenItComesBack) {
  CView& view = Place(*root_, 10, 10, 10, 10, kCyan);
  Frame();
  ASSERT_NE(view.GetSurface(), nullptr);
  view.SetLeft(-40);
  view.Invalidate();
  Frame();
  EXPECT_EQ(view.GetSurface(), nullptr);
  view.SetLeft(30);
  EXPECT_TRUE(renderer().PaintPending());
  Frame();
  EXPECT_NE(view.GetSurface(), nullptr);
  EXPECT_EQ(Screen(35, 15), 0x1CECFEu);
}

TEST_F(RenderTest, AControlDrawsIntoItsViewsSurfaceOnlyWhenItMustRepaint) {
  auto control = MakeRef<PaintingControl>(kBlue);
  CView& view = Place(*root_, 0, 0, 10, 10);
  view.SetControl(control);
  view.SetDrawsContent(true);
  view.Invalidate();
  Frame();
  Frame();
  view.SetAlpha(200);  // alpha only recomposes
  Frame();
  EXPECT_EQ(control->draws, 1);
  EXPECT_NEAR(Screen(5, 5), 200, 1);
}

TEST_F(RenderTest, AnInvalidatedAreaIsPaintedAndCopiedAloneAndTheRestOfTheSurfaceStays) {
  auto control = MakeRef<PaintingControl>(kBlue);
  CView& view = Place(*root_, 20, 10, 100, 80);
  view.SetControl(control);
  view.SetDrawsContent(true);
  view.Invalidate();
  Frame();
  gop_.Reset();

  // Only the area takes the new colour, on the screen too; the control is clipped to it.
  control->colour = kRed;
  view.InvalidateArea({10.5f, 20, 30, 40.2f});
  Frame();
  EXPECT_EQ(control->draws, 2);
  EXPECT_EQ(gop_.areas, (std::vector<RectI>{{30, 30, 20, 21}}));  // whole pixels, at the view's place
  EXPECT_EQ(Screen(31, 31), 0xFF0000u);
  EXPECT_EQ(Screen(29, 31), 0x0000FFu);
  EXPECT_EQ(Screen(60, 60), 0x0000FFu);

  // Two areas before a paint join; a whole repaint asked for before or after covers them.
  control->colour = kCyan;
  view.InvalidateArea({0, 0, 10, 10});
  view.InvalidateArea({50, 50, 60, 60});
  Frame();
  EXPECT_EQ(Screen(25, 15), 0x1CECFEu);
  EXPECT_EQ(Screen(75, 65), 0x1CECFEu);
  EXPECT_EQ(Screen(100, 20), 0x0000FFu);
  control->colour = kBlue;
  view.Invalidate();
  view.InvalidateArea({0, 0, 10, 10});
  Frame();
  EXPECT_EQ(Screen(75, 65), 0x0000FFu);
  control->colour = kRed;
  view.InvalidateArea({0, 0, 10, 10});
  view.Invalidate();
  Frame();
  EXPECT_EQ(Screen(100, 20), 0xFF0000u);

  // Without the surface that kept the rest, the whole view is painted.
  view.DropSurface();
  control->colour = kCyan;
  view.InvalidateArea({0, 0, 10, 10});
  Frame();
  EXPECT_EQ(Screen(100, 20), 0x1CECFEu);
}

TEST_F(RenderTest, LeavingFreesEverySurface) {
  for (int i = 0; i < 5; ++i) Place(*root_, i * 20, 0, 15, 15, kCyan);
  Frame();
  EXPECT_EQ(CView::SurfaceBytes(), 5u * 15 * 15 * sizeof(Pixel));
  root_.Reset();
  EXPECT_EQ(CView::SurfaceBytes(), 0u);
  EXPECT_EQ(renderer().RootView(), nullptr);
  Frame();  // without a root nothing happens
}

// Pictures from a stand-in image manager, which drops its cache whenever asked.
class OneImageSource : public ViewImageSource {
 public:
  explicit OneImageSource(Pixel colour) {
    auto bitmap = Bitmap::Allocate(2, 2);
    bitmap->Fill(colour);
    cached = MakeRef<Picture>(std::move(*bitmap));
  }
  Ref<Picture> ImageGetByName(StringView name) override { return name == u"known" ? cached : nullptr; }
  Ref<Picture> ImageGetById(const Guid&, uint32_t) override { return nullptr; }
  Ref<Picture> ImageGetFromMemory(std::span<const uint8_t>, int32_t, int32_t, const Guid&) override { return cached; }
  Ref<Picture> cached;
};

class ViewPictureTest : public RenderTest {
 protected:
  ViewPictureTest() : images_(kRed) { SetViewImageSource(&images_); }
  ~ViewPictureTest() override { SetViewImageSource(nullptr); }
  OneImageSource images_;
};

TEST_F(ViewPictureTest, APictureShowsOnlyWithShowImageAndSurvivesItsCache) {
  CView& view = Place(*root_, 0, 0, 20, 20);
  view.SetImageByName(u"known");
  EXPECT_EQ(view.GetImageWidth(), 2);
  Frame();
  EXPECT_EQ(Screen(10, 10), kBlack);
  view.SetShowImage(true);
  // The cache lets go while the view shows the picture.
  images_.cached.Reset();
  Frame();
  EXPECT_EQ(Screen(10, 10), 0xFF0000u);
}

TEST_F(ViewPictureTest, AMissingPictureShowsNothing) {
  CView& view = Place(*root_, 0, 0, 20, 20, kBlue);
  view.SetShowImage(true);
  view.SetImageByName(u"unknown");
  view.SetImageById(Guid{}, 7);
  EXPECT_EQ(view.GetImage(), nullptr);
  EXPECT_EQ(view.GetImageWidth(), 0);
  SetViewImageSource(nullptr);
  view.SetImageByName(u"known");
  Frame();
  EXPECT_EQ(Screen(10, 10), 0x0000FFu);
}

TEST_F(RenderTest, BackdropBlurFrostsWhatLiesBehindAndCopiesTheWholeScreen) {
  Place(*root_, 0, 0, kScreenWidth / 2, kScreenHeight, kWhite);
  CView& dialog = Place(*root_, 60, 40, 40, 40);
  Frame();
  ASSERT_EQ(Screen(79, 60), 0xFFFFFFu);
  dialog.SetBackdropBlur(true);
  dialog.AddDirtyArea();
  gop_.Reset();
  Frame();
  EXPECT_EQ(gop_.pixels, uint64_t{kScreenWidth} * kScreenHeight);
  // Ten pixels either side of the edge: half white.
  const uint32_t edge = Screen(80, 60) & 0xFF;
  EXPECT_GT(edge, 100u);
  EXPECT_LT(edge, 155u);
  // A second frame blurs a freshly composed background, not the blurred one again.
  const uint32_t before = Screen(75, 60);
  dialog.AddDirtyArea();
  Frame();
  EXPECT_EQ(Screen(75, 60), before);
}

TEST(SurfaceBoxBlur, AveragesA21PixelBoxAndRepeatsTheEdges) {
  HostFirmware firmware;
  auto bitmap = Bitmap::Allocate(30, 1);
  bitmap->Fill(kPixelOpaque);
  bitmap->At(0, 0) = PixelFromArgb(0, 210, 0, 0);  // its alpha becomes 255 too
  SurfaceBoxBlur(*bitmap, 30, 1);
  // At 0 the box holds the edge pixel eleven times; at 10 once; at 11 no more.
  EXPECT_EQ(bitmap->At(0, 0), PixelFromArgb(255, 110, 0, 0));
  EXPECT_EQ(bitmap->At(10, 0), PixelFromArgb(255, 10, 0, 0));
  EXPECT_EQ(bitmap->At(11, 0), PixelFromArgb(255, 0, 0, 0));

  auto column = Bitmap::Allocate(1, 3);
  column->Fill(PixelFromArgb(0, 7, 8, 9));
  SurfaceBoxBlur(*column, 1, 3);
  EXPECT_EQ(column->At(0, 2), PixelFromArgb(255, 7, 8, 9));
}

TEST(GuiScreen, SavesAndRestoresTheWholeScreen) {
  HostFirmware firmware;
  HostGraphics& display = HostConsoles::Of(firmware).display();
  GuiScreen& screen = GuiScreen::Get();
  screen.Attach(display.protocol());
  BltPixel mark{.blue = 1, .green = 2, .red = 3, .reserved = 0};
  display.protocol().Blt(&display.protocol(), &mark, BltOperation::VideoFill, 0, 0, 7, 7, 1, 1, 0);
  screen.Save();
  ASSERT_TRUE(screen.HasSavedCopy());
  display.protocol().Blt(&display.protocol(), &(mark = {}), BltOperation::VideoFill, 0, 0, 7, 7, 1, 1, 0);
  screen.Restore();
  EXPECT_EQ(display.At(7, 7), (BltPixel{.blue = 1, .green = 2, .red = 3, .reserved = 0}));
  screen.Detach();
  EXPECT_FALSE(screen.HasSavedCopy());
}

}  // namespace
