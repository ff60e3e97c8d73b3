#include "update/capsule_loader.h"

#include "uefi/debug.h"
#include "uefi/handles.h"
#include "uefi/hob.h"
#include "uefi/variable.h"
#include "update/capsule_signature.h"

namespace {

struct CapsuleHob {
  uint64_t base;
  uint64_t length;
};

Guid OuterCapsuleGuid() {
  return Variable{kFwUpdCapVariableName, kFwUpdCapVariableGuid}.ReadAs<Guid>().ValueOr(kDefaultOuterCapsuleGuid);
}

}  // namespace

std::optional<Bytes> FlashFindCapsuleInHob() {
  const void* list = ConfigurationTableFind(kHobListGuid);
  if (!list) return std::nullopt;
  const Guid outer = OuterCapsuleGuid();
  for (const Hob& hob : HobList(list)) {
    if (hob.type != HobType::UefiCapsule) continue;
    const auto location = ReadAt<CapsuleHob>(hob.body, 0);
    if (!location || location->base == 0 || location->length < sizeof(CapsuleHeader)) continue;
    // The platform put the capsule there; its length is its own word for how much memory it takes.
    Bytes capsule(reinterpret_cast<const uint8_t*>(location->base), static_cast<size_t>(location->length));
    auto header = *ReadAt<CapsuleHeader>(capsule, 0);
    if (header.capsuleGuid == outer) {
      if (header.headerSize >= capsule.size()) continue;
      capsule = capsule.subspan(header.headerSize);
      const auto inner = ReadAt<CapsuleHeader>(capsule, 0);
      if (!inner) continue;
      header = *inner;
    }
    if (capsule.empty() || capsule.size() < header.capsuleImageSize || header.capsuleGuid != kFirmwareCapsuleGuid)
      continue;
    return capsule;
  }
  return std::nullopt;
}

Status UpdateDriverLoader::FlashLoadCapsuleDriver(Bytes image) {
  Restore();
  // A capsule that claims more than arrived was cut: the driver would be handed less than it is told it has.
  const auto header = ReadAt<CapsuleHeader>(image, 0);
  if (header && header->capsuleGuid == kFirmwareCapsuleGuid && header->capsuleImageSize > image.size()) {
    DebugPrint("Update driver: the capsule is cut (%x of %x bytes)", image.size(), header->capsuleImageSize);
    return EFI_BAD_BUFFER_SIZE;
  }
  CapsuleSearch search(decompressor_);
  const auto driver = CapsuleFindUpdateDriver(search, image);
  if (!driver) {
    DebugPrint("Update driver: none in the image (%r)", driver.status());
    return driver.status() == EFI_NOT_FOUND ? EFI_NOT_FOUND : driver.status();
  }
  TRY(AuthenticodeVerify(*driver, trustedKey_));

  RemoveResident();
  Handle loaded = nullptr;
  Status status = gBoot->LoadImage(false, parent_, nullptr, driver->data(), driver->size(), &loaded);
  if (Failed(status)) {
    DebugPrint("Update driver: LoadImage %r", status);
    ReinstallResident();
    return status;
  }
  status = gBoot->StartImage(loaded, nullptr, nullptr);
  if (Failed(status)) {
    DebugPrint("Update driver: StartImage %r", status);
    (void)gBoot->UnloadImage(loaded);
    ReinstallResident();
    return status;
  }
  carried_ = loaded;
  return EFI_SUCCESS;
}

void UpdateDriverLoader::RemoveResident() {
  for (const Handle handle : HandlesWith(FlashUpdateProtocol::kGuid)) {
    void* interface = ProtocolOn<void>(handle, FlashUpdateProtocol::kGuid);
    if (Succeeded(gBoot->UninstallProtocolInterface(handle, &FlashUpdateProtocol::kGuid, interface)))
      resident_.push_back({handle, interface});
  }
}

void UpdateDriverLoader::ReinstallResident() {
  for (Removed& removed : resident_) {
    // A handle that lost its only interface is gone; the interface then comes back on a new one.
    Handle handle = removed.handle;
    Status status =
        gBoot->InstallProtocolInterface(&handle, &FlashUpdateProtocol::kGuid, InterfaceType::Native, removed.interface);
    if (status == EFI_INVALID_PARAMETER) {
      handle = nullptr;
      status = gBoot->InstallProtocolInterface(&handle, &FlashUpdateProtocol::kGuid, InterfaceType::Native,
                                               removed.interface);
    }
    if (Failed(status)) DebugPrint("Update driver: the resident interface could not come back (%r)", status);
  }
  resident_.clear();
}

void UpdateDriverLoader::Restore() {
  if (!carried_) {
    ReinstallResident();
    return;
  }
  // The carried driver's own interfaces go, whether or not it can be unloaded.
  for (const Handle handle : HandlesWith(FlashUpdateProtocol::kGuid)) {
    void* interface = ProtocolOn<void>(handle, FlashUpdateProtocol::kGuid);
    (void)gBoot->UninstallProtocolInterface(handle, &FlashUpdateProtocol::kGuid, interface);
  }
  (void)gBoot->UnloadImage(carried_);
  carried_ = nullptr;
  ReinstallResident();
}
