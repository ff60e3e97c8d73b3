#include "forms/health/driver_health.h"

#include <array>
#include <limits>

#include "forms/health/device_path_text.h"
#include "uefi/component_name.h"
#include "uefi/device_path.h"
#include "uefi/format.h"
#include "uefi/handles.h"
#include "uefi/pool.h"
#include "uefi/system_table.h"

namespace {

constexpr std::array<StringView, 6> kStateTexts = {
    u"Healthy", u"Repair Required", u"Configuration Required", u"Failed", u"Reconnect Required", u"Reboot Required",
};
// Between an item's name and its state.
constexpr StringView kStateSeparator = u"     ";
constexpr size_t kMaxHealthNodes = std::numeric_limits<uint16_t>::max();

uintptr_t HandleValue(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }

// A driver may report a state that this list does not know; its item then shows the name alone.
String WithState(String name, DriverHealthStatus status) {
  const size_t index = Raw(status);
  if (index >= kStateTexts.size()) return name;
  return name + String(kStateSeparator) + String(kStateTexts[index]);
}

// The drivers in the order that the firmware lists them, leaving out those whose protocol cannot be had.
std::vector<Handle> HealthDrivers() {
  std::vector<Handle> drivers;
  for (Handle handle : HandlesWith(DriverHealthProtocol::kGuid)) {
    if (ProtocolOn<DriverHealthProtocol>(handle)) drivers.push_back(handle);
  }
  return drivers;
}

// The first language of a driver's list, which every driver that names one supports.
std::string FirstLanguage(const ComponentName2Protocol& names) {
  if (!names.supportedLanguages) return {};
  std::string_view languages(names.supportedLanguages);
  return std::string(languages.substr(0, languages.find(';')));
}

std::optional<String> ComponentDriverName(Handle driver) {
  auto* names = ProtocolOn<ComponentName2Protocol>(driver);
  if (!names) return std::nullopt;
  const std::string language = FirstLanguage(*names);
  const char16_t* name = nullptr;
  if (Failed(names->GetDriverName(names, language.c_str(), &name)) || !name) return std::nullopt;
  return String(name);
}

std::optional<String> ComponentControllerName(Handle driver, const DrvHealthNode& node) {
  auto* names = ProtocolOn<ComponentName2Protocol>(driver);
  if (!names) return std::nullopt;
  const std::string language = FirstLanguage(*names);
  const char16_t* name = nullptr;
  if (Failed(names->GetControllerName(names, node.controller, node.child, language.c_str(), &name)) || !name) {
    return std::nullopt;
  }
  return String(name);
}

}  // namespace

std::optional<String> DriverHealth::DrvHealthEnumerate(size_t index) {
  const std::vector<Handle> drivers = HealthDrivers();
  if (index >= drivers.size()) return std::nullopt;
  const Handle driver = drivers[index];
  auto* health = ProtocolOn<DriverHealthProtocol>(driver);
  DriverHealthStatus status{};
  const Status read = health->GetHealthStatus(health, nullptr, nullptr, &status, nullptr, nullptr);

  std::optional<String> name = ComponentDriverName(driver);
  if (!name) {
    const OwnedDevicePath path = OwnedDevicePath::Of(driver);
    if (path.empty()) return StrFormat(u"Driver At Handle %x", HandleValue(driver));
    name = DevicePathToText(path.bytes());
  }
  return Failed(read) ? *name : WithState(*name, status);
}

uint16_t DriverHealth::DrvHealthBuildControllers(size_t index) {
  nodes_.clear();
  const std::vector<Handle> drivers = HealthDrivers();
  if (index >= drivers.size()) return 0;
  driver_ = drivers[index];
  protocol_ = ProtocolOn<DriverHealthProtocol>(driver_);

  const std::vector<Handle> handles = AllHandles();
  auto add = [&](Handle controller, Handle child) {
    DriverHealthStatus status{};
    if (nodes_.size() >= kMaxHealthNodes) return;
    if (Failed(protocol_->GetHealthStatus(protocol_, controller, child, &status, nullptr, nullptr))) return;
    nodes_.push_back({controller, child, status});
  };
  for (Handle controller : handles) {
    add(controller, nullptr);
    for (Handle child : handles) add(controller, child);
  }
  return static_cast<uint16_t>(nodes_.size());
}

