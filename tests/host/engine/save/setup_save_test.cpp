// Saving, discarding and loading defaults over a cache of plain vectors and a host firmware's variables.
#include "engine/save/setup_save.h"

#include <deque>
#include <set>

#include "forms/config/config_callbacks.h"
#include "forms/config/variable_cache_link.h"
#include "tests/host/forms/config/config_fixtures.h"
#include "uefi/event.h"
#include "uefi/format.h"
#include "uefi/variable.h"

namespace {

using namespace config_fixture;
using hii::IfrOp;

constexpr size_t kVariables = 26;
constexpr VariableIndex kStore = 16;
constexpr uint16_t kBootMarker = 0xFFFF;
constexpr uint16_t kDriverMarker = 0xFFFE;

class FakeCallbacks : public QuestionCallbacks {
 public:
  Status ControlValueUpdate(const Control& control, QuestionId, uint32_t code) override {
    codes.push_back(code);
    EXPECT_TRUE(callbackState.callbackPassActive);
    return control.question == handledQuestion ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }
  void FormRefreshCallbacks(uint32_t code) override { passes.push_back(code); }
  CallbackState& state() override { return callbackState; }

  CallbackState callbackState;
  QuestionId handledQuestion = 0;
  std::vector<uint32_t> codes;
  std::vector<uint32_t> passes;
};

class FakeOptions : public BootOptionList {
 public:
  std::vector<OptionRecord> Options(OptionKind kind) const override { return kind == OptionKind::Boot ? boot : driver; }
  void SetAttributes(OptionKind kind, uint16_t number, uint32_t attributes) override {
    for (OptionRecord& option : kind == OptionKind::Boot ? boot : driver) {
      if (option.number == number) option.attributes = attributes;
    }
  }
  uint16_t DisabledMarker(OptionKind kind) const override {
    return kind == OptionKind::Boot ? kBootMarker : kDriverMarker;
  }
  bool Remove(OptionKind kind, uint16_t number) override {
    auto& options = kind == OptionKind::Boot ? boot : driver;
    const auto found = std::find_if(options.begin(), options.end(), [&](auto& o) { return o.number == number; });
    if (found == options.end()) return false;
    removed.push_back({kind, *found});
    options.erase(found);
    return true;
  }
  void RestoreRemoved() override {
    for (auto& [kind, option] : removed) (kind == OptionKind::Boot ? boot : driver).push_back(option);
    removed.clear();
  }
  void ForgetRemoved() override { removed.clear(); }
  uint16_t BootEntryCount() const override { return static_cast<uint16_t>(boot.size()); }

  std::vector<OptionRecord> boot;
  std::vector<OptionRecord> driver;
  std::vector<std::pair<OptionKind, OptionRecord>> removed;
};

class FakeLegacy : public LegacyBootGroups {
 public:
  std::optional<LegacyOptionGroup> GroupOf(uint16_t number) override {
    const auto found = groups.find(number);
    if (found != groups.end()) return found->second;
    return uefiOptions.count(number) ? std::optional(LegacyOptionGroup{}) : std::nullopt;
  }
  bool IsLegacy(uint16_t number) override { return groups.count(number) != 0; }
  void SetLegacyOffset(uint16_t number, uint64_t offset) override { groups[number].legacyOffset = offset; }
  std::vector<uint8_t> DevicePathOf(uint16_t bbsIndex) override {
    return hii_fixture::DevicePathBytes(static_cast<uint8_t>(bbsIndex));
  }
  std::optional<uint16_t> SelectedNumber() override { return selected; }
  std::optional<uint16_t> Select(uint16_t number) override {
    if (!groups.count(number)) return std::nullopt;
    return static_cast<uint16_t>(groups[number].devices.size());
  }
  std::optional<std::vector<uint8_t>> FollowBootOrder(Bytes defaults) override {
    return std::vector<uint8_t>(defaults.begin(), defaults.end());
  }

