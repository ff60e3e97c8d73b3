#include "engine/boot/order/boot_menu_link.h"

#include "engine/boot/order/boot_menu_hooks.h"
#include "engine/setup_engine.h"
#include "forms/text/all_languages_string.h"
#include "uefi/debug.h"
#include "uefi/handles.h"

Status EngineBootMenuNeeds::GuiSetupEnterNotify() { return engine_.passwords().SetupEntryAuthorize(); }

Status EngineBootMenuNeeds::VarCacheRebuild() {
  VariableCache& cache = engine_.variableCache();
  return cache.VarCacheBuild(cache.VarCacheStd());
}

bool EngineBootMenuNeeds::EnterSetupFlag() const { return engine_.post().session().enterSetup; }

void EngineBootMenuNeeds::SetEnterSetupFlag(bool set) { engine_.post().session().enterSetup = set; }

Status EngineBootMenuNeeds::BootLaunchEntry(size_t n) { return engine_.bootLauncher().BootLaunchEntry(n); }

StringId EngineBootMenuNeeds::EntryNameString(StringView name) {
  return HiiNewStringAllLanguages(engine_.hii(), engine_.engineHiiHandle(), name);
}

Status EngineBootMenuNeeds::PopupSelect(StringId title, StringId help, std::span<ControlPopupItem> items,
                                        uint16_t& chosen) {
  // Through the protocol, so that whoever shows the post manager's boxes now shows this one too.
  auto* post = LocateProtocol<PostManagerProtocol>();
  if (!post || !post->PostControlPopup) return EFI_NOT_READY;
  return post->PostControlPopup(engine_.engineHiiHandle(), title, help, items.data(),
                                static_cast<uint16_t>(items.size()), &chosen);
}

void EngineBootMenuNeeds::BootMenuHotKey() {
  HookCallVoid(engine_, engine_.hooks().bootMenuHotKey, BootMenuHotKeyDefault);
}

Status BootMenuSetupEntry::GuiSetupRun() {
  PostSession& session = engine_.post().session();
  if (session.postState != PostState::BootMenuRequested) {
    DebugPrint("POST: setup is not built into this driver");
    return EFI_NOT_FOUND;
  }
  // The menu decides afresh whether setup follows: only its "Enter Setup" item asks for it.
  session.enterSetup = false;
  DebugPrint("POST: boot menu");
  const Status run = engine_.bootMenu().BootMenuRun();
  DebugPrint("POST: boot menu returned %r", run);
  session.enterSetup = true;
  return run;
}
