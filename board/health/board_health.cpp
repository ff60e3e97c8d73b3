/*
 * Publishes a fan controller and its driver as two handles, with a form for choosing the cooling
 * profile. The controller's handle carries a device path; the driver's carries Driver Health and
 * Component Name 2, whose callbacks find their BoardHealth through an owner pointer stored behind
 * the protocol. Health is not cached: each query looks whether the profile variable exists, so a
 * saved choice shows at the next query. Start must install the driver's handle before the form,
 * which is registered under it, and the destructor undoes the work in reverse.
 */
#include "board/health/board_health.h"

#include <cstring>

#include "hii/form_set_builder.h"
#include "hii/package.h"
#include "uefi/hii_database.h"
#include "uefi/system_table.h"

namespace {

// This one string is the supported-languages list of the name protocol, the language of the string
// package and the value that the name callbacks compare with. The comparison is for equality, so a
// second language in the list would need a real lookup there.
constexpr char kLanguages[] = "en-US";
// The form-set class that marks a driver-health form.
constexpr Guid kDriverHealthFormSetClass = "F22FC20C-8CF4-45EB-8E06-AD4E50B95DD3"_guid;

namespace fan_string {
constexpr StringId kLanguageName = 1;
constexpr StringId kFormSetTitle = 2;
constexpr StringId kFormSetHelp = 3;
constexpr StringId kProfile = 4;
constexpr StringId kProfileHelp = 5;
constexpr StringId kQuiet = 6;
constexpr StringId kBalanced = 7;
constexpr StringId kFullSpeed = 8;
// The form does not show this string, but it must stay in the form's package list: the health
// message refers to it by that list's handle and this id.
constexpr StringId kNeedsProfile = 9;
}  // namespace fan_string

constexpr hii::StringEntry kFanStrings[] = {
    {fan_string::kLanguageName, u"English"},
    {fan_string::kFormSetTitle, u"Fan Controller"},
    {fan_string::kFormSetHelp, u"The cooling profile of the board's fan controller."},
    {fan_string::kProfile, u"Cooling Profile"},
    {fan_string::kProfileHelp, u"How the fans answer the temperature of the processor and the board."},
    {fan_string::kQuiet, u"Quiet"},
    {fan_string::kBalanced, u"Balanced"},
    {fan_string::kFullSpeed, u"Full Speed"},
    {fan_string::kNeedsProfile, u"The fan controller has no cooling profile yet. Choose one and save."},
};

constexpr hii::VarStoreId kProfileStore = 1;
constexpr hii::FormId kProfileForm = 1;
// Stored as a single byte: 0 is Quiet, 1 Balanced and 2 Full Speed.
constexpr uint8_t kBalancedProfile = 1;
constexpr Guid kFanPackageListGuid = "E9C04B7D-2F61-4A8C-B3D5-71E6A0F89C24"_guid;

Result<std::vector<uint8_t>> FanPackageList() {
  hii::FormSetBuilder set({.guid = kFanFormSetGuid,
                           .title = fan_string::kFormSetTitle,
                           .help = fan_string::kFormSetHelp,
                           .classGuids = {kDriverHealthFormSetClass}});
  // The name and GUID must stay those of kFanProfileVariable. Otherwise the form would save a
  // variable that State() does not look at, and the controller would go on asking for its
  // configuration.
  set.VarStore(hii::EfiVarStoreInfo{.id = kProfileStore,
                                    .guid = kFanProfileVariable.vendor,
                                    .name = "KestrelonFanProfile",
                                    .size = sizeof(uint8_t),
                                    .attributes = kVariableNvBoot});
  set.Form({.id = kProfileForm, .title = fan_string::kFormSetTitle}, [&] {
    set.OneOf({.prompt = fan_string::kProfile,
               .help = fan_string::kProfileHelp,
               .varStore = kProfileStore,
               .offset = 0,
               .options = {{.text = fan_string::kQuiet, .value = 0},
                           {.text = fan_string::kBalanced, .value = kBalancedProfile, .standardDefault = true},
                           {.text = fan_string::kFullSpeed, .value = 2}}});
  });
  const std::vector<uint8_t> form = TRY(set.Finish());
  const std::vector<uint8_t> strings = TRY(hii::StringPackage(kLanguages, fan_string::kLanguageName, kFanStrings));
  const Bytes packages[] = {form, strings};
  return hii::PackageList(kFanPackageListGuid, packages);
}

// The messages of a controller that waits for its profile, in the caller's pool memory.
Result<DriverHealthHiiMessage*> NeedsProfileMessages(HiiHandle package) {
  void* memory = nullptr;
  // The empty second entry, with its null package handle, ends the list for the reader. The copy
  // goes into pool memory because the caller frees it.
  const DriverHealthHiiMessage list[] = {{package, fan_string::kNeedsProfile, 0}, {}};
  TRY(gBoot->AllocatePool(MemoryType::BootServicesData, sizeof(list), &memory));
  std::memcpy(memory, list, sizeof(list));
  return static_cast<DriverHealthHiiMessage*>(memory);
}

}  // namespace

