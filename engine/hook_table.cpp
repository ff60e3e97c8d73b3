#include "engine/hook_table.h"

namespace {

// Runs `call` for every function of a present list, or `fallback` when the list is absent.
template <typename Function, typename Call>
void RunList(const HookList<Function>& list, Function fallback, Call&& call) {
  if (!list.present()) {
    if (fallback) call(fallback);
    return;
  }
  for (const HookEntry<Function>& entry : list.entries()) {
    if (entry.function) call(entry.function);
  }
}

}  // namespace

void EmptyHook(SetupEngine&) {}
uint64_t ZeroHook(SetupEngine&, void*) { return 0; }

void HookCallVoid(SetupEngine& engine, const HookList<VoidHook>& list, VoidHook fallback) {
  RunList(list, fallback, [&](VoidHook function) { function(engine); });
}

uint64_t HookCallPtr(SetupEngine& engine, const HookList<PointerHook>& list, PointerHook fallback, void* pointer) {
  uint64_t result = 0;
  RunList(list, fallback, [&](PointerHook function) { result = function(engine, pointer); });
  return result;
}

void HookCallArgs2(SetupEngine& engine, const HookList<PointerValueHook>& list, PointerValueHook fallback,
                   void* pointer, uint64_t value) {
  RunList(list, fallback, [&](PointerValueHook function) { function(engine, pointer, value); });
}

uint8_t HookPostPasswordCheck(SetupEngine& engine, const HookList<ByteResultHook>& list, ByteResultHook fallback) {
  uint8_t result = 0;
  RunList(list, fallback, [&](ByteResultHook function) { result |= static_cast<uint8_t>(function(engine)); });
  return result;
}

uint32_t HookMapKeyAction(SetupEngine& engine, const HookList<KeyMapHook>& list, KeyMapHook fallback,
                          const HookKeyRecord& key) {
  uint32_t result = 0;
  RunList(list, fallback, [&](KeyMapHook function) {
    HookKeyRecord copy = key;
    result = function(engine, copy);
  });
  return result;
}

uint64_t HookGetColorScheme(SetupEngine& engine, const HookList<ColorSchemeHook>& list, ColorSchemeHook fallback,
                            const HookColorOutputs& outputs) {
  uint64_t result = 0;
  RunList(list, fallback, [&](ColorSchemeHook function) { result = function(engine, outputs); });
  return result;
}

uint32_t HookMapMouseAction(SetupEngine& engine, const HookList<PointerEventHook>& list, PointerEventHook fallback,
                            const void* event) {
  uint32_t result = 0;
  RunList(list, fallback, [&](PointerEventHook function) { result = function(engine, event); });
  return result;
}

std::vector<std::string_view> HookPendingNames(const HookTable& table) {
  std::vector<std::string_view> names;
  table.ForEach([&](HookId, const auto& list) {
    for (const auto& entry : list.entries()) {
      if (!entry.function) names.push_back(entry.name);
    }
  });
  return names;
}
