#include "forms/screen/gop_screen.h"

#include <algorithm>
#include <cstdlib>

#include "engine/logo/post_image_scale.h"
#include "forms/screen/blt_image.h"
#include "uefi/bytes.h"
#include "uefi/system_table.h"

namespace {

constexpr uint8_t kJpegMagic0 = 0xFF;
constexpr uint8_t kJpegMagic1 = 0xD8;
// While the logo is drawn, images are fitted into this share of the screen (tenths) ...
constexpr int64_t kLogoBoxTenths = 4;
// ... and a centred one sits at this height (thousandths), the golden section.
constexpr int64_t kLogoCentreThousandths = 382;
constexpr int64_t kSmallImagePercent = 40;
constexpr int64_t kProgressFrame = 2;
// The BMP handed to the operating system is never smaller, so that a later, larger logo still fits.
constexpr size_t kMinimumBmpBuffer = 4 * 1024 * 1024;
constexpr uint32_t kBmpInfoHeaderSize = 40;
constexpr uint16_t kBmpBitsPerPixel = 24;
constexpr size_t kBmpBytesPerPixel = 3;

void StoreU16(PoolBuffer& out, size_t offset, uint16_t value) { (void)WriteAt(MutableBytes(out), offset, value); }
void StoreU32(PoolBuffer& out, size_t offset, uint32_t value) { (void)WriteAt(MutableBytes(out), offset, value); }

}  // namespace

Status GopScreen::GopGetResolution(uint64_t& width, uint64_t& height) {
  GraphicsOutputProtocol* gop = needs_.GopLocate();
  if (!gop || !gop->mode || !gop->mode->info) return EFI_NOT_FOUND;
  width = gop->mode->info->horizontalResolution;
  height = gop->mode->info->verticalResolution;
  return EFI_SUCCESS;
}

Result<BltImage> GopScreen::GopCaptureScreen() {
  GraphicsOutputProtocol* gop = needs_.GopLocate();
  uint64_t width = 0, height = 0;
  if (!gop || !state_.logoShown || Failed(GopGetResolution(width, height))) return EFI_NOT_FOUND;
  BltImage capture = TRY(BltImage::Allocate(static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
  TRY(gop->Blt(gop, capture.pixels(), BltOperation::VideoToBltBuffer, 0, 0, 0, 0, width, height, 0));
  return capture;
}

void GopScreen::GopRestoreScreen(BltImage capture) {
  GraphicsOutputProtocol* gop = needs_.GopLocate();
  if (!capture.empty()) {
    if (ConsoleControlProtocol* control = needs_.ConsoleControl()) {
      control->SetMode(control, ConsoleScreenMode::Graphics);
    }
    if (gop) {
      uint64_t width = 0, height = 0;
      (void)GopGetResolution(width, height);
      if (capture.width != width || capture.height != height) {
        uint64_t wantedWidth = capture.width, wantedHeight = capture.height;
        GopSetClosestMode(wantedWidth, wantedHeight);
      }
      // A capture of another size than the mode now set is drawn as far as it fits.
      GopDrawBlt({capture.pixels(), size_t{capture.width} * capture.height}, Placement::Absolute, capture.width,
                 capture.height, 0, 0, capture.width);
    }
  }
  if (needs_.TextScreenReady() && (!gop || !state_.logoShown)) {
    needs_.ScreenReinitialize();
    needs_.BgrtMarkNotDisplayed();
  }
}

void GopScreen::GopSetClosestMode(uint64_t& width, uint64_t& height) {
  GraphicsOutputProtocol* gop = needs_.GopLocate();
  if (!gop || !gop->mode) return;
  uint32_t best = 0;
  uint64_t bestDistance = UINT64_MAX;
  for (uint32_t mode = 0; mode < gop->mode->maxMode; ++mode) {
    size_t size = 0;
    PoolPtr<GraphicsModeInformation> info;
    const Status queried = gop->QueryMode(gop, mode, &size, Out(info));
    if (Failed(queried) || !info || size == 0) continue;
    const auto distance = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(width - info->horizontalResolution)) +
                                                std::llabs(static_cast<int64_t>(height - info->verticalResolution)));
    if (distance <= bestDistance) {
      bestDistance = distance;
      best = mode;
    }
  }
  gop->SetMode(gop, best);
  (void)GopGetResolution(width, height);
}

