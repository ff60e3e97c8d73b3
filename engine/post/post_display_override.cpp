#include "engine/post/post_display_override.h"

#include "uefi/debug.h"
#include "uefi/handles.h"

Status PostDisplayOverride::PostDisplayOverrideBind(Handle image, const PostOverrideState& state) {
  if (!override_) {
    override_ = LocateProtocol<PostDisplayOverrideProtocol>();
    if (!override_) return EFI_NOT_FOUND;
    DebugPrint("POST: another driver overrides the post manager's boxes");
  }
  PostDisplayOverrideProtocol& o = *override_;
  auto set = [&o](OverrideValueId id, void* first, void* second) {
    return o.setValue(id, kOverrideValueSet, first, second);
  };
  // The override reads the count by value from the pointer slot, as it does the table.
  set(OverrideValueId::EngineHiiHandle, state.engineHii, nullptr);
  set(OverrideValueId::LanguageTable, state.languageTable, reinterpret_cast<void*>(state.languageCount));
  set(OverrideValueId::GraphicsOutput, state.graphicsOutput, nullptr);
  set(OverrideValueId::PostState, nullptr, state.postState);
  set(OverrideValueId::LogoShown, nullptr, state.logoShown);
  set(OverrideValueId::PostScreenFlags, nullptr, state.screenFlags);
  set(OverrideValueId::BootOrderDisabledMarker, nullptr, state.bootOrderDisabledMarker);
  set(OverrideValueId::DriverOrderDisabledMarker, nullptr, state.driverOrderDisabledMarker);
  set(OverrideValueId::BgrtTable, nullptr, const_cast<void*>(state.bgrtTable));
  const Status last = set(OverrideValueId::BgrtTableKey, nullptr, state.bgrtTableKey);
  o.bind(image, gSystem);
  return last;
}
