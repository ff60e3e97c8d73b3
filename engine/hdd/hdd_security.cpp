#include "engine/hdd/hdd_security.h"

#include <algorithm>

#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/device_path.h"
#include "uefi/disk_info.h"
#include "uefi/format.h"
#include "uefi/simple_text_output.h"
#include "uefi/system_table.h"

namespace {

// The events that the POST prompt signals for the platform, before it and after it.
constexpr Guid kPromptStartSignal = "8E8D584A-6E32-44BF-B96E-1D2707C4EB5C"_guid;
constexpr Guid kPromptEndSignal = "E22AF903-FD6F-4D22-94CE-F849C614C345"_guid;

constexpr Variable kBoardItemControl{u"SIBoardItemControl", "0024FD50-3BC1-436C-BDDD-2C92515C1285"_guid};
constexpr size_t kBoardItemControlSize = 35;
// SIBoardItemControl's byte that lets the security page show the master-prompt state.
constexpr size_t kBoardMasterPromptByte = 21;

constexpr uint32_t kErrorCode = 0x80000002;
constexpr uint32_t kDiskLockedError = 0x03051004;

constexpr size_t kUserAttempts = 3;
constexpr size_t kAllAttempts = 5;
constexpr size_t kAfterPromptAttribute = 0x0F;
// The prompt box shows a label above its entry line ("Enter User password:"), under the disk's title.
constexpr size_t kLabelLines = 1;

// The prefix of an AHCI disk's prompt title, before its port.
constexpr StringView kAhciPortPrefix = u"P";

// The password as a disk takes it: capitals, the low byte of each unit, cut to 32 characters.
std::array<uint8_t, kHddPasswordBufferSize> DiskPassword(StringView password) {
  std::array<uint8_t, kHddPasswordBufferSize> ascii{};
  const size_t length = std::min(password.size(), kHddPasswordLength);
  for (size_t i = 0; i < length && password[i] != 0; ++i) {
    char16_t unit = password[i];
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - (u'a' - u'A'));
    ascii[i] = static_cast<uint8_t>(unit);
  }
  return ascii;
}

bool Empty(StringView password) { return password.empty() || password[0] == 0; }

// The model name without the blanks that pad it.
String ModelName(const HddSecurityProtocol& interface) {
  String name;
  for (const char unit : interface.modelName) {
    if (unit == 0) break;
    name.push_back(static_cast<char16_t>(static_cast<uint8_t>(unit)));
  }
  while (!name.empty() && name.back() == u' ') name.pop_back();
  return name;
}

// The state's fields in the variable's order.
constexpr uint16_t HddSecState::* kStateFields[] = {&HddSecState::deviceCount,
                                                    &HddSecState::supported,
                                                    &HddSecState::enabled,
                                                    &HddSecState::locked,
                                                    &HddSecState::frozen,
                                                    &HddSecState::userPasswordPresent,
                                                    &HddSecState::masterPromptAllowed,
                                                    &HddSecState::noPasswordNeeded,
                                                    &HddSecState::board};
static_assert(std::size(kStateFields) * sizeof(uint16_t) == HddSecState::kUserPasswordOffset);

}  // namespace

void HddSecState::WriteTo(MutableBytes variable) const {
  for (size_t i = 0; i < std::size(kStateFields); ++i)
    (void)WriteAt(variable, i * sizeof(uint16_t), this->*kStateFields[i]);
}

HddSecState HddSecState::ReadFrom(Bytes variable) {
  HddSecState state;
  for (size_t i = 0; i < std::size(kStateFields); ++i) {
    if (Result<uint16_t> field = ReadAt<uint16_t>(variable, i * sizeof(uint16_t))) state.*kStateFields[i] = *field;
  }
  return state;
}

HddSecurity::~HddSecurity() {
  PasswordsWipe();
  deviceCount_ = 0;
  for (HddSecDevice& disk : devices_) {
    // A disk whose interface has gone has nothing left to clear.
    if (ProtocolOn<HddSecurityProtocol>(disk.handle) != disk.interface) continue;
    disk.interface->engineDeviceCount = nullptr;
    disk.interface->engineDevices = nullptr;
  }
}