Status GopScreen::GopDrawImage(Bytes image, Placement placement, int64_t x, int64_t y, bool switchMode,
                               uint64_t& imageWidth, uint64_t& imageHeight) {
  imageWidth = imageHeight = 0;
  GraphicsOutputProtocol* gop = needs_.GopLocate();
  if (!gop) return EFI_UNSUPPORTED;
  uint64_t screenWidth = 0, screenHeight = 0;
  (void)GopGetResolution(screenWidth, screenHeight);

  Result<BltImage> decoded = EFI_UNSUPPORTED;
  if (image.size() >= 2 && image[0] == 'B' && image[1] == 'M') {
    decoded = decoders_.ImageBmpToBlt(image);
  } else if (image.size() >= 2 && image[0] == kJpegMagic0 && image[1] == kJpegMagic1) {
    decoded = decoders_.ImageJpegToBlt(image);
  }
  if (!decoded) return decoded.status();
  imageWidth = decoded->width;
  imageHeight = decoded->height;

  if (switchMode && (imageWidth > screenWidth || imageHeight > screenHeight) && !state_.logoNativeMode) {
    uint64_t width = imageWidth, height = imageHeight;
    GopSetClosestMode(width, height);
    (void)GopGetResolution(screenWidth, screenHeight);
  }
  state_.postWidth = screenWidth;
  state_.postHeight = screenHeight;

  const BltImage* shown = &*decoded;
  BltImage scaled;
  if (state_.logoDrawing && state_.logoNativeMode && !decoded->empty()) {
    const auto w = static_cast<int64_t>(imageWidth), h = static_cast<int64_t>(imageHeight);
    const auto W = static_cast<int64_t>(screenWidth), H = static_cast<int64_t>(screenHeight);
    const int64_t boxWidth = W * kLogoBoxTenths / 10, boxHeight = H * kLogoBoxTenths / 10;
    int64_t fittedWidth = boxWidth, fittedHeight = boxHeight;
    if (boxHeight * w < boxWidth * h) {
      fittedWidth = H * kLogoBoxTenths * w / 10 / h;
    } else {
      fittedHeight = W * kLogoBoxTenths * h / 10 / w;
    }
    if (Result<BltImage> made =
            BltImage::Allocate(static_cast<uint32_t>(fittedWidth), static_cast<uint32_t>(fittedHeight));
        made && !made->empty()) {
      scaled = *std::move(made);
      PostImageScale(*decoded, scaled);
      shown = &scaled;
      if (placement == Placement::CentreTop) y = H * kLogoCentreThousandths / 1000 - fittedHeight / 2;
    }
  } else if (imageWidth > screenWidth || imageHeight > screenHeight) {
    return EFI_SUCCESS;
  }
  GopDrawBlt({shown->pixels(), size_t{shown->width} * shown->height}, placement, shown->width, shown->height, x, y,
             shown->width);
  return EFI_SUCCESS;
}

void GopScreen::GopDrawBlt(std::span<const BltPixel> buffer, Placement placement, int64_t width, int64_t height,
                           int64_t x, int64_t y, int64_t rowWidth) {
  GraphicsOutputProtocol* gop = needs_.GopLocate();
  uint64_t screenWidth = 0, screenHeight = 0;
  (void)GopGetResolution(screenWidth, screenHeight);
  const auto W = static_cast<int64_t>(screenWidth), H = static_cast<int64_t>(screenHeight);
  const PostDrawState::Override& record = state_.flags;
  const bool overridden = record.keepImages;

  switch (placement) {
    case Placement::AtOffset: break;
    case Placement::Absolute:
      if (overridden) x = record.x, y = record.y;
      break;
    case Placement::CentreTop: x = (W - width) / 2; break;
    case Placement::RightTop: x = W - width - x; break;
    case Placement::RightCentre: x = W - width - x, y = (H - height) / 2; break;
    case Placement::RightBottom: x = W - width - x, y = H - height - y; break;
    case Placement::CentreBottom: x = (W - width) / 2, y = H - height - y; break;
    case Placement::LeftBottom: y = H - height - y; break;
    case Placement::LeftCentre: y = (H - height) / 2; break;
    case Placement::Centre:
      if (overridden) {
        x = record.x + (W - width) / 2, y = record.y + (H - height) / 2;
      } else {
        x = (W - width) / 2;
        y = width <= W * kSmallImagePercent / 100 && height <= H * kSmallImagePercent / 100
                ? H * kLogoCentreThousandths / 1000 - height / 2
                : (H - height) / 2;
      }
      break;
  }

  // The rows that the buffer really holds bound what is read of it, whatever the sizes say.
  const int64_t bufferHeight = rowWidth > 0 ? static_cast<int64_t>(buffer.size()) / rowWidth : 0;
  const int64_t bufferWidth = std::min(rowWidth, width);
  int64_t sourceX = 0, sourceY = 0;
  if (overridden) {
    width = record.width, height = record.height;
    sourceX = record.x, sourceY = record.y;
  }
  if (x < 0) sourceX += -x, width -= -x, x = 0;
  if (y < 0) sourceY += -y, height -= -y, y = 0;
  width = std::min({width, W - x, bufferWidth - sourceX});
  height = std::min({height, H - y, bufferHeight - sourceY});
  if (!gop || width <= 0 || height <= 0 || sourceX < 0 || sourceY < 0) return;

  gop->Blt(gop, const_cast<BltPixel*>(buffer.data()), BltOperation::BufferToVideo, sourceX, sourceY, x, y, width,
           height, rowWidth * sizeof(BltPixel));
  if (state_.logoDrawing) DrawnAreaExtend(x, y, x + width, y + height);
}

