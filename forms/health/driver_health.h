// The driver-health pages' engine side: the texts of the driver list and of the chosen driver's controller list, the
// length of that list as the variable the pages read, and what happens when the user picks a controller.
#pragma once

#include <optional>
#include <vector>

#include "forms/health/driver_health_needs.h"
#include "forms/setup_data.h"
#include "resources/setup_strings.h"
#include "uefi/driver_health.h"
#include "uefi/pool.h"
#include "uefi/variable.h"

// The number of controllers of the chosen driver, which the controller page's conditions read.
inline constexpr Variable kDrvHealthCtrlCnt{u"DrvHealthCtrlCnt", "58279C2D-FB19-466E-B42E-CD437016DC25"_guid};

// The engine's strings of the driver-health flows.
namespace health_string {
inline constexpr StringId kTitle = Str::DriverHealthTitle;
inline constexpr StringId kReconnectQuestion = Str::ReconnectControllerQuestion;
inline constexpr StringId kRebootQuestion = Str::SystemRebootQuestion;
}  // namespace health_string

// At most this many of a driver's messages are shown.
inline constexpr size_t kMaxHealthMessages = 15;

// One controller, or one child of a controller, of the chosen driver.
struct DrvHealthNode {
  Handle controller;
  Handle child;  // null for the controller itself
  DriverHealthStatus status;
};

class DriverHealth {
 public:
  DriverHealth(SetupData& setup, DriverHealthNeeds& needs) : setup_(setup), needs_(needs) {}

  // The text of the driver list's item `index`: the driver's name and its state. None past the last driver.
  std::optional<String> DrvHealthEnumerate(size_t index);
  // Chooses driver `index`, lists its controllers and publishes their number.
  Status DrvHealthSetCtrlCount(size_t index);
  uint16_t DrvHealthBuildControllers(size_t index);
  // The text of the controller list's item `index`, with its state read again. None past the last node or when the
  // driver no longer answers.
  std::optional<String> DrvHealthListControllers(size_t index);
  // The action of the controller item `index`, activated through `control`.
  void DrvHealthRepair(Control& control, size_t index);
  // Shows a driver's messages in one box.
  void DrvHealthShowMessages(const DriverHealthHiiMessage* messages);

  const std::vector<DrvHealthNode>& nodes() const { return nodes_; }

 private:
  // A node's state with its messages and the form that configures it.
  struct Report {
    DriverHealthStatus status{};
    HiiHandle form = nullptr;
    PoolPtr<DriverHealthHiiMessage> messages;
  };

  Result<Report> Read(const DrvHealthNode& node);
  // Shows the messages and makes the configuring form the destination of `control`; nothing without a form.
  void ConfigurationOpen(Control& control, const Report& report);
  bool Confirmed(StringId question);
  void RebootAfterRepairs();

  SetupData& setup_;
  DriverHealthNeeds& needs_;
  Handle driver_ = nullptr;
  DriverHealthProtocol* protocol_ = nullptr;
  std::vector<DrvHealthNode> nodes_;
};