// When a step fails, TRY returns early and the unique_ptr destroys the half-built object; the
// destructor then takes down what was installed, going by which handles are set.
Result<std::unique_ptr<BoardHealth>> BoardHealth::Start() {
  auto board = std::make_unique<BoardHealth>();
  // The raw owner pointer holds because the object lives on the heap and cannot be copied; moving
  // the unique_ptr leaves its address unchanged.
  board->health_ = {{GetHealthStatus, Repair}, board.get()};
  board->names_ = {{GetDriverName, GetControllerName, kLanguages}, board.get()};
  board->controllerPath_.Append(path_node::kHardwareVendor, BytesOf(kFanControllerPathGuid));

  // The handle is still null here, so the firmware creates a new one. The path is installed by
  // address and therefore has to stay in the member for as long as the handle exists.
  TRY(gBoot->InstallProtocolInterface(&board->controllerHandle_, &DevicePath::kGuid, InterfaceType::Native,
                                      const_cast<DevicePath*>(board->controllerPath_.get())));
  TRY(gBoot->InstallProtocolInterface(&board->driverHandle_, &DriverHealthProtocol::kGuid, InterfaceType::Native,
                                      &board->health_));
  // The driver's handle is now set, so this adds a second protocol to it instead of creating a
  // third handle.
  TRY(gBoot->InstallProtocolInterface(&board->driverHandle_, &ComponentName2Protocol::kGuid, InterfaceType::Native,
                                      &board->names_));
  TRY(board->FormPublish());
  return board;
}

Status BoardHealth::FormPublish() {
  auto* database = LocateProtocol<HiiDatabaseProtocol>();
  if (!database) return EFI_NOT_FOUND;
  const std::vector<uint8_t> list = TRY(FanPackageList());
  // The database keeps its own copy of the packages, so the local list may go when this returns.
  // form_ is filled in only on success.
  return database->NewPackageList(database, reinterpret_cast<const HiiPackageListHeader*>(list.data()), driverHandle_,
                                  &form_);
}

BoardHealth::~BoardHealth() {
  // The packages go first, while the driver's handle they were registered with still exists;
  // removing a handle's last protocol destroys the handle.
  if (auto* database = LocateProtocol<HiiDatabaseProtocol>(); database && form_) {
    database->RemovePackageList(database, form_);
  }
  if (driverHandle_) {
    gBoot->UninstallProtocolInterface(driverHandle_, &ComponentName2Protocol::kGuid, &names_);
    gBoot->UninstallProtocolInterface(driverHandle_, &DriverHealthProtocol::kGuid, &health_);
  }
  if (controllerHandle_) {
    gBoot->UninstallProtocolInterface(controllerHandle_, &DevicePath::kGuid,
                                      const_cast<DevicePath*>(controllerPath_.get()));
  }
}

DriverHealthStatus BoardHealth::State() const {
  return kFanProfileVariable.Exists() ? DriverHealthStatus::Healthy : DriverHealthStatus::ConfigurationRequired;
}

// A null controller asks about the driver as a whole, and then messages and form are left
// untouched. For the controller itself, a missing profile gives ConfigurationRequired, a message
// list and the form's handle; an existing one gives Healthy and null for both. The caller may pass
// null for either output.
Status EFIAPI BoardHealth::GetHealthStatus(DriverHealthProtocol* self, Handle controller, Handle child,
                                           DriverHealthStatus* status, DriverHealthHiiMessage** messages,
                                           HiiHandle* form) {
  // The cast relies on self being the health_ member that Start installed, since owner lies behind
  // the protocol's own fields.
  const BoardHealth& board = *static_cast<HealthInterface*>(self)->owner;
  if (!status) return EFI_INVALID_PARAMETER;
  if (controller && (controller != board.controllerHandle_ || child)) return EFI_UNSUPPORTED;
  *status = board.State();
  // The driver as a whole says only its state; the controller adds what the user must do.
  if (!controller) return EFI_SUCCESS;
  const bool waiting = *status == DriverHealthStatus::ConfigurationRequired;
  if (messages) {
    *messages = nullptr;
    if (waiting) *messages = TRY(NeedsProfileMessages(board.form_));
  }
  if (form) *form = waiting ? board.form_ : nullptr;
  return EFI_SUCCESS;
}

// Succeeds at once for the controller without a child and does not call the progress callback; the
// state stays as it was.
Status EFIAPI BoardHealth::Repair(DriverHealthProtocol* self, Handle controller, Handle child, RepairNotify) {
  const BoardHealth& board = *static_cast<HealthInterface*>(self)->owner;
  // Only a choice of profile mends the controller; there is nothing to repair.
  return controller == board.controllerHandle_ && !child ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

Status EFIAPI BoardHealth::GetDriverName(ComponentName2Protocol*, const char* language, const char16_t** name) {
  if (!language || !name) return EFI_INVALID_PARAMETER;
  if (std::string_view(language) != kLanguages) return EFI_UNSUPPORTED;
  *name = u"Kestrelon Fan Control Driver";
  return EFI_SUCCESS;
}

Status EFIAPI BoardHealth::GetControllerName(ComponentName2Protocol* self, Handle controller, Handle child,
                                             const char* language, const char16_t** name) {
  const BoardHealth& board = *static_cast<NamesInterface*>(self)->owner;
  if (!language || !name) return EFI_INVALID_PARAMETER;
  // Only the one controller has a name here; a child handle or another language is unsupported.
  if (controller != board.controllerHandle_ || child || std::string_view(language) != kLanguages) {
    return EFI_UNSUPPORTED;
  }
  *name = u"Kestrelon Fan Controller";
  return EFI_SUCCESS;
}
