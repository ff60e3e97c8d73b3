#include "builds/hook_tables.h"

#include "builds/processor_hooks.h"
#include "engine/post/post_manager.h"

namespace {

// What the two builds share. The lists run in the order written; `Pending` names a function that belongs to a part
// of the engine that this driver does not have yet.
constexpr HookTable kSharedHooks{
    .postScreenStart = {Pending("PostLogoShow"), Pending("PostPendingReset"), Pending("PostLogoUhd"),
                        Pending("SetupEnteredSignal"), Pending("PostBoardImageUhd")},
    .postPasswordCheck = {Pending("PostPasswordOnRequest"), Pending("HddSecNotifyRegister")},
    .beforeSetupEnter = {Pending("SetupEntryPasswordCheck"), Pending("BootOptionDriveNames"),
                         Pending("OsBootPolicyNotify")},
    .bootSelectionDone = {kEmpty},
    .engineStartup = {Hook("OsIndicationsHandle", OsIndicationsHandle), Hook("PostHotKeyInstall", PostHotKeyInstall)},
    .postStart = {kEmpty},
    .mapKeyAction = {Pending("KeyMapDefault")},
    .postKeyCheck = {Hook("PostHotKeyCheck", PostHotKeyCheck), Pending("PlatformKeyCheckCall")},
    .beforeLegacyBoot = {kEmpty, Pending("BootLogoBeforeLaunch"), Pending("LegacyRegionRsdpClear"),
                         Pending("RsdpAddrPublish")},
    .afterLegacyBoot = {kEmpty, Pending("LegacyBootReturnCheck")},
    .beforeEfiBoot = {kEmpty, Pending("BootLogoBeforeLaunch"), Pending("LegacyRegionTablesCopy"),
                      Pending("PlatformBootCall"), Pending("RsdpAddrPublish"), Pending("BootManagerFileStart")},
    .afterEfiBoot = {kEmpty, Pending("PlatformBootReturnCall")},
    .changesSaved = {kEmpty, Pending("SetupUpdateCount")},
    .defaultsLoaded = {kEmpty, Pending("SecureVarPresentUpdate"), Pending("TpmDefaultsApply")},
    .setupNotEntered = {kEmpty},
    .spare10 = {kReturnsZero},
    .spare11 = {kReturnsZero},
    .spare12 = {kReturnsZero},
    .spare13 = {kReturnsZero},
    .encodePassword = {Pending("PasswordEncode")},
    .getColorScheme = {Pending("ColorSchemeDefault")},
    .rejectedKey = {kEmpty},
    .userDefaultsRestored = {kEmpty},
    .defaultsPrepared = {kEmpty},
    .changesDiscarded = {kEmpty, Pending("SecureVarPresentUpdate")},
    .valueChanged = {kEmpty},
    .bootMenuPopup = {kEmpty},
    .bootMenuHotKey = {Pending("BootMenuHotKeyDefault")},
    .loadDefaults = {Pending("LoadDefaultsHook")},
    .beforeSetupReset = {Pending("ResetHookClearCmosFlag"), kEmpty, kEmpty, kEmpty,
                         Pending("SataSettingsPreservationOff")},
    .mapMouseAction = {Pending("MouseMapDefault")},
    .beforeOptionLaunch = {Hook("FlashUpdateLaunchReset", FlashUpdateLaunchReset), kEmpty},
    .postScreenEnd = {kEmpty},
    .setupFormsFilter = {Pending("SetupFormsAdjust")},
    .screenReinitialized = {kEmpty, Pending("SetupEnteredSignal")},
    .spare24 = {kEmptyArgs2},
    .postLogoDismissed = {kEmpty},
    .setupStartServices = {kEmpty, kEmpty, Pending("CsmPolicyServicesStart"), Pending("SetupServicesInstall")},
    .spare27 = kNoHookEntries,
};

constexpr HookTable SetupUiHooks() {
  HookTable table = kSharedHooks;
  table.setupFormsFilter = {Pending("SetupFormsAdjust"),
                            Hook("ZebSetupVarCopyHook", ZebSetupVarCopyHook<kSignatureFamily17Models00>),
                            Hook("ZebSetupVarCopyHook", ZebSetupVarCopyHook<kSignatureFamily17Models10>)};
  return table;
}

constexpr HookTable SetupUiBHooks() {
  HookTable table = kSharedHooks;
  table.beforeSetupReset = {Pending("ResetHookClearCmosFlag"),
                            Hook("ZebSetupVarProbeHook", ZebSetupVarProbeHook<kSignatureFamily17Models70>), kEmpty,
                            kEmpty, Pending("SataSettingsPreservationOff")};
  table.setupFormsFilter = {Pending("SetupFormsAdjust"),
                            Hook("ZebSetupVarCopyHook", ZebSetupVarCopyHook<kSignatureFamily17Models70>)};
  return table;
}

}  // namespace

constinit const HookTable kSetupUiHooks = SetupUiHooks();
constinit const HookTable kSetupUiBHooks = SetupUiBHooks();
