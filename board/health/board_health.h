// The board's driver-health stand-in: the fan controller of the reference board, which reports that it needs its
// cooling profile chosen until the profile variable exists, and names the form that chooses it. The machine's own
// firmware has no driver that speaks Driver Health, so without this the setup's driver-health pages would be empty.
#pragma once

#include <memory>

#include "uefi/component_name.h"
#include "uefi/device_path.h"
#include "uefi/driver_health.h"
#include "uefi/handles.h"
#include "uefi/variable.h"

// The profile that the form writes. It is absent on a new board.
inline constexpr Variable kFanProfileVariable{u"KestrelonFanProfile", "3C1E5A7B-92D4-4F0E-8B61-0D2A7C94E5F3"_guid};
inline constexpr Guid kFanControllerPathGuid = "5F0B9C2E-71A3-4E6D-A84F-2B9D3E1C7A60"_guid;
inline constexpr Guid kFanFormSetGuid = "A4D2E871-3B5C-4F19-9E07-6C8B1D2F4A35"_guid;

class BoardHealth {
 public:
  // Installs the driver's and the controller's handles and publishes the form.
  static Result<std::unique_ptr<BoardHealth>> Start();
  BoardHealth() = default;
  BoardHealth(const BoardHealth&) = delete;
  ~BoardHealth();

  Handle driver() const { return driverHandle_; }
  Handle controller() const { return controllerHandle_; }
  HiiHandle form() const { return form_; }

 private:
  struct HealthInterface : DriverHealthProtocol {
    BoardHealth* owner;
  };
  struct NamesInterface : ComponentName2Protocol {
    BoardHealth* owner;
  };

  static Status EFIAPI GetHealthStatus(DriverHealthProtocol* self, Handle controller, Handle child,
                                       DriverHealthStatus* status, DriverHealthHiiMessage** messages, HiiHandle* form);
  static Status EFIAPI Repair(DriverHealthProtocol* self, Handle controller, Handle child, RepairNotify progress);
  static Status EFIAPI GetDriverName(ComponentName2Protocol* self, const char* language, const char16_t** name);
  static Status EFIAPI GetControllerName(ComponentName2Protocol* self, Handle controller, Handle child,
                                         const char* language, const char16_t** name);

  DriverHealthStatus State() const;
  Status FormPublish();

  HealthInterface health_{};
  NamesInterface names_{};
  OwnedDevicePath controllerPath_;
  Handle driverHandle_ = nullptr;
  Handle controllerHandle_ = nullptr;
  HiiHandle form_ = nullptr;
};
