// The Graphics Output protocol of a host firmware life: a framebuffer in memory with a few display modes, block
// transfers exactly as the protocol defines them, and screenshots for the test.
#pragma once

#include <string>
#include <vector>

#include "uefi/device_path.h"
#include "uefi/graphics_output.h"
#include "uefi/system_table.h"

struct Screenshot {
  uint32_t width;
  uint32_t height;
  std::vector<BltPixel> pixels;

  const BltPixel& At(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
  // A PNG file of the picture, for a person to look at; false when the file could not be written.
  bool SavePng(const std::string& path) const;
};

class HostGraphics {
 public:
  struct Resolution {
    uint32_t width;
    uint32_t height;
  };
  // Mode 0 is the one the machine starts in.
  static constexpr Resolution kModes[] = {{1024, 768}, {800, 600}, {1280, 1024}, {640, 480}};

  HostGraphics();
  HostGraphics(const HostGraphics&) = delete;
  ~HostGraphics();

  Handle handle() const { return handle_; }
  GraphicsOutputProtocol& protocol() { return protocol_; }
  uint32_t width() const { return info_.horizontalResolution; }
  uint32_t height() const { return info_.verticalResolution; }
  const BltPixel& At(uint32_t x, uint32_t y) const { return framebuffer_[size_t{y} * width() + x]; }
  Screenshot Capture() const { return {width(), height(), framebuffer_}; }

  Status QueryMode(uint32_t mode, size_t* size, GraphicsModeInformation** info) const;
  Status SetMode(uint32_t mode);
  Status Blt(BltPixel* buffer, BltOperation operation, size_t sourceX, size_t sourceY, size_t destinationX,
             size_t destinationY, size_t width, size_t height, size_t delta);

 private:
  static GraphicsModeInformation InfoOf(uint32_t mode);
  bool Inside(size_t x, size_t y, size_t width, size_t height) const;

  GraphicsOutputProtocol protocol_{};
  GraphicsOutputMode mode_{};
  GraphicsModeInformation info_{};
  std::vector<BltPixel> framebuffer_;
  OwnedDevicePath path_;
  Handle handle_ = nullptr;
};
