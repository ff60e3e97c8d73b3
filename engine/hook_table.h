// The hook table: the engine's extension points. Each hook has an ordered list of functions chosen at build time
// (builds/ holds the table of each build); firing it runs them in order, and a hook that the table leaves out runs
// its default instead. The table is constant; nothing registers or removes a function while the driver runs.
#pragma once

#include <array>
#include <initializer_list>
#include <vector>

#include "uefi/base.h"

class SetupEngine;

// The hooks' identifiers, as other drivers and the board know them.
enum class HookId : uint32_t {
  PostScreenStart = 0xFFFF0001,
  PostPasswordCheck = 0xFFFF0002,
  BeforeSetupEnter = 0xFFFF0003,
  BootSelectionDone = 0xFFFF0004,
  EngineStartup = 0xFFFF0005,
  PostStart = 0xFFFF0006,
  MapKeyAction = 0xFFFF0007,
  PostKeyCheck = 0xFFFF0008,
  BeforeLegacyBoot = 0xFFFF0009,
  AfterLegacyBoot = 0xFFFF000A,
  BeforeEfiBoot = 0xFFFF000B,
  AfterEfiBoot = 0xFFFF000C,
  ChangesSaved = 0xFFFF000D,
  DefaultsLoaded = 0xFFFF000E,
  SetupNotEntered = 0xFFFF000F,
  Spare10 = 0xFFFF0010,
  Spare11 = 0xFFFF0011,
  Spare12 = 0xFFFF0012,
  Spare13 = 0xFFFF0013,
  EncodePassword = 0xFFFF0014,
  GetColorScheme = 0xFFFF0015,
  RejectedKey = 0xFFFF0016,
  UserDefaultsRestored = 0xFFFF0017,
  DefaultsPrepared = 0xFFFF0018,
  ChangesDiscarded = 0xFFFF0019,
  ValueChanged = 0xFFFF001A,
  BootMenuPopup = 0xFFFF001B,
  BootMenuHotKey = 0xFFFF001C,
  LoadDefaults = 0xFFFF001D,
  BeforeSetupReset = 0xFFFF001E,
  MapMouseAction = 0xFFFF001F,
  BeforeOptionLaunch = 0xFFFF0020,
  PostScreenEnd = 0xFFFF0021,
  SetupFormsFilter = 0xFFFF0022,
  ScreenReinitialized = 0xFFFF0023,
  Spare24 = 0xFFFF0024,
  PostLogoDismissed = 0xFFFF0025,
  SetupStartServices = 0xFFFF0026,
  Spare27 = 0xFFFF0027,
};

// The key-code protocol's key data as the key-mapping hook receives it: scan code, character, key state and the
// protocol's further fields, 20 bytes in all.
using HookKeyRecord = std::array<uint8_t, 20>;
// The 15 optional colour bytes that the colour-scheme hook fills.
using HookColorOutputs = std::array<uint8_t*, 15>;

// The shapes of hook functions. Every function reaches the engine through its first argument.
using VoidHook = void (*)(SetupEngine& engine);
using PointerHook = uint64_t (*)(SetupEngine& engine, void* pointer);
using PointerValueHook = void (*)(SetupEngine& engine, void* pointer, uint64_t value);
using ByteResultHook = uint64_t (*)(SetupEngine& engine);
using KeyMapHook = uint32_t (*)(SetupEngine& engine, HookKeyRecord& key);
using ColorSchemeHook = uint64_t (*)(SetupEngine& engine, const HookColorOutputs& outputs);
using PointerEventHook = uint32_t (*)(SetupEngine& engine, const void* event);

// One registered function. A function that is named but not built into this driver yet has no code: it runs as
// the empty function and says so in the start-up log, so that the list still reads as it will run.
template <typename Function>
struct HookEntry {
  std::string_view name;
  Function function = nullptr;
};

inline constexpr size_t kMaxHookEntries = 8;

// Makes a list that is present and holds nothing: it runs no function and keeps its default from running.
inline constexpr struct NoHookEntries {
} kNoHookEntries;

