/*
 * Emulates a display through the Graphics Output protocol, with a vector of pixels as its video
 * memory. The constructor fills the protocol structures, selects mode 0 and only then installs
 * them on a handle. Static entry points recover the object through Of, check their arguments and
 * the task priority, give an injected fault its chance and then touch the pixels. Mode changes go
 * through Select, which keeps the mode information, the framebuffer and the published base address
 * in step.
 */
#include "tests/support/host_graphics.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "tests/support/host_firmware.h"
#include "uefi/system_table.h"

namespace {

constexpr uint8_t kVideoDevice = 0x02;

// A row of a caller's buffer, whose rows may be `delta` bytes apart.
uint8_t* RowOf(BltPixel* buffer, size_t delta, size_t x, size_t y) {
  // Steps y by whole strides and x by pixels: with four-byte pixels and a delta of 4096, x 3 and y
  // 2 land at byte 8192 + 12 = 8204.
  return reinterpret_cast<uint8_t*>(buffer) + y * delta + x * sizeof(BltPixel);
}

// The first display on the machine's video device, any other on a device after it.
OwnedDevicePath DisplayPath() {
  return UnusedDevicePath([](uint8_t instance) { return PciPath(static_cast<uint8_t>(kVideoDevice + instance)); });
}

}  // namespace

HostGraphics::HostGraphics(std::span<const Resolution> modes) : modes_(modes.begin(), modes.end()) {
  if (modes_.empty()) Panic("a display needs a mode");
  interface_ = {{QueryMode, SetMode, Blt, &mode_}, this};
  // Must precede Select, which writes the mode number and the framebuffer's address and size into
  // mode_; assigned afterwards, this would reset them to zero.
  mode_ = {.maxMode = static_cast<uint32_t>(modes_.size()), .info = &info_, .sizeOfInfo = sizeof(info_)};
  Select(0);
  // Comes last, so that whoever finds the protocol sees a selected mode. The pointer handed out is
  // the base part of interface_, which Of casts back to reach the owner.
  device_.Install(DisplayPath(), GraphicsOutputProtocol::kGuid, static_cast<GraphicsOutputProtocol*>(&interface_));
}

HostGraphics::~HostGraphics() = default;

GraphicsModeInformation HostGraphics::InfoOf(uint32_t mode) const {
  return {.horizontalResolution = modes_[mode].width,
          .verticalResolution = modes_[mode].height,
          .pixelFormat = PixelFormat::BlueGreenRedReserved8Bit,
          .pixelsPerScanLine = modes_[mode].width};
}

void HostGraphics::Select(uint32_t mode) {
  // First, because width() and height() read info_ and size the framebuffer below.
  info_ = InfoOf(mode);
  // Blackens the pixels and may move them to new memory, so the base address is taken only after
  // this.
  framebuffer_.assign(size_t{width()} * height(), BltPixel{});
  mode_.mode = mode;
  mode_.frameBufferBase = reinterpret_cast<PhysicalAddress>(framebuffer_.data());
  mode_.frameBufferSize = framebuffer_.size() * sizeof(BltPixel);
}

Status EFIAPI HostGraphics::QueryMode(GraphicsOutputProtocol* self, uint32_t mode, size_t* size,
                                      GraphicsModeInformation** info) {
  HostGraphics& graphics = Of(self);
  if (mode >= graphics.modes_.size() || !size || !info) return EFI_INVALID_PARAMETER;
  // Allocated from pool for the caller, who has to free it; a failure returns before either output
  // is written.
  void* memory = nullptr;
  TRY(gBoot->AllocatePool(MemoryType::BootServicesData, sizeof(GraphicsModeInformation), &memory));
  *info = static_cast<GraphicsModeInformation*>(memory);
  **info = graphics.InfoOf(mode);
  *size = sizeof(GraphicsModeInformation);
  return EFI_SUCCESS;
}

