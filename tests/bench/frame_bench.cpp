// What a frame of a page slide costs against the least that any full-screen frame costs. On a 1024 x 768 screen, one
// page slides out to the left while the next slides in behind it, both already painted; each frame moves them and
// runs the paint and compose passes. The baseline fills the whole frame and copies it to the screen once. A slide
// frame may take at most 5 times the baseline, and an idle frame must copy nothing.
//
//   build/bench/frame_bench      prints the times and their ratio; exits with 1 when the ratio passes 5
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "gui/view/render_manager.h"
#include "gui/view/screen.h"
#include "gui/view/view.h"
#include "tests/host/gui/view/view_fixture.h"
#include "tests/support/host_consoles.h"
#include "tests/support/host_firmware.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kSlideStep = 32;  // pixels a frame
constexpr int kFrames = kWidth / kSlideStep;
constexpr int kBaselineRuns = 20;
constexpr double kMostRatio = 5.0;
constexpr uint32_t kPageA = 0xFF101820;
constexpr uint32_t kPageB = 0xFF1CECFE;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

struct Timings {
  double baseline = 0;
  double slide = 0;
  size_t idleCopies = 0;
};

Timings Measure() {
  HostFirmware firmware;
  view_fixture::CountingGop gop(HostConsoles::Of(firmware).display().protocol());
  Ref<CView> root = CView::CreateRoot();
  root->SetWidth(kWidth);
  root->SetHeight(kHeight);
  RenderManager& renderer = RenderManager::Get();
  if (Failed(renderer.Start(*root))) {
    std::fprintf(stderr, "no frame\n");
    std::exit(2);
  }
  GuiScreen::Get().Attach(gop.protocol());

  // The least a full frame costs: fill it, copy it.
  const RectF whole{0, 0, kWidth, kHeight};
  auto made = Canvas::Over(renderer.Frame());
  if (!made) std::exit(2);
  Canvas canvas = std::move(*made);
  double baseline = 1e9;
  for (int run = 0; run < kBaselineRuns; ++run) {
    const auto start = Clock::now();
    canvas.FillRect(whole, kPageA);
    GuiScreen::Get().BlitRects({&whole, 1}, renderer.Frame());
    baseline = std::min(baseline, Seconds(Clock::now() - start));
  }

  CView& leaving = CView::Create(*root);
  CView& coming = CView::Create(*root);
  for (CView* page : {&leaving, &coming}) {
    page->SetWidth(kWidth);
    page->SetHeight(kHeight);
  }
  leaving.SetBackColor(kPageA);
  coming.SetBackColor(kPageB);
  coming.SetLeft(kWidth);
  renderer.PaintPass();
  renderer.ComposePass();

  Timings result{.baseline = baseline};
  const auto start = Clock::now();
  for (int frame = 1; frame <= kFrames; ++frame) {
    leaving.SetLeft(-frame * kSlideStep);
    coming.SetLeft(kWidth - frame * kSlideStep);
    renderer.PaintPass();
    renderer.ComposePass();
  }
  result.slide = Seconds(Clock::now() - start) / kFrames;

  gop.Reset();
  renderer.PaintPass();
  renderer.ComposePass();
  result.idleCopies = gop.copies;

  root.Reset();
  renderer.Stop();
  GuiScreen::Get().Detach();
  return result;
}

}  // namespace

int main() {
  const Timings result = Measure();
  const double ratio = result.slide / result.baseline;
  std::printf("full-screen fill and copy: %.3f ms\n", result.baseline * 1e3);
  std::printf("slide frame:               %.3f ms (%.2f times)\n", result.slide * 1e3, ratio);
  std::printf("copies of an idle frame:   %zu\n", result.idleCopies);
  if (ratio > kMostRatio) {
    std::printf("a slide frame costs more than %.0f times a full-screen fill and copy\n", kMostRatio);
    return 1;
  }
  if (result.idleCopies != 0) {
    std::printf("an idle frame copied to the screen\n");
    return 1;
  }
  return 0;
}