// The list of one hook. A list that is left out of the table (`absent`) runs the firing site's default; an empty
// list that is present runs nothing.
template <typename Function>
class HookList {
 public:
  constexpr HookList() = default;
  constexpr HookList(NoHookEntries) : present_(true) {}
  constexpr HookList(std::initializer_list<HookEntry<Function>> entries) : present_(true) {
    if (entries.size() > kMaxHookEntries) Panic("a hook list longer than kMaxHookEntries");
    for (const HookEntry<Function>& entry : entries) entries_[count_++] = entry;
  }

  constexpr bool present() const { return present_; }
  constexpr std::span<const HookEntry<Function>> entries() const { return {entries_.data(), count_}; }

 private:
  std::array<HookEntry<Function>, kMaxHookEntries> entries_{};
  size_t count_ = 0;
  bool present_ = false;
};

// The entry of a registered function that this driver has.
template <typename Function>
constexpr HookEntry<Function> Hook(std::string_view name, Function function) {
  return {name, function};
}
// The entry of a registered function that is named here and built elsewhere later.
struct PendingHook {
  std::string_view name;
  template <typename Function>
  constexpr operator HookEntry<Function>() const {
    return {name, nullptr};
  }
};
constexpr PendingHook Pending(std::string_view name) { return {name}; }

void EmptyHook(SetupEngine& engine);
uint64_t ZeroHook(SetupEngine& engine, void* pointer);
inline constexpr HookEntry<VoidHook> kEmpty{"empty", EmptyHook};
inline constexpr HookEntry<PointerValueHook> kEmptyArgs2{"empty", [](SetupEngine&, void*, uint64_t) {}};
inline constexpr HookEntry<PointerHook> kReturnsZero{"returns 0", ZeroHook};

// Every hook of a build, in identifier order.
struct HookTable {
  // Calls `visit(id, list)` for every hook.
  template <typename Visitor>
  void ForEach(Visitor&& visit) const;

  HookList<VoidHook> postScreenStart;          // 0x01
  HookList<ByteResultHook> postPasswordCheck;  // 0x02
  HookList<VoidHook> beforeSetupEnter;         // 0x03
  HookList<VoidHook> bootSelectionDone;        // 0x04
  HookList<VoidHook> engineStartup;            // 0x05
  HookList<VoidHook> postStart;                // 0x06
  HookList<KeyMapHook> mapKeyAction;           // 0x07
  HookList<PointerValueHook> postKeyCheck;     // 0x08
  HookList<VoidHook> beforeLegacyBoot;         // 0x09
  HookList<VoidHook> afterLegacyBoot;          // 0x0A
  HookList<VoidHook> beforeEfiBoot;            // 0x0B
  HookList<VoidHook> afterEfiBoot;             // 0x0C
  HookList<VoidHook> changesSaved;             // 0x0D
  HookList<VoidHook> defaultsLoaded;           // 0x0E
  HookList<VoidHook> setupNotEntered;          // 0x0F
  HookList<PointerHook> spare10;               // 0x10
  HookList<PointerHook> spare11;               // 0x11
  HookList<PointerHook> spare12;               // 0x12
  HookList<PointerHook> spare13;               // 0x13
  HookList<PointerValueHook> encodePassword;   // 0x14
  HookList<ColorSchemeHook> getColorScheme;    // 0x15
  HookList<VoidHook> rejectedKey;              // 0x16
  HookList<VoidHook> userDefaultsRestored;     // 0x17
  HookList<VoidHook> defaultsPrepared;         // 0x18
  HookList<VoidHook> changesDiscarded;         // 0x19
  HookList<VoidHook> valueChanged;             // 0x1A
  HookList<VoidHook> bootMenuPopup;            // 0x1B
  HookList<VoidHook> bootMenuHotKey;           // 0x1C
  HookList<PointerValueHook> loadDefaults;     // 0x1D
  HookList<VoidHook> beforeSetupReset;         // 0x1E
  HookList<PointerEventHook> mapMouseAction;   // 0x1F
  HookList<VoidHook> beforeOptionLaunch;       // 0x20
  HookList<VoidHook> postScreenEnd;            // 0x21
  HookList<VoidHook> setupFormsFilter;         // 0x22
  HookList<VoidHook> screenReinitialized;      // 0x23
  HookList<PointerValueHook> spare24;          // 0x24
  HookList<VoidHook> postLogoDismissed;        // 0x25
  HookList<VoidHook> setupStartServices;       // 0x26
  HookList<VoidHook> spare27;                  // 0x27
};