Status EFIAPI HostGraphics::SetMode(GraphicsOutputProtocol* self, uint32_t mode) {
  HostGraphics& graphics = Of(self);
  if (mode >= graphics.modes_.size()) return EFI_UNSUPPORTED;
  CheckTplAtMost(Tpl::Notify, "SetMode");
  // A fault returns before Select, so the old mode and picture stay.
  if (auto fault = InjectedFault("SetMode")) return *fault;
  graphics.Select(mode);  // Setting a mode clears the screen, even the mode in use.
  return EFI_SUCCESS;
}

bool HostGraphics::Inside(size_t x, size_t y, size_t width, size_t height) const {
  // Subtracts instead of adding x and width, whose sum could wrap around for huge values. On a 800
  // wide screen, x 700 with width 200 fails because 200 exceeds the remaining 100.
  return x <= this->width() && width <= this->width() - x && y <= this->height() && height <= this->height() - y;
}

Status EFIAPI HostGraphics::Blt(GraphicsOutputProtocol* self, BltPixel* buffer, BltOperation operation, size_t sourceX,
                                size_t sourceY, size_t destinationX, size_t destinationY, size_t width, size_t height,
                                size_t delta) {
  HostGraphics& graphics = Of(self);
  if (Raw(operation) > Raw(BltOperation::VideoToVideo) || width == 0 || height == 0) return EFI_INVALID_PARAMETER;
  if (!buffer && operation != BltOperation::VideoToVideo) return EFI_INVALID_PARAMETER;
  const bool videoSource = operation == BltOperation::VideoToBltBuffer || operation == BltOperation::VideoToVideo;
  const bool videoDestination = operation != BltOperation::VideoToBltBuffer;
  // Checks just the screen side of a transfer. The size of the caller's buffer is not known here,
  // so it has to hold every row that the coordinates and delta reach.
  if ((videoSource && !graphics.Inside(sourceX, sourceY, width, height)) ||
      (videoDestination && !graphics.Inside(destinationX, destinationY, width, height))) {
    return EFI_INVALID_PARAMETER;
  }
  CheckTplAtMost(Tpl::Notify, "Blt");
  if (auto fault = InjectedFault("Blt")) return *fault;
  // Zero means rows packed at the width of the transfer: 10 pixels of four bytes give a stride of
  // 40.
  if (delta == 0) delta = width * sizeof(BltPixel);
  const size_t rowBytes = width * sizeof(BltPixel);
  const auto video = [&](size_t x, size_t y) { return &graphics.framebuffer_[y * graphics.width() + x]; };

  switch (operation) {
    case BltOperation::VideoFill:
      // Reads one pixel of the buffer; delta and the source coordinates play no part.
      for (size_t row = 0; row < height; ++row) std::fill_n(video(destinationX, destinationY + row), width, *buffer);
      break;
    case BltOperation::VideoToBltBuffer:
      for (size_t row = 0; row < height; ++row) {
        // Here the destination coordinates address the buffer and the source the screen;
        // BufferToVideo swaps the roles.
        std::memcpy(RowOf(buffer, delta, destinationX, destinationY + row), video(sourceX, sourceY + row), rowBytes);
      }
      break;
    case BltOperation::BufferToVideo:
      for (size_t row = 0; row < height; ++row) {
        std::memcpy(video(destinationX, destinationY + row), RowOf(buffer, delta, sourceX, sourceY + row), rowBytes);
      }
      break;
    case BltOperation::VideoToVideo:
      // Overlapping areas: copy rows in the direction that never reads a row already overwritten.
      for (size_t step = 0; step < height; ++step) {
        // Moving 3 rows from y 0 to y 1 copies rows 2, 1, 0; top down, row 0 would overwrite row 1
        // before it was read.
        const size_t row = destinationY > sourceY ? height - 1 - step : step;
        // With equal source and destination rows the two spans can overlap within a row, which
        // memcpy does not allow.
        std::memmove(video(destinationX, destinationY + row), video(sourceX, sourceY + row), rowBytes);
      }
      break;
  }
  return EFI_SUCCESS;
}

bool Screenshot::SavePng(const std::string& path) const {
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  // Reorders each pixel to red, green, blue and drops the reserved byte, to match PNG_FORMAT_RGB.
  for (const BltPixel& pixel : pixels) rgb.insert(rgb.end(), {pixel.red, pixel.green, pixel.blue});
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}
