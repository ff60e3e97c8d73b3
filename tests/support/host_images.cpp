/*
 * Runs entry functions as if they were loaded UEFI images, behind the boot services that Fill puts
 * in the table. Load matches a request against the registrations and Make turns the match into an
 * image with a Loaded Image protocol on a new handle. Start calls the entry and settles the
 * outcome, taking what Exit recorded over the returned status. An image whose start fails is
 * removed at once, while a successful one stays until Unload.
 */
#include "tests/support/host_images.h"

#include <algorithm>

#include "tests/support/host_firmware.h"

// Lives behind a unique_ptr because its address must not change: the handle database points at
// loaded, and loaded points into filePath.
struct HostImages::Image {
  LoadedImageProtocol loaded;
  OwnedDevicePath filePath;
  ImageEntry entry;
  Handle handle = nullptr;
  // Set by the first Start and not cleared, so an image runs once; Exit and Unload also decide by
  // it.
  bool started = false;
  // Empty unless the image called Exit while it ran.
  std::optional<Status> exitStatus;
  size_t exitDataSize = 0;
  char16_t* exitData = nullptr;
};

namespace {

constexpr uint32_t kLoadedImageRevision = 0x1000;

HostImages& Images() { return HostFirmware::Current().images(); }

Status EFIAPI LoadImage(Boolean, Handle parent, const DevicePath* path, const void* source, size_t sourceSize,
                        Handle* image) {
  return Images().Load(parent, path, source, sourceSize, image);
}
Status EFIAPI StartImage(Handle image, size_t* exitDataSize, char16_t** exitData) {
  return Images().Start(image, exitDataSize, exitData);
}
Status EFIAPI Exit(Handle image, Status status, size_t exitDataSize, char16_t* exitData) {
  return Images().Exit(image, status, exitDataSize, exitData);
}
Status EFIAPI UnloadImage(Handle image) { return Images().Unload(image); }

}  // namespace

HostImages::HostImages() = default;
HostImages::~HostImages() = default;

void HostImages::Fill(BootServices& table) {
  table.LoadImage = LoadImage;
  table.StartImage = StartImage;
  // Qualified because the plain name would find the member function Exit, which does not fit the
  // table.
  table.Exit = ::Exit;
  table.UnloadImage = UnloadImage;
}

void HostImages::Register(const OwnedDevicePath& path, ImageEntry entry) {
  // A registration with a path is matched by path; one without, as below, by its bytes.
  registered_.push_back({path, {}, std::move(entry)});
}

void HostImages::Register(std::vector<uint8_t> bytes, ImageEntry entry) {
  registered_.push_back({std::nullopt, std::move(bytes), std::move(entry)});
}

HostImages::Image* HostImages::Find(Handle handle) const {
  const auto found = std::find_if(images_.begin(), images_.end(), [&](auto& image) { return image->handle == handle; });
  return handle && found != images_.end() ? found->get() : nullptr;
}

HostImages::Image& HostImages::Make(ImageEntry entry, Handle parent, const OwnedDevicePath& filePath, Handle device) {
  auto image = std::make_unique<Image>();
  image->filePath = filePath;
  image->entry = std::move(entry);
  // filePath points at the image's own copy, not at the parameter, so that it lives as long as the
  // protocol.
  image->loaded = {.revision = kLoadedImageRevision,
                   .parentHandle = parent,
                   .systemTable = &HostFirmware::Current().system(),
                   .deviceHandle = device,
                   .filePath = const_cast<DevicePath*>(image->filePath.get()),
                   .imageCodeType = MemoryType::BootServicesCode,
                   .imageDataType = MemoryType::BootServicesData};
  // The handle is still null here, so the install creates one and stores it in the image.
  if (Failed(gBoot->InstallProtocolInterface(&image->handle, &LoadedImageProtocol::kGuid, InterfaceType::Native,
                                             &image->loaded))) {
    Panic("could not install Loaded Image");
  }
  return *images_.emplace_back(std::move(image));
}

void HostImages::Remove(Image& image) {
  // Uninstalls before erasing, since the database holds a pointer into the image. The erase
  // destroys it, so the caller's reference is dead afterwards.
  gBoot->UninstallProtocolInterface(image.handle, &LoadedImageProtocol::kGuid, &image.loaded);
  std::erase_if(images_, [&](auto& candidate) { return candidate.get() == &image; });
}

