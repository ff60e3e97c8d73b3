// The setup engine behind the nodes' values, the widget events and the template rows: its conditions, variable
// cache, question accessors, strings, the runtime clock, the callbacks of the drivers that own the questions, and
// the boot lists that templates repeat.
#pragma once

#include "engine/setup_engine.h"
#include "gui/nodes/control_templates.h"
#include "gui/nodes/node_engine.h"

class EngineNodeLink final : public NodeEngine {
 public:
  explicit EngineNodeLink(SetupEngine& engine) : engine_(engine) {}

  const SetupData& Setup() override { return engine_.setupData(); }
  ControlState EvalCondition(const Control& control) override;
  uint16_t VarOffset(const Control& control) override;
  uint16_t ValueWidth(const Control& control) override;
  Status ReadValue(VariableIndex variable, uint32_t offset, MutableBytes out) override;
  Status WriteValue(VariableIndex variable, uint32_t offset, Bytes value) override;
  Status WriteValueRaw(VariableIndex variable, uint32_t offset, Bytes value) override;
  std::vector<uint8_t> VariableCopy(VariableIndex variable) override;
  std::optional<String> BootOptionDisplayName(uint16_t number) override;
  bool BootOptionListed(uint16_t number) override { return engine_.bootOptions().BootOptionListed(number); }
  Result<OptionList> Options(const Control& control) override;
  Result<String> GetString(HiiHandle hii, StringId id) override;
  Status GetTime(Time& now) override;
  Status SetTime(const Time& time) override;
  void BackupValue(const Control* control) override;
  Status ValueUpdate(const Control& control) override;
  Status ReloadValue(const Control& control) override;
  Status CallbackAction(const Control& control) override;
  bool AdoptCachedLanguage() override;
  Status RouteActionConfig(const Control& control) override;
  void SelectBootListEntry(uint16_t entry) override { engine_.bootMenu().Select(entry); }
  void DeleteOption(VariableIndex kind, uint16_t number) override;

 private:
  SetupEngine& engine_;
};

class EngineTemplateLink final : public TemplateEngine {
 public:
  explicit EngineTemplateLink(SetupEngine& engine) : engine_(engine) {}

  std::optional<TemplateCompare> CompareOf(const Control& control) override;
  const SpecialRecord* Special(size_t record) override;
  void CallDriverFirst(const Control& control, const SpecialRecord& record) override;
  void ReloadVariable(VariableIndex variable) override;
  std::vector<uint8_t> VariableBytes(VariableIndex variable) override;
  bool BootEntryDisabled(size_t index) override;
  StringId NewString(HiiHandle hii, StringView text) override;
  void FillOptions(uint32_t code, Control& instance, uint16_t number) override;
  std::optional<String> InstancePrompt(uint32_t code, uint16_t number) override;
  std::optional<uint16_t> FormSetSubclass(HiiHandle hii) override;
  void PlaceOutsidePage(PageIndex page, PageIndex parent) override;
  void ClearChangedMark() override { engine_.variableCache().ClearChangesPending(); }

 private:
  std::optional<String> LegacyGroupTitle(uint16_t group);
  std::optional<String> DiskPrompt(uint16_t disk);
  String EngineText(StringId id);

  SetupEngine& engine_;
};