void HddSecurity::ListShow() {
  deviceCount_ = devices_.size();
  for (HddSecDevice& disk : devices_) {
    disk.interface->engineDeviceCount = &deviceCount_;
    disk.interface->engineDevices = devices_.data();
  }
}

uint64_t HddSecurity::HddSecNotifyRegister() {
  Result<Event> watch = Event::OnProtocol(kHddSecurityNotifyGuid, Tpl::Callback, [this] { HddSecDeviceNotify(); });
  if (!watch) {
    DebugPrint("Disk security: cannot watch for disks: %r", watch.status());
    return 0;
  }
  // Boot services can end without a boot of ours (an operating system loader started from elsewhere); no password
  // may outlive them.
  Result<Event> end = Event::InGroup(kExitBootServicesEventGroup, Tpl::Callback, [this] { PasswordsWipe(); });
  if (end) bootServicesEnd_ = *std::move(end);
  announcements_ = *std::move(watch);
  firstRun_ = true;
  (void)announcements_.Signal();
  return 0;
}

void HddSecurity::HddSecDeviceNotify() {
  if (!announcements_) return;
  if (!kIdeSecDevVariable.Read()) {
    const std::array<uint8_t, HddSecState::kSize> zeros{};
    (void)kIdeSecDevVariable.Write(kVariableBootAccess, zeros);
  }

  std::vector<Handle> announced;
  if (std::exchange(firstRun_, false)) {
    announced = HandlesWith(kHddSecurityNotifyGuid);
    while (announcements_.NextNewHandle()) {
    }
  } else {
    while (Handle handle = announcements_.NextNewHandle()) announced.push_back(handle);
  }

  HddSecDevicesEnumerate();
  const bool anyToPrompt = std::any_of(devices_.begin(), devices_.end(),
                                       [](const HddSecDevice& disk) { return disk.locked && !disk.prompted; });
  if (anyToPrompt) {
    HddSecPostPrompts();
  } else {
    StateWriteCountOnly();
  }

  // An unlocked disk can now be read, so the drivers above it get their chance.
  for (const HddSecDevice& disk : devices_) gBoot->ConnectController(disk.handle, nullptr, nullptr, true);

  for (Handle handle : announced) {
    Result<InstalledProtocol> mark = InstalledProtocol::Install(kHddSecurityHandledGuid, nullptr, handle);
    if (mark) handledMarks_.push_back(*std::move(mark));
  }

  const std::vector<Handle> done = HandlesWith(kHddSecurityDoneGuid);
  if (done.empty()) {
    Result<InstalledProtocol> mark = InstalledProtocol::Install(kHddSecurityDoneGuid, nullptr);
    if (mark) doneMark_ = *std::move(mark);
  } else {
    gBoot->ReinstallProtocolInterface(done.front(), &kHddSecurityDoneGuid, nullptr, nullptr);
  }
}

size_t HddSecurity::HddSecDevicesEnumerate() {
  const std::vector<Handle> handles = HandlesWith(HddSecurityProtocol::kGuid);
  auto present = [&](Handle handle) { return std::ranges::find(handles, handle) != handles.end(); };
  if (!devices_.empty()) {
    const size_t before = devices_.size();
    std::erase_if(devices_, [&](const HddSecDevice& disk) { return !present(disk.handle); });
    if (devices_.size() == before && handles.size() == devices_.size()) return devices_.size();
  }

  std::vector<HddSecDevice> listed;
  for (Handle handle : handles) {
    auto known = std::ranges::find(devices_, handle, &HddSecDevice::handle);
    if (known != devices_.end()) {
      listed.push_back(*known);
      continue;
    }
    if (std::optional<HddSecDevice> disk = DeviceMake(handle, listed.size())) listed.push_back(*std::move(disk));
  }
  for (HddSecDevice& gone : devices_) BytesWipe(gone.password);
  devices_ = std::move(listed);
  listedHandles_ = handles;
  if (current_ >= devices_.size()) current_ = 0;
  ListShow();
  return devices_.size();
}

