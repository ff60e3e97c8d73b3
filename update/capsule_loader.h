// Starting the update driver that a firmware image carries, in place of the resident one. The driver is found in the
// image, its signature is checked against the build's trusted key, and only then is the resident update interface
// taken away and the carried driver loaded and started. Whatever fails, or whatever the caller later refuses, the
// resident interface comes back.
#pragma once

#include <optional>
#include <vector>

#include "protocols/flash_update.h"
#include "uefi/guid.h"
#include "update/capsule_image.h"

// The variable that names the outer capsule in which the platform may wrap the firmware capsule, and the GUID used
// when it cannot be read.
inline constexpr Guid kFwUpdCapVariableGuid = "8E99C26B-2C18-44CE-9F89-1D934857CEA2"_guid;
inline constexpr char16_t kFwUpdCapVariableName[] = u"FwUpdCapGuid";
inline constexpr Guid kDefaultOuterCapsuleGuid = "DD7F2376-A6F9-53B3-B19E-4C58A8A2AED5"_guid;

// The firmware capsule that the platform left in memory for a flash-update boot, unwrapped from its outer capsule;
// none when no capsule HOB holds one that is whole.
std::optional<Bytes> FlashFindCapsuleInHob();

class UpdateDriverLoader {
 public:
  // `parent` is the image handle of the driver that loads; `trustedKey` is a DER public key that outlives this.
  UpdateDriverLoader(Handle parent, Bytes trustedKey, StandardDecompressor* decompressor)
      : parent_(parent), trustedKey_(trustedKey), decompressor_(decompressor) {}
  UpdateDriverLoader(const UpdateDriverLoader&) = delete;

  // Finds, checks, loads and starts the image's driver. EFI_NOT_FOUND when the image carries none, and
  // EFI_SECURITY_VIOLATION when its signature fails; then nothing was changed. A failing load or start leaves
  // the resident interface installed again.
  Status FlashLoadCapsuleDriver(Bytes image);

  // Takes the carried driver away again (its interface and the image) and puts the resident interface back; for
  // a driver whose image was refused, or that the user chose not to flash with. Nothing when none is loaded.
  void Restore();

 private:
  struct Removed {
    Handle handle;
    void* interface;
  };

  void RemoveResident();
  void ReinstallResident();

  Handle parent_;
  Bytes trustedKey_;
  StandardDecompressor* decompressor_;
  std::vector<Removed> resident_;
  Handle carried_ = nullptr;
};