ImageRun HostImages::StartDriver(ImageEntry entry, DriverOptions options) {
  Image& image = Make(std::move(entry), nullptr, options.filePath, options.device);
  // Copied because Start removes a failing image, after which the reference must not be used.
  const Handle handle = image.handle;
  for (auto& [guid, interface] : options.imageProtocols) {
    Handle target = handle;
    if (Failed(gBoot->InstallProtocolInterface(&target, &guid, InterfaceType::Native, interface))) {
      Panic("could not install a protocol on a driver's image handle");
    }
  }
  return {handle, Start(handle, nullptr, nullptr)};
}

Status HostImages::Load(Handle parent, const DevicePath* path, const void* source, size_t sourceSize, Handle* image) {
  // The parent has to be an image of this list, such as one made by StartDriver.
  if (!image || !Find(parent)) return EFI_INVALID_PARAMETER;
  if (!path && !source) return EFI_NOT_FOUND;
  const OwnedDevicePath wanted = OwnedDevicePath::CopyOf(path);
  const Bytes bytes(static_cast<const uint8_t*>(source), source ? sourceSize : 0);
  const auto found = std::find_if(registered_.begin(), registered_.end(), [&](const Registered& candidate) {
    // A source buffer takes precedence: when both are given, the path does not help to find the
    // entry and only describes where the image came from.
    return source ? !candidate.path && BytesEqual(candidate.bytes, bytes) : candidate.path == wanted;
  });
  if (found == registered_.end()) return source ? EFI_LOAD_ERROR : EFI_NOT_FOUND;

  // The device is the handle whose path leads to the file, and the file path is what remains after it.
  Handle device = nullptr;
  // LocateDevicePath advances this past the nodes of the device. When it finds none, the whole
  // path is kept and the device stays null.
  const DevicePath* remaining = wanted.get();
  if (path && Failed(gBoot->LocateDevicePath(&DevicePath::kGuid, &remaining, &device))) remaining = wanted.get();
  *image = Make(found->entry, parent, OwnedDevicePath::CopyOf(remaining), device).handle;
  return EFI_SUCCESS;
}

Status HostImages::Start(Handle handle, size_t* exitDataSize, char16_t** exitData) {
  Image* image = Find(handle);
  if (!image || image->started) return EFI_INVALID_PARAMETER;
  image->started = true;
  // A stack, since an entry may start further images; Exit accepts just the innermost one.
  running_.push_back(image);
  const Status returned = image->entry(handle, &HostFirmware::Current().system());
  running_.pop_back();

  // A recorded exit status wins, even when the entry went on to return another one.
  const Status status = image->exitStatus.value_or(returned);
  if (exitDataSize) *exitDataSize = image->exitDataSize;
  // The exit data passes to the caller, or is freed here when the caller gave no place for it.
  if (exitData) {
    *exitData = image->exitData;
  } else if (image->exitData) {
    gBoot->FreePool(image->exitData);
  }
  image->exitData = nullptr;
  // Last, because it destroys the image that the lines above read.
  if (Failed(status)) Remove(*image);
  return status;
}

Status HostImages::Exit(Handle handle, Status status, size_t exitDataSize, char16_t* exitData) {
  Image* image = Find(handle);
  if (!image) return EFI_INVALID_PARAMETER;
  // Exit on an image that was loaded but not started simply unloads it.
  if (!image->started) {
    Remove(*image);
    return EFI_SUCCESS;
  }
  // If A has started B and B is still running, an Exit for A is refused.
  if (running_.empty() || running_.back() != image) return EFI_INVALID_PARAMETER;
  image->exitStatus = status;
  image->exitDataSize = exitData ? exitDataSize : 0;
  image->exitData = exitData;
  return EFI_SUCCESS;
}

Status HostImages::Unload(Handle handle) {
  Image* image = Find(handle);
  if (!image) return EFI_INVALID_PARAMETER;
  if (image->started) {
    if (!image->loaded.Unload) return EFI_UNSUPPORTED;
    // Runs while the image is still installed; if the handler reports an error, the image stays
    // loaded.
    TRY(image->loaded.Unload(handle));
  }
  Remove(*image);
  return EFI_SUCCESS;
}