std::optional<HddSecDevice> HddSecurity::DeviceMake(Handle handle, size_t index) {
  HddSecurityProtocol* interface = ProtocolOn<HddSecurityProtocol>(handle);
  if (!interface || !ProtocolOn<DevicePath>(handle)) return std::nullopt;
  std::optional<uint32_t> port;
  if (interface->busType == HddBusType::Ahci) {
    DiskInfoProtocol* info = ProtocolOn<DiskInfoProtocol>(handle);
    uint32_t channel = 0, device = 0;
    if (!info || Failed(info->WhichIde(info, &channel, &device))) return std::nullopt;
    port = channel;
  }
  uint16_t status = 0;
  if (Failed(interface->GetStatus(interface, &status))) return std::nullopt;

  const String model = ModelName(*interface);
  String title;
  if (port) {
    title = StrFormat(u"%s%d:%s", kAhciPortPrefix, *port, model);
  } else if (interface->busType == HddBusType::Nvme) {
    title = model;
  } else {
    title = StrFormat(u"%s%d:%s", needs_.Text(Str::HddListName), index, model);
  }
  HddSecDevice disk{.interface = interface, .handle = handle, .locked = (status & hdd_status::kLocked) != 0};
  disk.model = needs_.HiiStringAddEveryLanguage(model);
  disk.prompt = needs_.HiiStringAddEveryLanguage(title);
  return disk;
}

HddSecDevice* HddSecurity::HddSecDeviceAt(size_t index) {
  if (devices_.empty()) HddSecDevicesEnumerate();
  return index < devices_.size() ? &devices_[index] : nullptr;
}

void HddSecurity::StateWriteCountOnly() {
  std::array<uint8_t, HddSecState::kSize> state{};
  HddSecState{.deviceCount = static_cast<uint16_t>(devices_.size())}.WriteTo(state);
  (void)kIdeSecDevVariable.Write(kVariableBootAccess, state);
}

void HddSecurity::HddSecPostPrompts() {
  needs_.GraphicsSave();
  HddSecDevicesEnumerate();
  if (!handled_) {
    for (HddSecDevice& disk : devices_) {
      if (!disk.locked || disk.prompted) continue;
      disk.prompted = true;
      HddSecPostPrompt(disk.prompt, disk);
    }
  }
  StateWriteCountOnly();
  needs_.GraphicsRestore();
}

HddSecurity::PhaseEnd HddSecurity::PromptPhase(HddSecDevice& device, bool user, size_t limit, size_t& attempts,
                                               StringId above, StringId below, size_t width, size_t column,
                                               size_t row) {
  std::array<char16_t, kHddPasswordLength> entry{};
  PhaseEnd end = PhaseEnd::Failed;
  while (attempts < limit) {
    uint16_t status = 0;
    if (Succeeded(device.interface->GetStatus(device.interface, &status)) && (status & hdd_status::kAttemptsExpired)) {
      end = PhaseEnd::Expired;
      break;
    }
    console_.PasswordMessageShow(width, above, column, row - 1, false);
    if (below) console_.PasswordMessageShow(width, below, column, row + 1, false);
    entry.fill(0);
    DebugPrint("Disk security: asking for the %a password", user ? "user" : "master");
    if (console_.PasswordRead(entry, column, row) == EFI_ABORTED) {
      end = PhaseEnd::Escaped;
      break;
    }
    ++attempts;
    const StringView typed(entry.data(), std::ranges::find(entry, u'\0') - entry.begin());
    if (Succeeded(HddSecUnlock(typed, device, user))) {
      end = PhaseEnd::Unlocked;
      break;
    }
    end = PhaseEnd::Failed;
    if (attempts < limit) console_.PasswordMessageShow(width, Str::InvalidPassword, column, row, true);
  }
  BytesWipe(MutableBytesOf(entry));
  return end;
}

