#include "engine/post/boot_flow_table.h"
#include "engine/post/post_manager.h"
#include "engine/post/post_variables.h"
#include "engine/setup_engine.h"
#include "uefi/debug.h"
#include "uefi/handles.h"

namespace {

// The setup pages that the table opens: the main page of the firmware update, and two of the platform's own.
constexpr uint16_t kEngineClass = 1;
constexpr FormId kFirmwareUpdateForm = 10004;
constexpr uint16_t kSecurityClass = 0xF00C;
constexpr uint16_t kDiagnosticsClass = 0x40;
constexpr uint16_t kRecoveryClass = 0x79;
constexpr FormId kFirstForm = 1;

constexpr uint32_t kTableEnd = 0xFFFF'FFFF;

constexpr char16_t kRemovableMediaPath[] = u"\\EFI\\BOOT\\BOOTX64.EFI";
constexpr Guid kFallbackFile = "C57AD6B7-0515-40A8-9D21-551652854E37"_guid;
constexpr Guid kRemovableTriedSignal = "06449BC5-4494-4F8C-8773-1D2464C0E7EC"_guid;

// Another driver's image for the boot flow: where to draw it, then what the flow gives.
struct BootFlowImageProtocol {
  static constexpr Guid kGuid = "8FE545E5-DCA9-4D52-BFCD-8F13E717015F"_guid;
  Status(EFIAPI* Result)();
  Status(EFIAPI* Image)(size_t* x, size_t* y, const uint8_t** image);
};

constexpr uint32_t Flow(BootFlowValue value) { return static_cast<uint32_t>(value); }

}  // namespace

BootFlowTable BootFlowTableDefault() {
  using V = BootFlowValue;
  return {{
      {.flow = Flow(V::Normal), .useStatus = true},
      {.flow = Flow(V::FirmwareUpdate),
       .classId = kEngineClass,
       .formId = kFirmwareUpdateForm,
       .selectPage = true,
       .useStatus = true},
      {.flow = Flow(V::FirmwareUpdateOther),
       .classId = kEngineClass,
       .formId = kFirmwareUpdateForm,
       .selectPage = true,
       .useStatus = true},
      {.flow = 1, .classId = kSecurityClass, .formId = kFirstForm, .selectPage = true, .fallback = true},
      {.flow = 2,
       .classId = kDiagnosticsClass,
       .formId = kFirstForm,
       .selectPage = true,
       .useStatus = true,
       .fallback = true},
      {.flow = 9,
       .classId = kRecoveryClass,
       .formId = kFirstForm,
       .selectPage = true,
       .useStatus = true,
       .fallback = true},
      {.flow = Flow(V::FirmwareUi),
       .classId = kEngineClass,
       .formId = kFirmwareUpdateForm,
       .selectPage = true,
       .useStatus = true,
       .fallback = true},
      {.flow = Flow(V::ImageShow), .useStatus = true, .callback = PostManager::BootFlowImageShow},
      {.flow = Flow(V::KeyOption), .useStatus = true, .callback = PostManager::KeyOptionBoot},
      {.flow = Flow(V::BootMenu), .useStatus = true, .callback = PostManager::BootMenuRequest},
      {.flow = Flow(V::HotKeyChecker), .useStatus = true},
      {.flow = Flow(V::NoBoot), .useStatus = true, .stopAfterFailure = true, .noWait = true},
      {.flow = Flow(V::Keep),
       .useStatus = true,
       .fallback = true,
       .noWait = true,
       .callback = PostManager::BootFlowKeep},
  }};
}

const BootFlowEntry* PostManager::BootFlowRow() {
  uint32_t flow = BootFlowVariable().ReadAs<uint32_t>().ValueOr(0);
  if (const uint32_t tpm = TpmBootFlowVariable().ReadAs<uint32_t>().ValueOr(0)) flow = tpm;
  for (const BootFlowEntry& row : bootFlowTable_) {
    if (row.flow == kTableEnd) break;
    if (row.flow == flow) return &row;
  }
  return nullptr;
}

Status PostManager::BootFlowHandle() {
  const BootFlowEntry* row = BootFlowRow();
  if (!row) return EFI_SUCCESS;
  Status result = EFI_UNSUPPORTED;
  if (row->callback) {
    const Status status = row->callback(*this, *row);
    if (row->useStatus) result = status;
  } else if (row->useStatus) {
    result = EFI_SUCCESS;
  }
  if (row->message) DebugPrint("boot flow %x: its message box is not built into this driver", row->flow);
  if (row->selectPage && row->classId) BootFlowPageSelect(*row);
  if (row->noWait) {
    session_.enterSetup = false;
    return EFI_NOT_STARTED;
  }
  return result;
}

