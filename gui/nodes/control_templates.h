// Template controls: a control of the setup data that stands for a list (boot options, driver options, legacy
// groups, languages, disks, driver-health items, the handle list of engine variable 4). Its condition compares a
// question of the list's variable with 0xFFFF; each instance is a copy of the control whose compare value is the
// instance's number, shown as a row of its own. The copies live as long as the items of their rows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "forms/compiled_setup_data.h"
#include "gui/nodes/node_engine.h"
#include "gui/tree/setup_tree_node.h"

// What an instance of a submenu template shows and leads to in place of the template's own.
struct InstanceTexts {
  std::optional<HiiHandle> hii;
  std::optional<StringId> prompt;
  std::optional<StringId> help;
  std::optional<PageIndex> destination;
};

// The compare value of a template; other values number an instance.
inline constexpr uint16_t kTemplateCompareValue = 0xFFFF;

// The lists that a template's special record names by its action code.
namespace template_list {
inline constexpr uint32_t kBootOptions = 1;
inline constexpr uint32_t kHandleList = 3;
inline constexpr uint32_t kLanguages = 5;
inline constexpr uint32_t kLegacyGroups = 7;
inline constexpr uint32_t kDisks = 8;
inline constexpr uint32_t kOutsideFormSets = 14;
inline constexpr uint32_t kDriverHealthItems = 16;
inline constexpr uint32_t kDriverHealthControllers = 17;
inline constexpr uint32_t kDriverOptions = 18;
}  // namespace template_list

// The compare op of a control's list condition, where it lies within the control's condition bytes, and the
// variable and special record that it names.
struct TemplateCompare {
  size_t offset = 0;  // of the EQ_ID_VAL or EQ_ID_VAL_LIST op, from the control's condition op
  hii::IfrOp code = hii::IfrOp::EqIdVal;
  VariableIndex variable = 0;
  size_t record = 0;
};

// What the expansion asks of the engine beyond the nodes' values.
class TemplateEngine {
 public:
  virtual std::optional<TemplateCompare> CompareOf(const Control& control) = 0;
  virtual const SpecialRecord* Special(size_t record) = 0;
  // Tells the driver of a list that asks for it that its list is about to be shown.
  virtual void CallDriverFirst(const Control& control, const SpecialRecord& record) = 0;
  virtual void ReloadVariable(VariableIndex variable) = 0;
  // The variable's cached bytes; empty when it has none.
  virtual std::vector<uint8_t> VariableBytes(VariableIndex variable) = 0;
  virtual bool BootEntryDisabled(size_t index) = 0;
  // A new string in the package list, in every language; 0 when none could be added.
  virtual StringId NewString(HiiHandle hii, StringView text) = 0;
  // Fills the options of a one-of instance from the list that `code` names; which list an instance of the boot or
  // driver options takes is a matter of its own variable, not of the count that its condition tests.
  virtual void FillOptions(uint32_t code, Control& instance, uint16_t number) = 0;
  // The prompt of instance `number` of the list that `code` names (a boot option's name, a legacy group's title, a
  // disk, a driver-health item or controller); none when the list keeps the control's.
  virtual std::optional<String> InstancePrompt(uint32_t code, uint16_t number) = 0;
  // The subclass of the form set whose pages carry `hii`; none when no parsed page has it.
  virtual std::optional<uint16_t> FormSetSubclass(HiiHandle hii) = 0;
  // Hangs the top page of an outside form set under `parent`, the page whose list shows it.
  virtual void PlaceOutsidePage(PageIndex page, PageIndex parent) = 0;
  // The variable cache's mark of a changed value, which the expansion has taken into account.
  virtual void ClearChangedMark() = 0;

 protected:
  ~TemplateEngine() = default;
};

// Substitutes `number` for the first "%d" or "%u" of `pattern` (and "%%" by "%"); every other character, another
// '%' included, stands as it is.
String FormatInstancePrompt(StringView pattern, uint64_t number);

// A copy of a control's ops: from its condition op through the end of its question's scope, so that its options
// come along, and never past its package.
struct ControlOps {
  std::vector<uint8_t> bytes;
  size_t opAt = 0;  // where the question's op lies in them
};
std::optional<ControlOps> CopyControlOps(const Control& control);
// A copy of `control` whose condition and op point into `ops`, which it keeps.
std::shared_ptr<Control> ControlOnOps(const Control& control, ControlOps ops);

enum class TemplateMode { Rebind, Append };

class ControlTemplates {
 public:
  ControlTemplates(NodeEngine& engine, TemplateEngine& templates) : engine_(engine), templates_(templates) {}

  // The help panel, which hears of the pointer over each row that an expansion makes.
  void SetRowListener(RowListener* help) { help_ = help; }

  // Whether the control stands for a list.
  bool IsTemplate(const Control& control);

  // Append: appends a row per instance to `node`. Rebind: `node` is the first row of the template; its rows take
  // the new instances in order, and `node` ends at the row after the last one bound (null past the rows).
  void AddControlNodes(SetupTreeNode*& node, const Control& control, TemplateMode mode);

  // Brings the rows of the page's template controls up to date: each template's rows are replaced by rows of its
  // current instances at the same place (at the end when it had none). `retire` is told of each row before it is
  // freed. True when any template was rebuilt.
  template <typename Retire>
  bool SyncPageControls(SetupTreeNode& rows, const Page& page, Retire&& retire) {
    bool rebuilt = false;
    for (const ControlIndex index : page.controls) {
      if (index >= engine_.Setup().controls.size()) continue;
      const Control& control = engine_.Setup().controls[index];
      if (!IsTemplate(control)) continue;
      ReplaceRows(rows, control, retire);
      rebuilt = true;
    }
    return rebuilt;
  }

  // Whether `row` shows an instance of `control`.
  static bool IsInstanceRow(const SetupTreeNode& row, const Control& control);

  // The page under which the top forms of outside form sets go: the parent of the last outside page that a
  // template of outside form sets listed (the page of that template, for one that hung from the root); none before
  // one has.
  std::optional<PageIndex> DesignatedParentPage() const { return designatedParent_; }

 private:
  template <typename Retire>
  void ReplaceRows(SetupTreeNode& rows, const Control& control, Retire& retire) {
    SetupTreeNode* before = nullptr;
    bool found = false;
    for (SetupTreeNode* row = rows.firstChild.get(); row;) {
      SetupTreeNode* next = row->nextSibling.get();
      if (IsInstanceRow(*row, control)) {
        if (!found) before = row->previousSibling;
        found = true;
        retire(*row);
        TreeRemoveChild(rows, *row);
      }
      row = next;
    }
    SetupTreeNode fresh;
    SetupTreeNode* at = &fresh;
    AddControlNodes(at, control, TemplateMode::Append);
    InsertRows(rows, found ? before : LastChild(rows), fresh);
  }
  static SetupTreeNode* LastChild(SetupTreeNode& parent);
  // Moves the children of `from` into `parent`'s children after `after` (first when null).
  static void InsertRows(SetupTreeNode& parent, SetupTreeNode* after, SetupTreeNode& from);

  std::shared_ptr<Control> MakeInstance(const Control& control, const TemplateCompare& compare,
                                        const SpecialRecord& record, uint16_t index, uint16_t skipped);
  uint16_t InstanceCount(const TemplateCompare& compare);
  InstanceTexts InstanceText(const Control& control, uint32_t code, uint16_t number);
  InstanceTexts OutsideFormSetText(const Control& control, uint16_t number);

  NodeEngine& engine_;
  TemplateEngine& templates_;
  std::optional<PageIndex> designatedParent_;
  RowListener* help_ = nullptr;
};