void HddSecurity::HddSecPostPrompt(StringId title, HddSecDevice& device) {
  ProtocolSignal(kPromptStartSignal);
  needs_.PromptKeysPrepare();
  const size_t width =
      std::max({console_.StringWidth(Str::HddEnterUserPassword), console_.StringWidth(Str::HddPowerCycle),
                console_.StringWidth(Str::HddEscapeForMaster)});
  size_t column = 0, row = 0;
  console_.PasswordPromptBoxDraw(title, width, kLabelLines, column, row);
  DebugPrint("Disk security: prompt shown for a locked disk");

  size_t attempts = 0;
  PhaseEnd end = PromptPhase(device, true, kUserAttempts, attempts, Str::HddEnterUserPassword, Str::HddEscapeForMaster,
                             width, column, row);
  if (end != PhaseEnd::Unlocked && end != PhaseEnd::Expired) {
    if (end != PhaseEnd::Escaped) console_.PasswordMessageShow(width, Str::InvalidPassword, column, row, false);
    uint32_t flags = 0;
    const bool masterAllowed = Succeeded(device.interface->PasswordFlags(device.interface, &flags)) &&
                               (flags & hdd_flags::kMasterPromptAllowed);
    if (masterAllowed && attempts < kAllAttempts) {
      console_.ScreenClear();
      console_.PasswordPromptBoxDraw(Str::HddEnterMasterPassword, width, kLabelLines, column, row);
      end = PromptPhase(device, false, kAllAttempts, attempts, Str::HddEnterMasterPassword, 0, width, column, row);
    }
  }

  if (end == PhaseEnd::Expired) {
    console_.PasswordPromptBoxDraw(title, width, kLabelLines, column, row);
    console_.PasswordMessageShow(width, Str::HddPowerCycle, column, row, true);
  } else if (end == PhaseEnd::Unlocked) {
    DebugPrint("Disk security: disk unlocked with the %a password", device.masterUsed ? "master" : "user");
  } else {
    // A fifth attempt that unlocked the disk is a success like any other and says nothing of a lock.
    DebugPrint("Disk security: the disk stays locked");
    console_.PasswordMessageShow(width, Str::HddLocked, column, row, true);
    needs_.StatusCodeReport(kErrorCode, kDiskLockedError);
  }

  ProtocolSignal(kPromptEndSignal);
  if (SimpleTextOutputProtocol* out = gSystem->conOut) {
    out->EnableCursor(out, false);
    out->SetAttribute(out, kAfterPromptAttribute);
    out->ClearScreen(out);
  }
}

Status HddSecurity::HddSecUnlock(StringView password, HddSecDevice& device, bool user) {
  std::array<uint8_t, kHddPasswordBufferSize> ascii = DiskPassword(password);
  const HddPasswordControl control = user ? HddPasswordControl::User : HddPasswordControl::Master;
  if (Failed(device.interface->Unlock(device.interface, control, ascii.data()))) {
    BytesWipe(ascii);
    return EFI_ACCESS_DENIED;
  }
  device.password = ascii;
  BytesWipe(ascii);
  device.locked = false;
  if (!user) device.masterUsed = true;
  return EFI_SUCCESS;
}

Status HddSecurity::HddSecSetPassword(size_t index, StringView password, bool user) {
  HddSecDevice* device = HddSecDeviceAt(index);
  if (!device) {
    needs_.MessageBox(Str::HddPasswordNotSupported);
    return EFI_UNSUPPORTED;
  }
  uint16_t status = 0;
  TRY(device->interface->GetStatus(device->interface, &status));
  if (status & hdd_status::kLocked) return EFI_ACCESS_DENIED;

  const HddPasswordControl control = user ? HddPasswordControl::User : HddPasswordControl::Master;
  if (Empty(password)) {
    TRY(device->interface->DisablePassword(device->interface, control, device->password.data()));
    BytesWipe(device->password);
    return EFI_SUCCESS;
  }
  std::array<uint8_t, kHddPasswordBufferSize> ascii = DiskPassword(password);
  const Status set = device->interface->SetPassword(device->interface, control, ascii.data(), kHddPasswordRevision);
  // The user password that is set now is the one that a later removal must give.
  if (Succeeded(set) && user) device->password = ascii;
  BytesWipe(ascii);
  return set;
}

