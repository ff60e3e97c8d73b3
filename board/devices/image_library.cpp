#include "board/devices/image_library.h"

#include <algorithm>

#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "uefi/pool.h"

Status ImageLibrary::Open(const Guid& set) {
  const auto open = std::ranges::find(open_, set, &OpenSet::set);
  if (open != open_.end()) {
    ++open->users;
    return EFI_SUCCESS;
  }
  if (std::ranges::none_of(images_, [&](const BoardImage& image) { return image.set == set; })) return EFI_NOT_FOUND;
  OpenSet opened{.set = set, .users = 1};
  for (const BoardImage& image : images_) {
    if (image.set != set) continue;
    if (auto data = reader_(image.file)) opened.images.emplace_back(image.id, *std::move(data));
  }
  open_.push_back(std::move(opened));
  return EFI_SUCCESS;
}

Status ImageLibrary::Close(const Guid& set) {
  const auto open = std::ranges::find(open_, set, &OpenSet::set);
  if (open == open_.end()) return EFI_NOT_STARTED;
  if (--open->users == 0) open_.erase(open);
  return EFI_SUCCESS;
}

Result<Bytes> ImageLibrary::Get(const Guid& set, uint16_t id) const {
  const auto open = std::ranges::find(open_, set, &OpenSet::set);
  if (open == open_.end()) return EFI_NOT_FOUND;
  for (const auto& [imageId, data] : open->images) {
    if (imageId == id) return Bytes(data);
  }
  return EFI_NOT_FOUND;
}

namespace {

// Art files of the board's volume; the volume's build (board/loader) puts each drawing there under its GUID.
constexpr BoardImage kBoardImages[] = {
    {kSetupImageSetGuid, kImageCursor, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E301"_guid},
    {kSetupImageSetGuid, kImageCursorOverActive, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E302"_guid},
    // The switch's faces: on and off, normal, greyed, hover-focused, hover and focused.
    {kSetupImageSetGuid, kImageSwitchFacesFirst + 0, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E310"_guid},
    {kSetupImageSetGuid, kImageSwitchFacesFirst + 1, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E311"_guid},
    {kSetupImageSetGuid, kImageSwitchFacesFirst + 2, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E312"_guid},
    {kSetupImageSetGuid, kImageSwitchFacesFirst + 3, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E313"_guid},
    {kSetupImageSetGuid, kImageSwitchFacesFirst + 4, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E314"_guid},
    {kSetupImageSetGuid, kImageSwitchFacesFirst + 5, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E315"_guid},
    {kSetupImageSetGuid, kImageSwitchFacesFirst + 6, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E316"_guid},
    {kSetupImageSetGuid, kImageSwitchFacesFirst + 7, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E317"_guid},
    {kSetupImageSetGuid, kImageSwitchFacesFirst + 8, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E318"_guid},
    {kSetupImageSetGuid, kImageSwitchFacesFirst + 9, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E319"_guid},
    {kSetupImageSetGuid, kImageGaugeDial, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E320"_guid},
    {kSetupImageSetGuid, kImageGaugeNeedle, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E321"_guid},
    {kSetupImageSetGuid, kImageGaugeCap, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E322"_guid},
    {kSetupImageSetGuid, kImageChartPoint, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E323"_guid},
    {kSetupImageSetGuid, kImageChartPointFocused, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E324"_guid},
    {kSetupImageSetGuid, kImagePickerUp, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E325"_guid},
    {kSetupImageSetGuid, kImagePickerUpLit, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E326"_guid},
    {kSetupImageSetGuid, kImagePickerDown, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E327"_guid},
    {kSetupImageSetGuid, kImagePickerDownLit, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E328"_guid},
    {kSetupImageSetGuid, kImagePickerButton, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E329"_guid},
    {kSetupImageSetGuid, kImagePickerButtonLit, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E330"_guid},
    {kSetupImageSetGuid, kImageTreeExpanded, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E331"_guid},
    {kSetupImageSetGuid, kImageTreeCollapsed, "4F6C2B1E-8A3D-4E7B-9C50-2D81F7A6E332"_guid},
};
static_assert(kImageSwitchFaceCount == 10, "one file a face above");

Result<std::vector<uint8_t>> ReadVolumeFile(const Guid& file) {
  for (Handle handle : HandlesWith(FirmwareVolume2Protocol::kGuid)) {
    auto* volume = ProtocolOn<FirmwareVolume2Protocol>(handle);
    if (!volume) continue;
    PoolPtr<void> buffer;
    size_t size = 0;
    uint32_t authentication = 0;
    if (Failed(volume->ReadSection(volume, &file, SectionType::Raw, 0, Out(buffer), &size, &authentication))) continue;
    const auto* bytes = static_cast<const uint8_t*>(buffer.get());
    return std::vector<uint8_t>(bytes, bytes + size);
  }
  return EFI_NOT_FOUND;
}

// The protocol's members take no interface, so the one library lives here.
ImageLibrary* gLibrary;

Status EFIAPI OpenSet(const Guid* set) { return set ? gLibrary->Open(*set) : EFI_INVALID_PARAMETER; }

Status EFIAPI CloseSet(const Guid* set) { return set ? gLibrary->Close(*set) : EFI_INVALID_PARAMETER; }

Status EFIAPI GetImage(const Guid* set, uint16_t id, const void** data, size_t* size) {
  if (!set || !data || !size) return EFI_INVALID_PARAMETER;
  const Bytes image = TRY(gLibrary->Get(*set, id));
  *data = image.data();
  *size = image.size();
  return EFI_SUCCESS;
}

// The board has no indexed images yet.
Status EFIAPI GetIndexedImage(const Guid* set, uint16_t, uint32_t kind, uint32_t, const void** data, size_t* size) {
  if (!set || !data || !size || kind != kImageKindIndexed) return EFI_INVALID_PARAMETER;
  return EFI_NOT_FOUND;
}

}  // namespace

Status ImageSourceInstall() {
  if (gLibrary) return EFI_ALREADY_STARTED;
  static ImageLibrary library(kBoardImages, ReadVolumeFile);
  static ImageSourceProtocol protocol{
      .OpenSet = OpenSet, .GetImage = GetImage, .CloseSet = CloseSet, .GetIndexedImage = GetIndexedImage};
  gLibrary = &library;
  static InstalledProtocol installed;
  installed = TRY(InstalledProtocol::Install(protocol));
  return EFI_SUCCESS;
}