void GopScreen::DrawnAreaExtend(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  if (state_.logoDrawing == 1) {
    state_.drawnLeft = left, state_.drawnTop = top, state_.drawnRight = right, state_.drawnBottom = bottom;
  } else {
    state_.drawnLeft = std::min(state_.drawnLeft, left);
    state_.drawnTop = std::min(state_.drawnTop, top);
    state_.drawnRight = std::max(state_.drawnRight, right);
    state_.drawnBottom = std::max(state_.drawnBottom, bottom);
  }
  ++state_.logoDrawing;
}

void GopScreen::GopDrawnRect(ScreenRect& rect, bool set) {
  if (set) {
    // Only the first rectangle of a drawing starts the area; one added after the drawing has ended (another
    // driver's image beside the logo) extends the area that the logo left.
    DrawnAreaExtend(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
    return;
  }
  rect = {state_.drawnLeft, state_.drawnTop, state_.drawnRight - state_.drawnLeft,
          state_.drawnBottom - state_.drawnTop};
}

void GopScreen::GopFill(int64_t x, int64_t y, int64_t width, int64_t height, BltPixel pixel) {
  GraphicsOutputProtocol* gop = needs_.GopLocate();
  if (!gop || x < 0 || y < 0 || width <= 0 || height <= 0) return;
  gop->Blt(gop, &pixel, BltOperation::VideoFill, 0, 0, x, y, width, height, 0);
}

void GopScreen::GopProgressBarStep() {
  ProgressBar& bar = progressBar_;
  bar.filled += bar.step;
  if (!bar.initialised || bar.filled > bar.width) return;
  GopFill(bar.x, bar.y, bar.width, bar.height, bar.background);
  GopFill(bar.x, bar.y, bar.filled, bar.height, bar.fill);
  GopFill(bar.x, bar.y, bar.width, kProgressFrame, bar.frame);
  GopFill(bar.x, bar.y + bar.height - kProgressFrame, bar.width, kProgressFrame, bar.frame);
  GopFill(bar.x, bar.y, kProgressFrame, bar.height, bar.frame);
  GopFill(bar.x + bar.width - kProgressFrame, bar.y, kProgressFrame, bar.height, bar.frame);
}

Result<PoolBuffer> GopScreen::GopScreenToBmp() {
  ScreenRect area;
  GopDrawnRect(area, false);
  GraphicsOutputProtocol* gop = needs_.GopLocate();
  if (!gop || area.width <= 0 || area.height <= 0) return EFI_NOT_FOUND;
  const auto w = static_cast<uint32_t>(area.width), h = static_cast<uint32_t>(area.height);
  BltImage capture = TRY(BltImage::Allocate(w, h));
  TRY(gop->Blt(gop, capture.pixels(), BltOperation::VideoToBltBuffer, area.x, area.y, 0, 0, w, h, 0));

  // The size field as the operating system has always been given it; the rows themselves are padded to 4 bytes.
  const size_t imageSize = (size_t{w} + w % 4) * h * kBmpBytesPerPixel;
  const size_t rowBytes = (size_t{w} * kBmpBytesPerPixel + 3) & ~size_t{3};
  const size_t pixelBytes = rowBytes * h;
  PoolBuffer bmp =
      TRY(PoolBuffer::Allocate(std::max({imageSize + kBmpHeaderSize, pixelBytes + kBmpHeaderSize, kMinimumBmpBuffer})));
  bmp[0] = 'B', bmp[1] = 'M';
  StoreU32(bmp, 2, static_cast<uint32_t>(imageSize + kBmpHeaderSize));
  StoreU32(bmp, 10, kBmpHeaderSize);
  StoreU32(bmp, 14, kBmpInfoHeaderSize);
  StoreU32(bmp, 18, w);
  StoreU32(bmp, 22, h);
  StoreU16(bmp, 26, 1);
  StoreU16(bmp, 28, kBmpBitsPerPixel);
  StoreU32(bmp, 34, static_cast<uint32_t>(imageSize));
  for (uint32_t row = 0; row < h; ++row) {
    uint8_t* out = bmp.data() + kBmpHeaderSize + size_t{row} * rowBytes;
    for (uint32_t column = 0; column < w; ++column) {
      const BltPixel& pixel = capture.At(column, h - 1 - row);
      *out++ = pixel.blue, *out++ = pixel.green, *out++ = pixel.red;
    }
  }
  return bmp;
}