  std::map<uint16_t, LegacyOptionGroup> groups;
  std::set<uint16_t> uefiOptions;
  std::optional<uint16_t> selected;
};

class FakeHooks : public CommitHooks {
 public:
  void ChangesSaved() override { fired.push_back("saved"); }
  void ChangesDiscarded() override { fired.push_back("discarded"); }
  void DefaultsLoaded() override { fired.push_back("defaults"); }
  std::vector<std::string> fired;
};

class FakeForms : public CommitForms {
 public:
  bool FormCheckNoSubmit() override { return noSubmit; }
  void ShowMessage(StringView title, StringView message) override {
    messages.push_back(String(title) + u": " + String(message));
  }
  bool noSubmit = false;
  std::vector<String> messages;
};

// Counts the announcements of one GUID.
class SignalCount {
 public:
  explicit SignalCount(const Guid& guid) {
    auto made = Event::OnProtocol(guid, Tpl::Callback, [this] { ++count; });
    if (!made) Panic("no event for a signal");
    event_ = *std::move(made);
  }
  int count = 0;

 private:
  Event event_;
};

std::vector<uint8_t> Order(std::initializer_list<uint16_t> numbers) {
  const std::vector<uint16_t> entries(numbers);
  const Bytes bytes = BytesOfElements(entries);
  return {bytes.begin(), bytes.end()};
}

// Everything around the save but the setup data and the cache.
struct SaveFakes {
  SetupSaveParts Parts(SetupData& setup, VariableCacheAccess& cache) {
    return {setup, cache, fields, callbacks, options, legacy, hooks, forms};
  }

  OpFields fields;
  FakeCallbacks callbacks;
  FakeOptions options;
  FakeLegacy legacy;
  FakeHooks hooks;
  FakeForms forms;
};

// The engine's variable list with its three order variables.
std::vector<VariableRecord> EngineVariables() {
  std::vector<VariableRecord> variables(kVariables);
  variables[engine_variable::kBootOrder] = {kGlobalVariableGuid, u"BootOrder"};
  variables[engine_variable::kDriverOrder] = {kGlobalVariableGuid, u"DriverOrder"};
  variables[engine_variable::kLegacyDevOrder] = {"A56074DB-65FE-45F7-BD21-2D2BDD8E9652"_guid, u"LegacyDevOrder"};
  return variables;
}

class SetupSaveTest : public testing::Test {
 protected:
  SetupSaveTest() {
    setup.variables = EngineVariables();
    setup.variables[20].storeId = 0xF017;
    setup.pages.resize(1);
    setup.controls.reserve(16);
    for (uint16_t number : {1, 2, 3}) {
      fakes.options.boot.push_back({number, number == 2 ? kLoadOptionActive : 0u, false});
      fakes.legacy.uefiOptions.insert(number);
      WriteLoadOption(number, number == 2 ? kLoadOptionActive : 0);
    }
    EXPECT_EQ((Variable{u"BootOrder", kGlobalVariableGuid}.Write(kVariableNvBootRuntime, Order({1, 2, 3}))),
              EFI_SUCCESS);
    cache.current[engine_variable::kBootOrder] = Order({2, kBootMarker, kBootMarker});
    for (VariableIndex index : {kStore, VariableIndex{17}}) cache.current[index] = {0x01, 0x02};
  }

  static void WriteLoadOption(uint16_t number, uint32_t attributes) {
    ByteWriter option;
    option.U32(attributes).U16(4).Utf16String(u"Disk").U8(0x7F).U8(0xFF).U16(4);
    const String name = StrFormat(u"Boot%04X", number);
    EXPECT_EQ((Variable{name.c_str(), kGlobalVariableGuid}.Write(kVariableNvBootRuntime, option.View())), EFI_SUCCESS);
  }
  static std::optional<uint32_t> StoredAttributes(uint16_t number) {
    const String name = StrFormat(u"Boot%04X", number);
    const auto stored = Variable{name.c_str(), kGlobalVariableGuid}.Read();
    if (!stored) return std::nullopt;
    return *ReadAt<uint32_t>(*stored, 0);
  }
  static std::vector<uint8_t> Stored(const Variable& variable) {
    const auto stored = variable.Read();
    return stored ? std::vector<uint8_t>(stored->begin(), stored->end()) : std::vector<uint8_t>();
  }
  std::vector<uint8_t> StoredBootOrder() { return Stored({u"BootOrder", kGlobalVariableGuid}); }

