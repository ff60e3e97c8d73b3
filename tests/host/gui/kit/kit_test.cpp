// The kit's own pieces: counted and weak references, the colour matrix, the canvas's bitmap drawing at its edges, the
// soft blur and the turned hull of a rectangle.
#include <gtest/gtest.h>

#include "gui/kit/blur.h"
#include "gui/kit/canvas.h"
#include "gui/kit/color_matrix.h"
#include "gui/kit/rect.h"
#include "gui/kit/ref.h"
#include "tests/support/host_firmware.h"

namespace {

struct Counted : RefCounted {
  explicit Counted(int* deaths) : deaths(deaths) {}
  ~Counted() override { ++*deaths; }
  int* deaths;
};

TEST(Ref, TheLastReferenceDestroysAndWeakReferencesOutliveTheObject) {
  int deaths = 0;
  WeakRef<Counted> weak;
  {
    Ref<Counted> first = MakeRef<Counted>(&deaths);
    Ref<Counted> second = first;
    weak = first.Get();
    WeakRef<Counted> copy = weak;
    EXPECT_EQ(first->ReferenceCount(), 2);
    first.Reset();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(copy.Get(), second.Get());
  }
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(weak.Get(), nullptr);
  weak = nullptr;  // the anchor goes with its last holder
}

TEST(ColorMatrix, WorksOnStraightChannelsAndPremultipliesAgain) {
  const Pixel halfRed = PixelFromArgb(128, 128, 0, 0);  // premultiplied: full red at half alpha
  EXPECT_EQ(ApplyColorMatrix(kIdentityColorMatrix, halfRed), halfRed);
  // Luminance grey of full red, kept at half alpha: 0.299 x 255 = 76, premultiplied 38.
  const ColorMatrix grey = {0.299f, 0.587f, 0.114f, 0, 0, 0.299f, 0.587f, 0.114f, 0, 0,
                            0.299f, 0.587f, 0.114f, 0, 0, 0,      0,      0,      1, 0};
  EXPECT_EQ(ApplyColorMatrix(grey, halfRed), PixelFromArgb(128, 38, 38, 38));
  // Offsets are in channel units and results are clamped.
  const ColorMatrix brighten = {1, 0, 0, 0, 300, 0, 1, 0, 0, 0, 0, 0, 1, 0, -50, 0, 0, 0, 1, 0};
  EXPECT_EQ(ApplyColorMatrix(brighten, PixelFromArgb(255, 10, 20, 30)), PixelFromArgb(255, 255, 20, 0));
  EXPECT_EQ(ApplyColorMatrix(brighten, 0), 0u);
}

TEST(Canvas, DrawsOnlyWhatLiesInsideTheSourceBitmap) {
  HostFirmware firmware;
  auto target = Bitmap::Allocate(8, 8);
  auto source = Bitmap::Allocate(4, 4);
  source->Fill(PixelFromArgb(255, 0, 0, 255));
  auto canvas = Canvas::Over(*target);
  ASSERT_TRUE(canvas);
  // Asks for more than the source has: only its 4 x 4 arrive, at their place.
  canvas->DrawBitmapRect(*source, {2, 2, 6, 6}, {0, 0, 6, 6});
  EXPECT_EQ(target->At(1, 1), PixelFromArgb(255, 0, 0, 255));
  EXPECT_EQ(target->At(2, 2), 0u);
  canvas->DrawBitmapRect(*source, {-1, 0, 2, 2}, {0, 0, 8, 8});
  canvas->DrawBitmapRect(*source, {9, 9, 2, 2}, {0, 0, 8, 8});
  EXPECT_EQ(target->At(7, 7), 0u);
  canvas->Erase(PixelFromArgb(255, 1, 2, 3));
  EXPECT_EQ(target->At(7, 7), PixelFromArgb(255, 1, 2, 3));
  EXPECT_FALSE(Canvas::Over(*std::make_unique<Bitmap>()));
}

TEST(Canvas, ACopyAtFullAlphaIsExact) {
  HostFirmware firmware;
  auto target = Bitmap::Allocate(3, 1);
  auto source = Bitmap::Allocate(3, 1);
  source->At(0, 0) = PixelFromArgb(255, 1, 2, 3);
  source->At(1, 0) = PixelFromArgb(128, 100, 50, 0);
  source->At(2, 0) = 0;
  auto canvas = Canvas::Over(*target);
  canvas->DrawBitmap(*source, 0, 0);
  EXPECT_EQ(target->At(0, 0), source->At(0, 0));
  EXPECT_EQ(target->At(1, 0), source->At(1, 0));
  EXPECT_EQ(target->At(2, 0), 0u);
}

TEST(Canvas, AHairlineCoversWholePixelsAndAPolygonClipKeepsItsInside) {
  HostFirmware firmware;
  auto target = Bitmap::Allocate(10, 10);
  auto canvas = Canvas::Over(*target);
  const Pixel blue = PixelFromArgb(255, 0, 0, 255);
  // An L through (1, 1), (8, 1), (8, 8): the row below the first leg and the column right of the second.
  const PointF line[] = {{1, 1}, {8, 1}, {8, 8}};
  canvas->DrawPolyline(line, 0, 0xFF0000FF);
  EXPECT_EQ(target->At(4, 1), blue);
  EXPECT_EQ(target->At(8, 4), blue);
  EXPECT_EQ(target->At(4, 0), 0u);
  EXPECT_EQ(target->At(4, 4), 0u);

  canvas->Erase(0);
  // The triangle over the lower left half.
  const PointF triangle[] = {{0, 0}, {0, 10}, {10, 10}};
  canvas->Save();
  canvas->ClipPolygon(triangle);
  canvas->FillPaint(0xFF0000FF);
  canvas->Restore();
  EXPECT_EQ(target->At(1, 8), blue);
  EXPECT_EQ(target->At(8, 1), 0u);
  // Too few points enclose nothing.
  canvas->Erase(0);
  canvas->Save();
  canvas->ClipPolygon(std::span(triangle).first(2));
  canvas->FillPaint(0xFF0000FF);
  canvas->Restore();
  EXPECT_EQ(target->At(1, 8), 0u);
}

TEST(SoftBlur, SpreadsAShapeAndKeepsItsWeight) {
  HostFirmware firmware;
  auto bitmap = Bitmap::Allocate(31, 31);
  bitmap->At(15, 15) = PixelFromArgb(255, 255, 255, 255);
  for (int x = 14; x <= 16; ++x) bitmap->At(static_cast<uint32_t>(x), 14) = PixelFromArgb(255, 255, 255, 255);
  SoftBlur(*bitmap, 6);
  EXPECT_GT(PixelAlpha(bitmap->At(15, 20)), 0);
  EXPECT_EQ(bitmap->At(0, 0), 0u);
  EXPECT_GT(PixelAlpha(bitmap->At(15, 15)), PixelAlpha(bitmap->At(15, 19)));
  // Premultiplied stays premultiplied.
  for (Pixel pixel : bitmap->Pixels()) EXPECT_LE(PixelRed(pixel), PixelAlpha(pixel));
}

TEST(RotatedHull, QuarterTurnsAreExactAndOthersContainTheCorners) {
  const RectF square{0, 0, 10, 20};
  EXPECT_EQ(RotatedHull(square, 90, 0, 0), (RectF{-20, 0, 0, 10}));
  EXPECT_EQ(RotatedHull(square, -270, 0, 0), (RectF{-20, 0, 0, 10}));
  EXPECT_EQ(RotatedHull(square, 180, 5, 10), square);
  const RectF turned = RotatedHull({-10, -10, 10, 10}, 45, 0, 0);
  EXPECT_EQ(turned, (RectF{-14, -14, 14, 14}));
}

}  // namespace
