// A Graphics Output device of a host firmware life: a framebuffer in memory with the machine's display modes, block
// transfers exactly as the protocol defines them, and screenshots that a test compares or saves. It installs Graphics
// Output and a device path on a handle of its own, and leaves when it goes. Faults (host_faults.h) hit "Blt" and
// "SetMode".
#pragma once

#include <span>
#include <string>
#include <vector>

#include "tests/support/host_devices.h"
#include "uefi/graphics_output.h"

struct Screenshot {
  uint32_t width;
  uint32_t height;
  std::vector<BltPixel> pixels;

  const BltPixel& At(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
  bool operator==(const Screenshot&) const = default;
  // A PNG file of the picture, for a person to look at; false when the file could not be written.
  bool SavePng(const std::string& path) const;
};

class HostGraphics {
 public:
  struct Resolution {
    uint32_t width;
    uint32_t height;
  };
  // As the machine lists them: 1024 x 768 first, so that it is the mode the firmware starts in.
  static constexpr Resolution kMachineModes[] = {{1024, 768}, {640, 480},   {800, 600},
                                                 {1024, 600}, {1280, 1024}, {1920, 1080}};

  explicit HostGraphics(std::span<const Resolution> modes = kMachineModes);
  HostGraphics(const HostGraphics&) = delete;
  ~HostGraphics();

  Handle handle() const { return device_.handle(); }
  GraphicsOutputProtocol& protocol() { return interface_; }
  uint32_t width() const { return info_.horizontalResolution; }
  uint32_t height() const { return info_.verticalResolution; }
  const BltPixel& At(uint32_t x, uint32_t y) const { return framebuffer_[size_t{y} * width() + x]; }
  Screenshot Capture() const { return {width(), height(), framebuffer_}; }
  const OwnedDevicePath& path() const { return device_.path(); }

 private:
  struct Interface : GraphicsOutputProtocol {
    HostGraphics* owner;
  };
  static HostGraphics& Of(GraphicsOutputProtocol* self) { return *static_cast<Interface*>(self)->owner; }

  static Status EFIAPI QueryMode(GraphicsOutputProtocol* self, uint32_t mode, size_t* size,
                                 GraphicsModeInformation** info);
  static Status EFIAPI SetMode(GraphicsOutputProtocol* self, uint32_t mode);
  static Status EFIAPI Blt(GraphicsOutputProtocol* self, BltPixel* buffer, BltOperation operation, size_t sourceX,
                           size_t sourceY, size_t destinationX, size_t destinationY, size_t width, size_t height,
                           size_t delta);

  GraphicsModeInformation InfoOf(uint32_t mode) const;
  void Select(uint32_t mode);
  bool Inside(size_t x, size_t y, size_t width, size_t height) const;

  std::vector<Resolution> modes_;
  Interface interface_{};
  GraphicsOutputMode mode_{};
  GraphicsModeInformation info_{};
  std::vector<BltPixel> framebuffer_;
  // Last, so that the device leaves the handle database before its parts go.
  InstalledDevice device_;
};