template <typename Visitor>
void HookTable::ForEach(Visitor&& visit) const {
  visit(HookId::PostScreenStart, postScreenStart);
  visit(HookId::PostPasswordCheck, postPasswordCheck);
  visit(HookId::BeforeSetupEnter, beforeSetupEnter);
  visit(HookId::BootSelectionDone, bootSelectionDone);
  visit(HookId::EngineStartup, engineStartup);
  visit(HookId::PostStart, postStart);
  visit(HookId::MapKeyAction, mapKeyAction);
  visit(HookId::PostKeyCheck, postKeyCheck);
  visit(HookId::BeforeLegacyBoot, beforeLegacyBoot);
  visit(HookId::AfterLegacyBoot, afterLegacyBoot);
  visit(HookId::BeforeEfiBoot, beforeEfiBoot);
  visit(HookId::AfterEfiBoot, afterEfiBoot);
  visit(HookId::ChangesSaved, changesSaved);
  visit(HookId::DefaultsLoaded, defaultsLoaded);
  visit(HookId::SetupNotEntered, setupNotEntered);
  visit(HookId::Spare10, spare10);
  visit(HookId::Spare11, spare11);
  visit(HookId::Spare12, spare12);
  visit(HookId::Spare13, spare13);
  visit(HookId::EncodePassword, encodePassword);
  visit(HookId::GetColorScheme, getColorScheme);
  visit(HookId::RejectedKey, rejectedKey);
  visit(HookId::UserDefaultsRestored, userDefaultsRestored);
  visit(HookId::DefaultsPrepared, defaultsPrepared);
  visit(HookId::ChangesDiscarded, changesDiscarded);
  visit(HookId::ValueChanged, valueChanged);
  visit(HookId::BootMenuPopup, bootMenuPopup);
  visit(HookId::BootMenuHotKey, bootMenuHotKey);
  visit(HookId::LoadDefaults, loadDefaults);
  visit(HookId::BeforeSetupReset, beforeSetupReset);
  visit(HookId::MapMouseAction, mapMouseAction);
  visit(HookId::BeforeOptionLaunch, beforeOptionLaunch);
  visit(HookId::PostScreenEnd, postScreenEnd);
  visit(HookId::SetupFormsFilter, setupFormsFilter);
  visit(HookId::ScreenReinitialized, screenReinitialized);
  visit(HookId::Spare24, spare24);
  visit(HookId::PostLogoDismissed, postLogoDismissed);
  visit(HookId::SetupStartServices, setupStartServices);
  visit(HookId::Spare27, spare27);
}

// Firing. Each runs the list's functions in order with the arguments, or the default when the list is absent.
void HookCallVoid(SetupEngine& engine, const HookList<VoidHook>& list, VoidHook fallback);
// The last function's result; 0 for a list that is present and empty.
uint64_t HookCallPtr(SetupEngine& engine, const HookList<PointerHook>& list, PointerHook fallback, void* pointer);
void HookCallArgs2(SetupEngine& engine, const HookList<PointerValueHook>& list, PointerValueHook fallback,
                   void* pointer, uint64_t value);
// The OR of the low bytes of all results.
uint8_t HookPostPasswordCheck(SetupEngine& engine, const HookList<ByteResultHook>& list, ByteResultHook fallback);
// Each function (and the default) gets its own copy of the key, so that none sees what another changed.
uint32_t HookMapKeyAction(SetupEngine& engine, const HookList<KeyMapHook>& list, KeyMapHook fallback,
                          const HookKeyRecord& key);
uint64_t HookGetColorScheme(SetupEngine& engine, const HookList<ColorSchemeHook>& list, ColorSchemeHook fallback,
                            const HookColorOutputs& outputs);
uint32_t HookMapMouseAction(SetupEngine& engine, const HookList<PointerEventHook>& list, PointerEventHook fallback,
                            const void* event);

// The names of the registered functions that this driver does not have yet, in table order, for the start-up log.
std::vector<std::string_view> HookPendingNames(const HookTable& table);