Status PostManager::BootFlowHandleFailure() {
  const BootFlowEntry* row = BootFlowRow();
  if (!row) return EFI_SUCCESS;
  if (row->classId) {
    BootFlowPageSelect(*row);
    return EFI_NOT_STARTED;
  }
  if (row->fallback && needs_.bootOptions) {
    needs_.bootOptions->BootFromRemovable(kRemovableMediaPath);
    ProtocolSignal(kRemovableTriedSignal);
    needs_.bootOptions->BootFromFilePath(kFallbackFile);
  }
  return row->stopAfterFailure ? EFI_NOT_STARTED : EFI_UNSUPPORTED;
}

void PostManager::BootFlowPageSelect(const BootFlowEntry& row) {
  // Once setup has run, its parsed pages are gone until the next parse; nothing may be looked up in between.
  SetupData& data = engine_.setupData();
  if (!data.pagesReady) return;
  for (size_t index = 0; index < data.pages.size(); ++index) {
    const Page& page = data.pages[index];
    if (page.formSet >= data.formSets.size()) continue;
    const FormSetRecord& formSet = data.formSets[page.formSet];
    if (formSet.classId != row.classId || formSet.subclass != row.subclass || page.form != row.formId) continue;
    session_.bootFlowStartPage = static_cast<PageIndex>(index);
    session_.enterSetup = true;
    DebugPrint("boot flow %x: setup opens at page %u", row.flow, index);
    return;
  }
  DebugPrint("boot flow %x: setup has no page of class %x, subclass %x, form %x", row.flow, row.classId, row.subclass,
             row.formId);
}

void PostManager::BootFlowReset() {
  session_.bootFlowRequest = 0;
  if (session_.nestingCount) --session_.nestingCount;
  BootFlowVariable().WriteAs(kVariableBootAccess, uint32_t{0});
}

Status PostManager::KeyOptionBoot(PostManager& post, const BootFlowEntry&) {
  // The recorded key is used up here, so that the second pass of the flow after the wait does not launch it again.
  const std::optional<uint16_t> number = std::exchange(post.session_.keyOptionNumber, std::nullopt);
  if (!number) return EFI_NOT_FOUND;
  if (!post.needs_.bootOptions) {
    DebugPrint("Key####: booting is not built into this driver");
    return EFI_SUCCESS;
  }
  // A launch that fails leaves the boot to go on as usual: its status must not read as "booting forbidden".
  const Status launched = post.needs_.bootOptions->BootOptionLaunchByNumber(*number, {});
  if (Failed(launched)) DebugPrint("Key####: Boot%04x did not start: %r; booting goes on", *number, launched);
  return EFI_SUCCESS;
}

Status PostManager::BootMenuRequest(PostManager& post, const BootFlowEntry&) {
  const uint32_t passwords = post.needs_.passwords ? post.needs_.passwords->PasswordStateGet() : 0;
  const bool userOnly = (passwords & (kUserPasswordSet | kAdministratorPasswordSet)) == kUserPasswordSet;
  const bool both =
      (passwords & (kUserPasswordSet | kAdministratorPasswordSet)) == (kUserPasswordSet | kAdministratorPasswordSet);
  if (!userOnly && !(both && post.session_.accessLevel == AccessLevel::User)) {
    post.session_.postState = PostState::BootMenuRequested;
    post.session_.enterSetup = true;
  }
  return EFI_SUCCESS;
}

Status PostManager::BootFlowKeep(PostManager& post, const BootFlowEntry&) {
  post.session_.bootFlowRequest = Flow(BootFlowValue::Keep);
  return EFI_SUCCESS;
}

Status PostManager::BootFlowImageShow(PostManager& post, const BootFlowEntry&) {
  auto* source = LocateProtocol<BootFlowImageProtocol>();
  if (!source) return EFI_NOT_FOUND;
  size_t x = 0, y = 0;
  const uint8_t* image = nullptr;
  if (Succeeded(source->Image(&x, &y, &image)) && image && image[0] == 'B' && image[1] == 'M' && post.needs_.screen) {
    post.needs_.screen->BootFlowImageDraw(x, y, image);
  }
  return source->Result();
}