Status DriverHealth::DrvHealthSetCtrlCount(size_t index) {
  const uint64_t count = DrvHealthBuildControllers(index);
  return kDrvHealthCtrlCnt.WriteAs(kVariableBootAccess, count);
}

std::optional<String> DriverHealth::DrvHealthListControllers(size_t index) {
  if (index >= nodes_.size() || !protocol_) return std::nullopt;
  DrvHealthNode& node = nodes_[index];
  if (Failed(protocol_->GetHealthStatus(protocol_, node.controller, node.child, &node.status, nullptr, nullptr))) {
    return std::nullopt;
  }
  std::optional<String> name = ComponentControllerName(driver_, node);
  if (!name) name = StrFormat(u"Controller %x Child %x", HandleValue(node.controller), HandleValue(node.child));
  return WithState(*name, node.status);
}

void DriverHealth::DrvHealthShowMessages(const DriverHealthHiiMessage* messages) {
  if (!messages) return;
  String text;
  for (size_t i = 0; i < kMaxHealthMessages && messages[i].hiiHandle; ++i) {
    Result<String> message = needs_.HiiString(messages[i].hiiHandle, messages[i].stringId);
    if (message) text += *message + u"\n";
  }
  if (text.empty()) return;
  const Result<String> title = needs_.EngineString(health_string::kTitle);
  (void)needs_.PostMsgBox(title ? *title : String(), text, HealthBoxType::Notice);
}

Result<DriverHealth::Report> DriverHealth::Read(const DrvHealthNode& node) {
  Report report;
  TRY(protocol_->GetHealthStatus(protocol_, node.controller, node.child, &report.status, Out(report.messages),
                                 &report.form));
  return report;
}

void DriverHealth::ConfigurationOpen(Control& control, const Report& report) {
  if (!report.form) return;
  DrvHealthShowMessages(report.messages.get());
  for (Page& page : setup_.pages) {
    if (page.hii != report.form) continue;
    control.destinationPage = page.index;
    page.flags.offTopLevel = false;
    page.parent = control.page;
    return;
  }
}

bool DriverHealth::Confirmed(StringId question) {
  const Result<String> title = needs_.EngineString(health_string::kTitle);
  const Result<String> message = needs_.EngineString(question);
  if (!title || !message) return false;
  const Result<uint8_t> answer = needs_.PostMsgBox(*title, *message, HealthBoxType::Question);
  return answer && *answer == 0;
}

void DriverHealth::RebootAfterRepairs() {
  for (const DrvHealthNode& node : nodes_) {
    if (node.status == DriverHealthStatus::RepairRequired)
      protocol_->Repair(protocol_, node.controller, node.child, nullptr);
  }
  nodes_.clear();
  gRuntime->ResetSystem(ResetType::Cold, EFI_SUCCESS, 0, nullptr);
}

void DriverHealth::DrvHealthRepair(Control& control, size_t index) {
  if (!needs_.PostManagerPresent() || index >= nodes_.size() || !protocol_) return;
  const DrvHealthNode node = nodes_[index];
  switch (node.status) {
    case DriverHealthStatus::Healthy:
    case DriverHealthStatus::Failed:
      if (Result<Report> report = Read(node)) DrvHealthShowMessages(report->messages.get());
      return;
    case DriverHealthStatus::RepairRequired: {
      if (Failed(protocol_->Repair(protocol_, node.controller, node.child, nullptr))) return;
      Result<Report> report = Read(node);
      if (!report) return;
      // A repair can leave the controller wanting its configuration.
      if (report->status == DriverHealthStatus::ConfigurationRequired) {
        ConfigurationOpen(control, *report);
      } else {
        DrvHealthShowMessages(report->messages.get());
      }
      return;
    }
    case DriverHealthStatus::ConfigurationRequired:
      if (Result<Report> report = Read(node)) ConfigurationOpen(control, *report);
      return;
    case DriverHealthStatus::ReconnectRequired:
      if (!Confirmed(health_string::kReconnectQuestion)) return;
      gBoot->DisconnectController(node.controller, nullptr, nullptr);
      gBoot->ConnectController(node.controller, nullptr, nullptr, true);
      return;
    case DriverHealthStatus::RebootRequired:
      if (Confirmed(health_string::kRebootQuestion)) RebootAfterRepairs();
      return;
  }
}