  Control& AddQuestion(std::vector<uint8_t> op, VariableIndex variable, bool callback = false) {
    ops.push_back(std::move(op));
    Control control;
    control.variable = variable;
    control.type = ControlType::Checkbox;
    control.flags.callback = callback;
    control.op.bytes = ops.back();
    control.question = ReadAt<uint16_t>(ops.back(), 6).ValueOr(0);
    setup.controls.push_back(control);
    setup.pages[0].controls.push_back(static_cast<ControlIndex>(setup.controls.size() - 1));
    return setup.controls.back();
  }

  HostFirmware firmware;
  SetupData setup;
  VectorCache cache{kVariables};
  SaveFakes fakes;
  SetupSave save{fakes.Parts(setup, cache)};
  std::deque<std::vector<uint8_t>> ops;
};

TEST_F(SetupSaveTest, ANoSubmitIfWritesNothing) {
  SignalCount before(save_signal::kBeforeSave);
  fakes.forms.noSubmit = true;
  EXPECT_EQ(save.SaveChangesGraphical(), EFI_ABORTED);
  EXPECT_TRUE(cache.written.empty());
  EXPECT_EQ(StoredBootOrder(), Order({1, 2, 3}));
  EXPECT_EQ(before.count, 0);
  EXPECT_TRUE(fakes.hooks.fired.empty());
}

TEST_F(SetupSaveTest, AFailedWriteIsReportedAfterEveryVariableWasTried) {
  SignalCount before(save_signal::kBeforeSave);
  SignalCount after(save_signal::kAfterSave);
  cache.failWrites[kStore] = EFI_DEVICE_ERROR;
  save.setupResetRequired = true;
  EXPECT_EQ(save.SaveChangesGraphical(), EFI_DEVICE_ERROR);
  EXPECT_EQ(cache.written, (std::vector<VariableIndex>{17, 20})) << "the variables after the failed one";
  EXPECT_EQ(cache.stored[20], (std::vector<uint8_t>{0x01, 0x00})) << "the reset flag";
  EXPECT_EQ(before.count, 1);
  EXPECT_EQ(after.count, 0);
  EXPECT_TRUE(fakes.hooks.fired.empty());

  cache.failWrites.clear();
  EXPECT_EQ(save.SaveChangesGraphical(), EFI_SUCCESS);
  EXPECT_EQ(after.count, 1);
  EXPECT_EQ(fakes.hooks.fired, std::vector<std::string>{"saved"});
}

// A form set may declare a store under a name that its driver does not know: the driver neither gives it out nor
// takes it, and the rest of the settings are saved all the same. A store that the driver does give out and then
// refuses is still a failed save.
TEST_F(SetupSaveTest, AStoreUnknownToItsDriverIsPassedOverAndTheRestIsSaved) {
  ASSERT_FALSE(IsPlainVariable(kStore, setup.variables[kStore]));
  cache.failWrites[kStore] = EFI_NOT_FOUND;
  EXPECT_EQ(save.SaveChangesGraphical(), EFI_SUCCESS);
  EXPECT_EQ(cache.written, (std::vector<VariableIndex>{17}));

  cache.stored[kStore] = {0x05, 0x06};
  EXPECT_EQ(save.SaveChangesGraphical(), EFI_NOT_FOUND);
}

TEST_F(SetupSaveTest, TheBootOrderNamesEveryOptionOnceWithTheSwitchedOffOnesAfterTheRest) {
  SignalCount changed(save_signal::kBootOrderChanged);
  struct Case {
    std::vector<uint8_t> cached;
    std::vector<uint8_t> saved;
  } cases[] = {
      {Order({2, kBootMarker, kBootMarker}), Order({2, 1, 3})},
      {Order({2}), Order({2, 1, 3})},
      {Order({3, kBootMarker, kBootMarker, kBootMarker, kBootMarker}), Order({3, 1, 2})},
      {Order({2, 2, 7, 1}), Order({2, 1, 3})},
      {{}, Order({1, 2, 3})},
  };
  for (const Case& c : cases) {
    cache.current[engine_variable::kBootOrder] = c.cached;
    EXPECT_EQ(save.SaveChangesGraphical(), EFI_SUCCESS);
    EXPECT_EQ(StoredBootOrder(), c.saved);
  }
  EXPECT_EQ(changed.count, 4) << "a save that leaves the order as stored sends no signal";

  cache.current[engine_variable::kBootOrder] = Order({2, kBootMarker, kBootMarker});
  ASSERT_EQ(save.SaveChangesGraphical(), EFI_SUCCESS);
  EXPECT_EQ(StoredAttributes(1), 0u);
  EXPECT_EQ(StoredAttributes(2), kLoadOptionActive);
  EXPECT_EQ(StoredAttributes(3), 0u);
}

TEST_F(SetupSaveTest, ADeletedOptionGoesAtTheSaveAndComesBackWithADiscard) {
  save.BootOptionDelete(3);
  EXPECT_EQ(fakes.forms.messages, std::vector<String>{u"SUCCESS: Boot Option Deleted Successfully"});
  EXPECT_EQ(cache.current[engine_variable::kBootOrder], Order({2, kBootMarker}));
  EXPECT_EQ(cache.current[11], Order({2}));
  ASSERT_TRUE(StoredAttributes(3));

  EXPECT_EQ(save.DiscardChanges(), EFI_SUCCESS);
  EXPECT_EQ(fakes.options.boot.size(), 3u);
  EXPECT_TRUE(StoredAttributes(3));

  save.BootOptionDelete(3);
  cache.current[engine_variable::kBootOrder] = Order({2, kBootMarker});
  EXPECT_EQ(save.SaveChangesGraphical(), EFI_SUCCESS);
  EXPECT_FALSE(StoredAttributes(3));
  EXPECT_EQ(StoredBootOrder(), Order({2, 1}));

  fakes.legacy.groups[9] = {};
  fakes.options.boot.push_back({9, kLoadOptionActive, true});
  save.BootOptionDelete(9);
  EXPECT_EQ(fakes.options.boot.size(), 3u) << "a legacy option is not deleted";
}

TEST_F(SetupSaveTest, DiscardKeepsTheResetOnlyAfterASave) {
  SignalCount discarded(save_signal::kChangesDiscarded);
  setup.languageAtDefaults = {'e', 'n', 0};
  save.setupResetRequired = true;
  save.setupChangesSaved = true;
  EXPECT_EQ(save.DiscardChanges(), EFI_SUCCESS);
  EXPECT_TRUE(save.setupResetRequired);
  save.setupChangesSaved = false;
  EXPECT_EQ(save.DiscardChanges(), EFI_SUCCESS);
  EXPECT_FALSE(save.setupResetRequired);
  EXPECT_EQ(cache.rebuilds, 2);
  EXPECT_EQ(cache.stored[engine_variable::kLanguage], setup.languageAtDefaults);
  EXPECT_EQ(fakes.callbacks.passes, (std::vector<uint32_t>{callback_code::kRetrieve, callback_code::kRetrieve}));
  EXPECT_EQ(discarded.count, 2);
}

TEST_F(SetupSaveTest, DefaultsNeverTouchThePasswordsAndLeaveDriversTheirOwnQuestions) {
  SignalCount loaded(save_signal::kDefaultsLoaded);
  constexpr size_t kPasswordVariableSize = 81;
  cache.current[engine_variable::kPasswords] = std::vector<uint8_t>(kPasswordVariableSize, 0xAA);
  cache.current[kStore] = {0x01, 0x01, 0x01};
  std::vector<PoolBuffer> defaults(kVariables);
  defaults[engine_variable::kPasswords] = *PoolBuffer::Allocate(kPasswordVariableSize);
  defaults[kStore] = *PoolBuffer::Allocate(3);
  defaults[engine_variable::kBootOrder] = *PoolBuffer::CopyOf(Order({3, 2, 1}));

  AddQuestion(QuestionOp(IfrOp::CheckBox, 1, 10), engine_variable::kPasswords);
  AddQuestion(QuestionOp(IfrOp::CheckBox, 2, 80), engine_variable::kPasswords);
  AddQuestion(QuestionOp(IfrOp::CheckBox, 3, 0), kStore, true);
  AddQuestion(QuestionOp(IfrOp::CheckBox, 4, 1), kStore, true);
  AddQuestion(QuestionOp(IfrOp::CheckBox, 5, 2), kStore).flags.defaultNotStored = true;
  AddQuestion(QuestionOp(IfrOp::CheckBox, 6, 0), engine_variable::kBootOrder);
  fakes.callbacks.handledQuestion = 3;

  save.LoadDefaults(defaults);
  std::vector<uint8_t> passwords(kPasswordVariableSize, 0xAA);
  passwords[80] = 0x00;
  EXPECT_EQ(cache.current[engine_variable::kPasswords], passwords);
  EXPECT_EQ(cache.current[kStore], (std::vector<uint8_t>{0x01, 0x00, 0x01}));
  EXPECT_EQ(cache.current[engine_variable::kBootOrder], Order({3, 2, 1}));
  EXPECT_EQ(fakes.callbacks.codes,
            (std::vector<uint32_t>{callback_code::kDefaultStandard, callback_code::kDefaultStandard}));
  EXPECT_FALSE(fakes.callbacks.callbackState.callbackPassActive);
  EXPECT_TRUE(save.setupResetRequired);
  EXPECT_EQ(fakes.hooks.fired, std::vector<std::string>{"defaults"});
  EXPECT_EQ(loaded.count, 1);
}

TEST_F(SetupSaveTest, SwitchedOffLegacyDevicesAreWrittenAsSuchAndListedInDisabledDevs) {
  constexpr uint16_t kLegacy = 0x10;
  constexpr uint16_t kHardDisks = 2;
  fakes.options.boot = {{kLegacy, kLoadOptionActive, true}};
  fakes.legacy.groups[kLegacy] = {0, {1, 2, 3}};
  ASSERT_EQ((Variable{u"BootOrder", kGlobalVariableGuid}.Write(kVariableNvBootRuntime, Order({kLegacy}))), EFI_SUCCESS);
  ByteWriter group;
  group.U32(kHardDisks).U16(2 + 3 * 2).U16(1).U16(kBootMarker).U16(kBootMarker);
  const std::vector<uint8_t> cached = group.Take();

  SignalCount changed(save_signal::kBootOrderChanged);
  ASSERT_EQ(save.LegacyDevOrderSave(cached), EFI_SUCCESS);
  ByteWriter expected;
  expected.U32(kHardDisks).U16(8).U16(1).U16(0xFF02).U16(0xFF03);
  EXPECT_EQ(Stored({u"LegacyDevOrder", "A56074DB-65FE-45F7-BD21-2D2BDD8E9652"_guid}), expected.Take());
  EXPECT_EQ(cache.current[engine_variable::kLegacyDevOrder], cached) << "the cache keeps its markers";
  ByteWriter paths;
  paths.Bytes(hii_fixture::DevicePathBytes(2)).Bytes(hii_fixture::DevicePathBytes(3));
  EXPECT_EQ(Stored({u"DisabledDevs", "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid}), paths.Take());
  EXPECT_EQ(changed.count, 0) << "no signal when nothing was stored before";

  // A group of an impossible length ends the walk.
  std::vector<uint8_t> broken = cached;
  broken[4] = 0xF0;
  ASSERT_EQ(save.LegacyDevOrderSave(broken), EFI_SUCCESS);
  EXPECT_EQ(Stored({u"LegacyDevOrder", "A56074DB-65FE-45F7-BD21-2D2BDD8E9652"_guid}),
            std::vector<uint8_t>(cached.size()));
  EXPECT_EQ(changed.count, 1);
  EXPECT_TRUE(Stored({u"DisabledDevs", "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid}).empty());
}

}  // namespace

namespace {

class InSetup : public PostManagerState {
 public:
  PostState CurrentPostState() const override { return PostState::InSetup; }
  size_t LanguageCount() const override { return 0; }
  std::string_view LanguageCode(size_t) const override { return {}; }
};

class NoOrders : public OrderOptions {
 public:
  size_t OptionCount(OrderKind) const override { return 0; }
  bool OptionSwitchedOff(OrderKind, uint16_t) const override { return false; }
  uint16_t OrderDisabledMarker(OrderKind) const override { return kBootMarker; }
  Result<PoolBuffer> BootOrderApplyValue(Bytes, uint32_t, Bytes) override { return EFI_UNSUPPORTED; }
  Result<PoolBuffer> DriverOrderApplyValue(Bytes, uint32_t, Bytes) override { return EFI_UNSUPPORTED; }
  Result<PoolBuffer> LegacyDevOrderApplyValue(Bytes, uint32_t, Bytes) override { return EFI_UNSUPPORTED; }
};

class QuietVariableHooks : public VariableHooks, public SetupStateFlags {
 public:
  void HookValueChanged() override { ++changes; }
  void HookDefaultsPrepared() override {}
  void HookUserDefaultsRestored() override {}
  void MarkPageForRedraw() override {}
  void SetResetPending() override {}
  int changes = 0;
};

// The engine's own variable cache, which reads and writes the test driver's store through Config Routing.
class SavedToTheDriver : public testing::Test, public HiiHost {
 protected:
  SavedToTheDriver() {
    setup.variables = EngineVariables();
    setup.variables[kStore] = driver.Record();
    EXPECT_EQ(cache.VarCacheBuild(), EFI_SUCCESS);
  }

  TestDriver driver{database, routing.protocol(), {0x00, 0x00}};
  SetupData setup;
  InSetup post;
  NoOrders orders;
  QuietVariableHooks variableHooks;
  VariableCache variables{setup, storage, post, orders, variableHooks, variableHooks};
  VariableCacheLink cache{variables};
  SaveFakes fakes;
  SetupSave save{fakes.Parts(setup, cache)};
};

TEST_F(SavedToTheDriver, AValueChangedInTheCacheArrivesAtItsDriverUnlessANoSubmitIfHolds) {
  ASSERT_FALSE(driver.extracts.empty()) << "the cache read the store from its driver";
  const uint8_t value[] = {0x01, 0x02};
  ASSERT_EQ(cache.VarCacheSetValue(kStore, 0, value), EFI_SUCCESS);
  EXPECT_EQ(variableHooks.changes, 1);
  fakes.forms.noSubmit = true;
  EXPECT_EQ(save.SaveChangesGraphical(), EFI_ABORTED);
  EXPECT_TRUE(driver.routes.empty());

  fakes.forms.noSubmit = false;
  EXPECT_EQ(save.SaveChangesGraphical(), EFI_SUCCESS);
  ASSERT_EQ(driver.routes.size(), 1u);
  EXPECT_TRUE(driver.routes[0].ends_with(u"&OFFSET=0&WIDTH=2&VALUE=0201"));
  EXPECT_EQ(driver.store, (std::vector<uint8_t>{0x01, 0x02}));
}

}  // namespace
