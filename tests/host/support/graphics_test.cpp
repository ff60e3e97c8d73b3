// The display: its modes and the four block transfers, with their bounds.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/support/host_firmware.h"
#include "tests/support/host_graphics.h"
#include "uefi/pool.h"

namespace {

// The fields run blue, green, red, reserved, so 0xFF in third place is red.
constexpr BltPixel kRed{0, 0, 0xFF, 0};
constexpr BltPixel kBlue{0xFF, 0, 0, 0};

class Graphics : public testing::Test {
 protected:
  // The delta is the length of a buffer row in bytes. Left at 0, the buffer is taken as rows of
  // exactly the width transferred.
  Status Blt(BltPixel* buffer, BltOperation operation, size_t sourceX, size_t sourceY, size_t x, size_t y, size_t width,
             size_t height, size_t delta = 0) {
    return gop.Blt(&gop, buffer, operation, sourceX, sourceY, x, y, width, height, delta);
  }

  HostFirmware firmware;
  HostGraphics display;
  GraphicsOutputProtocol& gop = display.protocol();
};

TEST_F(Graphics, ModesAreTheMachinesAndSettingOneClearsTheScreen) {
  ASSERT_EQ(gop.mode->maxMode, std::size(HostGraphics::kMachineModes));
  PoolPtr<GraphicsModeInformation> info;
  size_t size = 0;
  ASSERT_EQ(gop.QueryMode(&gop, 3, &size, Out(info)), EFI_SUCCESS);
  EXPECT_EQ(size, sizeof(GraphicsModeInformation));
  // Width times 10000 plus height checks both at once: 1024 by 600 gives 10240600.
  EXPECT_EQ(info->horizontalResolution * 10000 + info->verticalResolution, 1024'0600u);
  // The first number past the modes is an invalid parameter here, but merely unsupported for
  // SetMode below.
  EXPECT_EQ(gop.QueryMode(&gop, gop.mode->maxMode, &size, Out(info)), EFI_INVALID_PARAMETER);

  BltPixel red = kRed;
  ASSERT_EQ(Blt(&red, BltOperation::VideoFill, 0, 0, 0, 0, 4, 4), EFI_SUCCESS);
  ASSERT_EQ(gop.SetMode(&gop, 1), EFI_SUCCESS);
  EXPECT_EQ(display.width() * 10000 + display.height(), 640'0480u);
  EXPECT_EQ(gop.mode->frameBufferSize, 640u * 480 * sizeof(BltPixel));
  EXPECT_EQ(display.At(0, 0), BltPixel{});
  EXPECT_EQ(gop.SetMode(&gop, gop.mode->maxMode), EFI_UNSUPPORTED);
  // The refused SetMode left the mode chosen before it in place.
  EXPECT_EQ(gop.mode->mode, 1u);
}

TEST_F(Graphics, TransfersMoveExactlyTheRectangle) {
  BltPixel blue = kBlue;
  // Three by two pixels from (10, 20) cover columns 10 to 12 and rows 20 and 21. So (12, 21) is
  // the last one filled, and its right and lower neighbours stay black.
  ASSERT_EQ(Blt(&blue, BltOperation::VideoFill, 0, 0, 10, 20, 3, 2), EFI_SUCCESS);
  EXPECT_EQ(display.At(12, 21), kBlue);
  EXPECT_EQ(display.At(13, 21), BltPixel{});
  EXPECT_EQ(display.At(12, 22), BltPixel{});

  // Into a buffer of 5 pixels a row, at (1, 1) of it.
  std::vector<BltPixel> buffer(5 * 3);
  ASSERT_EQ(Blt(buffer.data(), BltOperation::VideoToBltBuffer, 10, 20, 1, 1, 3, 2, 5 * sizeof(BltPixel)), EFI_SUCCESS);
  // The rectangle lands on columns 1 to 3 of rows 1 and 2. Index 6 is its first pixel and 13 its
  // last; 0 and 14 lie just outside and stay as they were.
  EXPECT_EQ(buffer[0], BltPixel{});
  EXPECT_EQ(buffer[1 * 5 + 1], kBlue);
  EXPECT_EQ(buffer[2 * 5 + 3], kBlue);
  EXPECT_EQ(buffer[2 * 5 + 4], BltPixel{});

  buffer.assign(buffer.size(), kRed);
  // With no delta, the 15 pixels are read as three packed rows of five, which end at (104, 102).
  ASSERT_EQ(Blt(buffer.data(), BltOperation::BufferToVideo, 0, 0, 100, 100, 5, 3), EFI_SUCCESS);
  EXPECT_EQ(display.At(104, 102), kRed);
  EXPECT_EQ(display.At(105, 102), BltPixel{});

  // Overlapping, downwards: each row comes from the original picture.
  ASSERT_EQ(Blt(nullptr, BltOperation::VideoToVideo, 100, 100, 100, 101, 5, 3), EFI_SUCCESS);
  // Rows 100 to 102 were red and were copied one row down, so row 103 turns red and row 104 is
  // untouched.
  EXPECT_EQ(display.At(100, 103), kRed);
  EXPECT_EQ(display.At(100, 104), BltPixel{});

  const Screenshot before = display.Capture();
  const std::vector<std::tuple<BltOperation, size_t, size_t, size_t, size_t, size_t, size_t>> refused = {
      {BltOperation::VideoFill, 0, 0, 1020, 0, 5, 1},         // Past the right edge.
      {BltOperation::BufferToVideo, 0, 0, 0, 768, 1, 1},      // Below the screen.
      {BltOperation::VideoToBltBuffer, 0, 767, 0, 0, 1, 2},   // From below the screen.
      {BltOperation::VideoToVideo, 0, 0, SIZE_MAX, 0, 1, 1},  // Wrapping around.
      {BltOperation::VideoFill, 0, 0, 0, 0, 0, 1},            // Nothing to do.
      {static_cast<BltOperation>(4), 0, 0, 0, 0, 1, 1},
  };
  // On a screen of 1024 by 768, 1020 + 5 passes the edge by one, 767 + 2 does too, and SIZE_MAX +
  // 1 wraps to 0. The last entry is an operation one past the highest. Each must be refused before
  // a pixel changes, which the capture afterwards checks.
  for (const auto& [operation, sourceX, sourceY, x, y, width, height] : refused) {
    EXPECT_EQ(Blt(buffer.data(), operation, sourceX, sourceY, x, y, width, height), EFI_INVALID_PARAMETER)
        << Raw(operation) << " at " << x << "," << y;
  }
  EXPECT_EQ(display.Capture(), before);

  firmware.faults().FailNth("Blt", 1, EFI_DEVICE_ERROR);
  // The arguments are good, so only the injected fault can stop this fill. The blue pixel must not
  // appear.
  EXPECT_EQ(Blt(&blue, BltOperation::VideoFill, 0, 0, 0, 0, 1, 1), EFI_DEVICE_ERROR);
  EXPECT_EQ(display.Capture(), before);
}

TEST_F(Graphics, AScreenshotSavesAsPng) {
  BltPixel red = kRed;
  ASSERT_EQ(Blt(&red, BltOperation::VideoFill, 0, 0, 0, 0, 8, 8), EFI_SUCCESS);
  const std::string path = testing::TempDir() + "host_graphics_test.png";
  ASSERT_TRUE(display.Capture().SavePng(path));
  std::ifstream file(path, std::ios::binary);
  char signature[8] = {};
  file.read(signature, sizeof(signature));
  // A PNG file starts with a byte that is not text, followed by these three letters, so the
  // comparison skips the first byte.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::remove(path.c_str());
  EXPECT_FALSE(display.Capture().SavePng("/nonexistent-folder/x.png"));
}

}  // namespace
