#include "board/probe/canvas.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "board/probe/host/probe_files.h"
#include "board/probe/probe.h"

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;

ProbeResources BuiltResources() { return ProbeResourcesFromFolder(PROBE_RESOURCE_DIR); }

// The greeting in every language, from the probe's own string files.
std::vector<ProbeGreeting> Greetings() {
  std::vector<ProbeGreeting> greetings = ProbeGreetingsFromFolder(PROBE_STRINGS_DIR);
  for (size_t i = 0; i < greetings.size(); ++i) EXPECT_FALSE(greetings[i].text.empty()) << kProbeLanguages[i];
  return greetings;
}

struct Rgb {
  uint8_t red, green, blue;
};

Rgb PixelAt(const ProbeCanvas& canvas, uint32_t x, uint32_t y) {
  const uint32_t pixel = canvas.Pixels()[size_t{y} * canvas.Width() + x];
  return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8), static_cast<uint8_t>(pixel)};
}

// Set PROBE_FRAME_PPM to look at a frame.
void MaybeSave(const ProbeCanvas& canvas) {
  const char* path = std::getenv("PROBE_FRAME_PPM");
  if (path == nullptr) return;
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << canvas.Width() << " " << canvas.Height() << "\n255\n";
  for (uint32_t y = 0; y < canvas.Height(); ++y) {
    for (uint32_t x = 0; x < canvas.Width(); ++x) {
      const Rgb rgb = PixelAt(canvas, x, y);
      out.put(static_cast<char>(rgb.red)).put(static_cast<char>(rgb.green)).put(static_cast<char>(rgb.blue));
    }
  }
}

class ProbeCanvasTest : public testing::Test {
 protected:
  void SetUp() override {
    auto assets = ProbeAssets::Load(BuiltResources());
    ASSERT_TRUE(assets) << StatusName(assets.status());
    assets_ = std::move(*assets);
    auto canvas = ProbeCanvas::Create(*assets_, kWidth, kHeight);
    ASSERT_TRUE(canvas);
    canvas_ = std::move(*canvas);
    scene_.greetings = Greetings();
  }

  std::unique_ptr<ProbeAssets> assets_;
  std::unique_ptr<ProbeCanvas> canvas_;
  ProbeScene scene_;
};

TEST_F(ProbeCanvasTest, DrawsTheLogoAndAntiAliasedTextOnEveryRow) {
  canvas_->Draw(scene_);
  MaybeSave(*canvas_);

  // The logo's cyan strokes.
  int accent = 0;
  for (uint32_t y = 64; y < 64 + 112; ++y) {
    for (uint32_t x = 64; x < 64 + 112; ++x) {
      const Rgb rgb = PixelAt(*canvas_, x, y);
      if (rgb.green > 0xC0 && rgb.blue > 0xC0 && rgb.red < 0x60) ++accent;
    }
  }
  EXPECT_GT(accent, 500);

  // Every greeting row holds text: bright pixels, and the grey levels between that only smoothing makes.
  constexpr uint32_t kFirstRowTop = 236;
  constexpr uint32_t kRowHeight = 40;
  constexpr uint32_t kGreetingLeft = 64 + 24 + 184;
  for (size_t row = 0; row < std::size(kProbeLanguages); ++row) {
    int bright = 0;
    std::set<uint8_t> levels;
    for (uint32_t y = kFirstRowTop + kRowHeight * row; y < kFirstRowTop + kRowHeight * (row + 1); ++y) {
      for (uint32_t x = kGreetingLeft; x < kWidth - 64; ++x) {
        const Rgb rgb = PixelAt(*canvas_, x, y);
        if (rgb.red > 0xC0) ++bright;
        levels.insert(rgb.red);
      }
    }
    EXPECT_GT(bright, 100) << kProbeLanguages[row];
    EXPECT_GT(levels.size(), 32u) << kProbeLanguages[row];
  }
}

TEST_F(ProbeCanvasTest, TheSameSceneGivesTheSamePixels) {
  canvas_->Draw(scene_);
  const uint32_t first = PixelChecksum(canvas_->Pixels());
  const std::vector<uint32_t> pixels(canvas_->Pixels().begin(), canvas_->Pixels().end());

  ProbeScene moved = scene_;
  moved.lastKey = u"F2";
  moved.pointerSeen = true;
  moved.pointerX = 300;
  moved.pointerY = 400;
  canvas_->Draw(moved);
  EXPECT_NE(PixelChecksum(canvas_->Pixels()), first);
  // The pointer's ring is drawn where it is.
  EXPECT_GT(PixelAt(*canvas_, 300 + 9, 400).blue, 0xA0);

  canvas_->Draw(scene_);
  EXPECT_EQ(PixelChecksum(canvas_->Pixels()), first);
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), canvas_->Pixels().begin()));
}

TEST_F(ProbeCanvasTest, TwoCanvasesOfOneSizeDrawAlike) {
  auto other = ProbeCanvas::Create(*assets_, kWidth, kHeight);
  ASSERT_TRUE(other);
  canvas_->Draw(scene_);
  (*other)->Draw(scene_);
  EXPECT_EQ(PixelChecksum(canvas_->Pixels()), PixelChecksum((*other)->Pixels()));
}

TEST(ProbeAssetsTest, RefusesBrokenFilesAndEmptyChains) {
  const std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'};
  struct Case {
    const char* what;
    void (*spoil)(ProbeResources&, const std::vector<uint8_t>&);
  } cases[] = {
      {"a broken font", [](ProbeResources& r, const std::vector<uint8_t>& g) { r.textFaces[1] = g; }},
      {"no title face", [](ProbeResources& r, const std::vector<uint8_t>&) { r.titleFaces.clear(); }},
      {"a broken logo", [](ProbeResources& r, const std::vector<uint8_t>& g) { r.logoPng = g; }},
      {"a cut icon", [](ProbeResources& r, const std::vector<uint8_t>&) { r.keyIconPng.resize(40); }},
  };
  for (const Case& c : cases) {
    ProbeResources resources = BuiltResources();
    c.spoil(resources, garbage);
    EXPECT_FALSE(ProbeAssets::Load(std::move(resources))) << c.what;
  }
}

TEST(PixelChecksumTest, SeesEveryByte) {
  std::vector<uint32_t> pixels(64, 0x00102030);
  const uint32_t before = PixelChecksum(pixels);
  pixels[63] ^= 0x00000100;
  EXPECT_NE(PixelChecksum(pixels), before);
}

}  // namespace