bool HddSecurity::HddSecStatusRead(HddSecState& state, size_t index) {
  HddSecDevice* device = HddSecDeviceAt(index);
  if (!device) return false;
  current_ = index;
  uint16_t status = 0;
  uint32_t flags = 0;
  (void)device->interface->GetStatus(device->interface, &status);
  (void)device->interface->PasswordFlags(device->interface, &flags);
  state.supported = (status & hdd_status::kSupported) ? 1 : 0;
  state.enabled = (status & hdd_status::kEnabled) ? 1 : 0;
  state.locked = (status & hdd_status::kLocked) ? 1 : 0;
  state.frozen = (status & hdd_status::kFrozen) ? 1 : 0;
  state.userPasswordPresent = (flags & hdd_flags::kUserPasswordPresent) ? 1 : 0;
  state.masterPromptAllowed = (flags & hdd_flags::kMasterPromptAllowed) ? 1 : 0;
  state.noPasswordNeeded = state.locked || device->masterUsed || !state.userPasswordPresent ? 1 : 0;
  std::array<uint8_t, kBoardItemControlSize> board{};
  const Result<size_t> boardRead = kBoardItemControl.ReadInto(board);
  if (boardRead && *boardRead > kBoardMasterPromptByte && board[kBoardMasterPromptByte] == 1)
    state.board = state.masterPromptAllowed;
  return true;
}

StringId HddSecurity::IdeSecDevUpdate(size_t index) {
  Result<PoolBuffer> stored = kIdeSecDevVariable.Read();
  HddSecState state = stored ? HddSecState::ReadFrom(*stored) : HddSecState{};
  if (!HddSecStatusRead(state, index)) return 0;
  if (stored) {
    state.WriteTo(*stored);
    (void)kIdeSecDevVariable.Write(kVariableBootAccess, *stored);
  }
  return devices_[index].prompt;
}

void HddSecurity::HddSecPageRefresh() {
  if (needs_.EngineVariableCount() <= engine_variable::kHddSecurity) return;
  std::optional<std::vector<uint8_t>> cached = needs_.CachedState();
  if (!cached) return;
  HddSecState state = HddSecState::ReadFrom(*cached);
  if (!HddSecStatusRead(state, current_)) return;
  state.WriteTo(*cached);
  (void)needs_.CachedStateSet(*cached);
}

Status HddSecurity::HddPasswordCheck(const Control& question, StringView password, bool final) {
  const std::optional<std::vector<uint8_t>> cached = needs_.CachedState();
  if (!cached) return EFI_NOT_FOUND;
  const HddSecState state = HddSecState::ReadFrom(*cached);
  const bool userQuestion = needs_.VarOffset(question) == HddSecState::kUserPasswordOffset;
  if (!state.enabled || (!userQuestion && !state.masterPromptAllowed)) return EFI_UNSUPPORTED;
  if (!final) return EFI_SUCCESS;
  HddSecDevice* device = HddSecDeviceAt(current_);
  if (!device || Failed(HddSecUnlock(password, *device, userQuestion))) return EFI_UNSUPPORTED;
  return EFI_SUCCESS;
}

Status HddSecurity::HddPasswordEntered(const Control& control, StringView password) {
  if (control.variable != engine_variable::kHddSecurity) return EFI_UNSUPPORTED;
  const bool user = needs_.VarOffset(control) == HddSecState::kUserPasswordOffset;
  return HddSecSetPassword(current_, password, user);
}

Status HddSecurity::HddSecFinishAll() {
  if (!handled_) {
    for (HddSecDevice& disk : devices_) {
      if (Succeeded(disk.interface->Finish(disk.interface))) handled_ = true;
    }
  }
  // Once the sessions have ended no disk takes a security command, so no kept password is of use any more.
  PasswordsWipe();
  return handled_ ? EFI_SUCCESS : EFI_NOT_FOUND;
}

void HddSecurity::PasswordsWipe() {
  for (HddSecDevice& disk : devices_) BytesWipe(disk.password);
}
