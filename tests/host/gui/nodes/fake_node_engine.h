// A setup engine for the nodes' unit: a variable cache of byte vectors, conditions, options and strings set by the
// test, a clock that can refuse, and a log of what the driver was told.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "gui/nodes/node_engine.h"

namespace nodes_test {

class FakeNodeEngine final : public NodeEngine {
 public:
  const SetupData& Setup() override { return setup; }
  ControlState EvalCondition(const Control& control) override {
    const auto found = states.find(&control);
    return found == states.end() ? ControlState::Normal : found->second;
  }
  uint16_t VarOffset(const Control& control) override { return offsets[&control]; }
  uint16_t ValueWidth(const Control& control) override { return widths[&control]; }

  Status ReadValue(VariableIndex variable, uint32_t offset, MutableBytes out) override {
    std::vector<uint8_t>& store = variables[variable];
    if (offset + out.size() > store.size()) return EFI_INVALID_PARAMETER;
    std::copy_n(store.begin() + offset, out.size(), out.begin());
    return EFI_SUCCESS;
  }
  Status WriteValue(VariableIndex variable, uint32_t offset, Bytes value) override {
    ++announcedWrites;
    return WriteValueRaw(variable, offset, value);
  }
  Status WriteValueRaw(VariableIndex variable, uint32_t offset, Bytes value) override {
    std::vector<uint8_t>& store = variables[variable];
    if (offset + value.size() > store.size()) return EFI_INVALID_PARAMETER;
    std::copy(value.begin(), value.end(), store.begin() + offset);
    lastWriteSize = value.size();
    return EFI_SUCCESS;
  }

  std::vector<uint8_t> VariableCopy(VariableIndex variable) override { return variables[variable]; }
  std::optional<String> BootOptionDisplayName(uint16_t number) override {
    const auto found = bootNames.find(number);
    if (found == bootNames.end()) return std::nullopt;
    return found->second;
  }
  bool BootOptionListed(uint16_t number) override { return !unlistedBoot.contains(number); }
  Result<OptionList> Options(const Control& control) override {
    const auto found = options.find(&control);
    if (found == options.end()) return EFI_NOT_FOUND;
    return found->second;
  }
  Result<String> GetString(HiiHandle, StringId id) override {
    const auto found = strings.find(id);
    if (found == strings.end()) return EFI_NOT_FOUND;
    return found->second;
  }

  Status GetTime(Time& now) override {
    now = clock;
    return EFI_SUCCESS;
  }
  Status SetTime(const Time& time) override {
    if (Failed(setTimeStatus)) return setTimeStatus;
    clock = time;
    return EFI_SUCCESS;
  }

  void BackupValue(const Control* control) override { backedUp = control; }
  Status ValueUpdate(const Control& control) override {
    updated.push_back(&control);
    return updateStatus;
  }
  Status ReloadValue(const Control& control) override {
    reloaded.push_back(&control);
    return reloadStatus;
  }
  Status CallbackAction(const Control& control) override {
    actions.push_back(&control);
    return EFI_SUCCESS;
  }
  bool AdoptCachedLanguage() override {
    ++languageAdoptions;
    return languageChanges;
  }
  Status RouteActionConfig(const Control& control) override {
    routed.push_back(&control);
    return EFI_SUCCESS;
  }
  void SelectBootListEntry(uint16_t entry) override { selectedEntry = entry; }
  void DeleteOption(VariableIndex kind, uint16_t number) override { deleted.emplace_back(kind, number); }

  SetupData setup;
  std::map<const Control*, ControlState> states;
  std::map<const Control*, uint16_t> offsets;
  std::map<const Control*, uint16_t> widths;
  std::map<VariableIndex, std::vector<uint8_t>> variables;
  std::map<const Control*, OptionList> options;
  std::map<StringId, String> strings;
  std::map<uint16_t, String> bootNames;
  // Boot options that the pages' boot lists leave out.
  std::set<uint16_t> unlistedBoot;
  Time clock{.year = 2026, .month = 12, .day = 29, .hour = 6, .minute = 0, .second = 0};
  Status setTimeStatus = EFI_SUCCESS;
  Status updateStatus = EFI_SUCCESS;
  const Control* backedUp = nullptr;
  std::vector<const Control*> updated;
  std::vector<const Control*> routed;
  std::vector<const Control*> reloaded;
  std::vector<const Control*> actions;
  Status reloadStatus = EFI_SUCCESS;
  int announcedWrites = 0;
  bool languageChanges = false;
  int languageAdoptions = 0;
  std::vector<std::pair<VariableIndex, uint16_t>> deleted;
  size_t lastWriteSize = 0;
  std::optional<uint16_t> selectedEntry;
};

}  // namespace nodes_test
