#include "engine/post/post_display_override.h"

#include <algorithm>
#include <vector>

#include "engine/post/post_manager.h"
#include "uefi/bytes.h"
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

void OverridePasswordConsole::PasswordPromptBoxDraw(StringId title, size_t width, size_t labelLines, size_t& column,
                                                    size_t& row) {
  PostDisplayOverrideProtocol* o = post_.DisplayOverride();
  if (!o || !o->passwordBoxDraw) return own_.PasswordPromptBoxDraw(title, width, labelLines, column, row);
  (void)o->passwordBoxDraw(title, width, &column, &row);
}

void OverridePasswordConsole::PasswordMessageShow(size_t width, StringId id, size_t column, size_t row, bool wait) {
  PostDisplayOverrideProtocol* o = post_.DisplayOverride();
  if (!o || !o->passwordMessageShow) return own_.PasswordMessageShow(width, id, column, row, wait);
  (void)o->passwordMessageShow(width, id, column, row, wait ? 1 : 0);
}

Status OverridePasswordConsole::PasswordRead(std::span<char16_t> buffer, size_t column, size_t row) {
  PostDisplayOverrideProtocol* o = post_.DisplayOverride();
  if (!o || !o->passwordRead) return own_.PasswordRead(buffer, column, row);
  // The other driver may end the entry with a zero after its last character: it gets room for one.
  std::vector<char16_t> entry(buffer.size() + 1, 0);
  const Status read = o->passwordRead(entry.data(), buffer.size(), column, row);
  std::copy_n(entry.begin(), buffer.size(), buffer.begin());
  BytesWipe(MutableBytes(reinterpret_cast<uint8_t*>(entry.data()), entry.size() * sizeof(char16_t)));
  return read;
}

std::optional<AccessLevel> OverridePasswordConsole::PasswordPromptTakenOver(PromptMode mode, size_t& attemptsLeft) {
  PostDisplayOverrideProtocol* o = post_.DisplayOverride();
  if (!o || !o->passwordPrompt) return own_.PasswordPromptTakenOver(mode, attemptsLeft);
  const uint32_t level = o->passwordPrompt(static_cast<uint32_t>(mode), &attemptsLeft);
  switch (level) {
    case static_cast<uint32_t>(AccessLevel::User): return AccessLevel::User;
    case static_cast<uint32_t>(AccessLevel::Administrator): return AccessLevel::Administrator;
    default: return AccessLevel::None;
  }
}
