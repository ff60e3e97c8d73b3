// The POST screen draws JPEG logos once it is given this layer's decoders.
#include "gui/images/blt_decoders.h"

#include <gtest/gtest.h>

#include "forms/screen/gop_screen.h"
#include "tests/host/forms/screen/screen_only_needs.h"
#include "tests/host/gui/images/reference_codec.h"
#include "tests/support/host_firmware.h"
#include "tests/support/host_graphics.h"

namespace {

TEST(ImageBltDecoders, ThePostScreenDrawsJpegLogos) {
  HostFirmware firmware;
  HostGraphics display;
  ScreenOnlyNeeds needs(display.protocol());
  ImageBltDecoders decoders;
  GopScreen screen(needs, decoders);

  reference_codec::Workspace workspace;
  workspace.WritePpm("logo.ppm", reference_codec::TestPattern(120, 80));
  // Chroma is halved both ways, so the blocks are 16 pixels square and the 120-pixel width is
  // cropped from 128; 80 rows are five whole blocks.
  ASSERT_TRUE(workspace.Run("cjpeg -sample 2x2 -outfile logo.jpg logo.ppm"));
  const std::vector<uint8_t> logo = workspace.Read("logo.jpg");
  uint64_t width = 0, height = 0;
  ASSERT_EQ(screen.GopDrawImage(logo, Placement::Absolute, 0, 0, false, width, height), EFI_SUCCESS);
  EXPECT_EQ(width, 120u);
  EXPECT_EQ(height, 80u);
  const BltImage decoded = *ImageJpegToBlt(logo);
  // The logo stands at (0, 0), so the same coordinates serve both sides. (119, 79) is its last
  // pixel, and the comparison is with our own decoder's output, not with the source pattern.
  for (const auto [x, y] : {std::pair{0u, 0u}, {119u, 79u}, {60u, 33u}}) EXPECT_EQ(display.At(x, y), decoded.At(x, y));
}

}  // namespace
