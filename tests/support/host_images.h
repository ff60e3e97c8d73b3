// Images of a host firmware life. An image on the host is an entry function that a test registers for a device path
// or for the bytes of a buffer; LoadImage finds it there and StartImage calls it on a handle with Loaded Image.
//
// Exit cannot leave the code that called it, so it records the exit status and data and returns EFI_SUCCESS; the
// image is expected to return from its entry point at once, and StartImage then reports what Exit recorded.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "uefi/device_path.h"
#include "uefi/loaded_image.h"

using ImageEntry = std::function<Status(Handle image, SystemTable* system)>;

struct ImageRun {
  Handle image;
  Status status;
};

struct DriverOptions {
  // Where the image came from; also found by LoadImage's callers through Loaded Image.
  OwnedDevicePath filePath;
  Handle device = nullptr;
  // Installed on the image handle before the entry point runs (a package list, say).
  std::vector<std::pair<Guid, void*>> imageProtocols;
};

class HostImages {
 public:
  HostImages();
  HostImages(const HostImages&) = delete;
  ~HostImages();

  void Fill(BootServices& table);

  // Starts a driver as the firmware's dispatcher does.
  ImageRun StartDriver(ImageEntry entry, DriverOptions options = {});
  void Register(const OwnedDevicePath& path, ImageEntry entry);
  void Register(std::vector<uint8_t> bytes, ImageEntry entry);

  Status Load(Handle parent, const DevicePath* path, const void* source, size_t sourceSize, Handle* image);
  Status Start(Handle image, size_t* exitDataSize, char16_t** exitData);
  Status Exit(Handle image, Status status, size_t exitDataSize, char16_t* exitData);
  Status Unload(Handle image);

 private:
  struct Image;
  struct Registered {
    std::optional<OwnedDevicePath> path;
    std::vector<uint8_t> bytes;
    ImageEntry entry;
  };

  Image* Find(Handle handle) const;
  Image& Make(ImageEntry entry, Handle parent, const OwnedDevicePath& filePath, Handle device);
  void Remove(Image& image);

  std::vector<std::unique_ptr<Image>> images_;
  std::vector<Registered> registered_;
  std::vector<Image*> running_;
};
