#include "builds/hook_tables.h"

#include "builds/processor_hooks.h"
#include "engine/boot/order/boot_menu_hooks.h"
#include "engine/hdd/firmware_hdd_peers.h"
#include "engine/logo/post_hooks.h"
#include "engine/mappings/drive_names.h"
#include "engine/mappings/forms_adjust.h"
#include "engine/mappings/input_map.h"
#include "engine/mappings/load_defaults_hook.h"
#include "engine/passwords/firmware_password_peers.h"
#include "engine/platform/csm_policy.h"
#include "engine/platform/legacy_region_tables.h"
#include "engine/platform/platform_hooks.h"
#include "engine/platform/secure_boot_state.h"
#include "engine/platform/tpm_defaults.h"
#include "engine/post/post_manager.h"
#include "engine/services/service_hooks.h"
#include "pages/advanced/platform_checks.h"

namespace {

// What the two builds share. The lists run in the order written; `Pending` names a function that belongs to a part
// of the engine that this driver does not have yet.
constexpr HookTable kSharedHooks{
    .postScreenStart = {Hook("PostLogoShow", PostLogoShow), Hook("PostPendingReset", PostPendingReset),
                        Hook("PostLogoUhd", PostLogoUhd), Hook("SetupEnteredSignal", SetupEnteredSignal),
                        Hook("PostBoardImageUhd", PostBoardImageUhd)},
    .postPasswordCheck = {Hook("PostPasswordOnRequest", PostPasswordOnRequest),
                          Hook("HddSecNotifyRegister", HddSecNotifyRegister)},
    .beforeSetupEnter = {Hook("SetupEntryPasswordCheck", SetupEntryPasswordCheck),
                         Hook("BootOptionDriveNames", BootOptionDriveNames),
                         Hook("OsBootPolicyNotify", OsBootPolicyNotify)},
    .bootSelectionDone = {kEmpty},
    .engineStartup = {Hook("OsIndicationsHandle", OsIndicationsHandle), Hook("PostHotKeyInstall", PostHotKeyInstall)},
    .postStart = {kEmpty},
    .mapKeyAction = {Hook("KeyMapDefault", KeyMapDefault)},
    .postKeyCheck = {Hook("PostHotKeyCheck", PostHotKeyCheck), Hook("PlatformKeyCheckCall", PlatformKeyCheckCall)},
    .beforeLegacyBoot = {kEmpty, Hook("BootLogoBeforeLaunch", BootLogoBeforeLaunch),
                         Hook("LegacyRegionRsdpClear", LegacyRegionRsdpClear),
                         Hook("RsdpAddrPublish", RsdpAddrPublish)},
    .afterLegacyBoot = {kEmpty, Hook("LegacyBootReturnCheck", LegacyBootReturnCheck)},
    .beforeEfiBoot = {kEmpty, Hook("BootLogoBeforeLaunch", BootLogoBeforeLaunch),
                      Hook("LegacyRegionTablesCopy", LegacyRegionTablesCopy),
                      Hook("PlatformBootCall", PlatformBootCall), Hook("RsdpAddrPublish", RsdpAddrPublish),
                      Hook("BootManagerFileStart", BootManagerFileStart)},
    .afterEfiBoot = {kEmpty, Hook("PlatformBootReturnCall", PlatformBootReturnCall)},
    .changesSaved = {kEmpty, Hook("SetupUpdateCount", SetupUpdateCount)},
    .defaultsLoaded = {kEmpty, Hook("SecureVarPresentUpdate", SecureVarPresentUpdate),
                       Hook("TpmDefaultsApply", TpmDefaultsApply)},
    .setupNotEntered = {kEmpty},
    .spare10 = {kReturnsZero},
    .spare11 = {kReturnsZero},
    .spare12 = {kReturnsZero},
    .spare13 = {kReturnsZero},
    .encodePassword = {Hook<PointerValueHook>("PasswordEncode", PasswordEncode)},
    .getColorScheme = {Hook("ColorSchemeDefault", ColorSchemeDefault)},
    .rejectedKey = {kEmpty},
    .userDefaultsRestored = {kEmpty},
    .defaultsPrepared = {kEmpty},
    .changesDiscarded = {kEmpty, Hook("SecureVarPresentUpdate", SecureVarPresentUpdate)},
    .valueChanged = {kEmpty},
    .bootMenuPopup = {kEmpty},
    .bootMenuHotKey = {Hook("BootMenuHotKeyDefault", BootMenuHotKeyDefault)},
    .loadDefaults = {Hook<PointerValueHook>("LoadDefaultsHook", LoadDefaultsHook)},
    .beforeSetupReset = {Hook("ResetHookClearCmosFlag", ResetHookClearCmosFlag), kEmpty, kEmpty, kEmpty,
                         Hook("SataSettingsPreservationOff", SataSettingsPreservationOff)},
    .mapMouseAction = {Hook("MouseMapDefault", MouseMapDefault)},
    .beforeOptionLaunch = {Hook("FlashUpdateLaunchReset", FlashUpdateLaunchReset), kEmpty},
    .postScreenEnd = {kEmpty},
    .setupFormsFilter = {Hook("SetupFormsAdjust", SetupFormsAdjust)},
    .screenReinitialized = {kEmpty, Hook("SetupEnteredSignal", SetupEnteredSignal)},
    .spare24 = {kEmptyArgs2},
    .postLogoDismissed = {kEmpty},
    .setupStartServices = {kEmpty, kEmpty, Hook("CsmPolicyServicesStart", CsmPolicyServicesStart),
                           Hook("SetupServicesInstall", SetupServicesInstall)},
    .spare27 = kNoHookEntries,
};

constexpr HookTable SetupUiHooks() {
  HookTable table = kSharedHooks;
  table.setupFormsFilter = {Hook("SetupFormsAdjust", SetupFormsAdjust),
                            Hook("ZebSetupVarCopyHook", ZebSetupVarCopyHook<kSignatureFamily17Models00>),
                            Hook("ZebSetupVarCopyHook", ZebSetupVarCopyHook<kSignatureFamily17Models10>)};
  return table;
}

constexpr HookTable SetupUiBHooks() {
  HookTable table = kSharedHooks;
  table.beforeSetupReset = {Hook("ResetHookClearCmosFlag", ResetHookClearCmosFlag),
                            Hook("ZebSetupVarProbeHook", ZebSetupVarProbeHook<kSignatureFamily17Models70>), kEmpty,
                            kEmpty, Hook("SataSettingsPreservationOff", SataSettingsPreservationOff)};
  table.setupFormsFilter = {Hook("SetupFormsAdjust", SetupFormsAdjust),
                            Hook("ZebSetupVarCopyHook", ZebSetupVarCopyHook<kSignatureFamily17Models70>)};
  return table;
}

}  // namespace

constinit const HookTable kSetupUiHooks = SetupUiHooks();
constinit const HookTable kSetupUiBHooks = SetupUiBHooks();
