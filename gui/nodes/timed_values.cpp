#include "gui/nodes/timed_values.h"

namespace {

// A question's refresh interval counts in fifths of the date's and time's ticks and in tenths of the others'.
constexpr uint8_t kClockIntervalDivisor = 5;
constexpr uint8_t kIntervalDivisor = 10;
// An action whose SUPPRESS_IF compares with this value is a driver's reading: its driver is asked for it anew.
constexpr int32_t kReadingAction = 11;
// The fan page, whose readings pause while the pointer is in use.
constexpr FormId kFanPageForm = 10013;

const Control* ControlOf(const GuiItem& item) {
  if (const Control* control = item.EngineControl()) return control;
  if (item.subKind == ItemSubKind::BoardInfoText)
    if (const OwnItemData* own = item.OwnData()) return own->control;
  return nullptr;
}

bool IsClock(const Control& control) { return control.type == ControlType::Date || control.type == ControlType::Time; }

bool IsDriverValue(const Control& control) {
  return control.type == ControlType::PopupSel || control.type == ControlType::Checkbox ||
         control.type == ControlType::String;
}

}  // namespace

bool TimedValues::TreeRefreshTimedValues(SetupTreeNode& node) {
  bool changed = false;
  Visit(node, changed);
  return changed;
}

void TimedValues::Visit(SetupTreeNode& node, bool& changed) {
  if (GuiItem* item = node.item.get(); item && item->refreshCountdown != 0 && --item->refreshCountdown == 0)
    Refresh(node, *item, changed);
  for (SetupTreeNode* child = node.firstChild.get(); child; child = child->nextSibling.get()) Visit(*child, changed);
}

void TimedValues::Refresh(SetupTreeNode& node, GuiItem& item, bool& changed) {
  const bool reading = item.subKind == ItemSubKind::BoardInfoText;
  const Control* control = ControlOf(item);
  if (!control && !reading) return;
  const uint8_t interval = control ? control->flags.refreshInterval : 0;

  // The countdown starts over, and an action that stands for a driver's reading asks for it.
  bool resent = false;
  if (reading) {
    item.refreshCountdown = item.refreshInterval;
  } else if (IsClock(*control)) {
    item.refreshCountdown = interval / kClockIntervalDivisor;
  } else if (control->type == ControlType::Action) {
    item.refreshCountdown = interval;
    if (IfrSuppressIfValue(control->condition, control->op) == kReadingAction) {
      if (control->flags.callback) (void)engine_.CallbackAction(*control);
      resent = true;
      // The rows that the reading feeds lie just before the action's row.
      if (node.parent && node.parent->previousSibling)
        for (SetupTreeNode* fed = node.parent->previousSibling->firstChild.get(); fed; fed = fed->nextSibling.get())
          fed->RaiseTo(NodeUpdateLevel::ValueText);
    }
    node.RaiseTo(NodeUpdateLevel::ValueText);
  } else {
    item.refreshCountdown = item.refreshInterval != 0 ? item.refreshInterval : interval / kIntervalDivisor;
  }

  const bool idle = needs_.WidgetsIdle();
  bool read = false;
  if (control && IsDriverValue(*control) && item.refreshInterval != 0) {
    if ((tree_.LastFormId() == kFanPageForm && needs_.PointerInUse()) || !idle) return;
    if (!control->flags.callback || control->type == ControlType::String) return;
    engine_.BackupValue(nullptr);
    (void)engine_.ValueUpdate(*control);
    read = true;
    resent = true;
  } else if (reading && item.refreshInterval != 0) {
    // A board reading is made by its page as its widget is refreshed; only one that can be seen is worth it.
    CView* view = node.View();
    if (idle && !needs_.ValueEventActive() && !needs_.PointerInUse() && view && view->IsOnScreen()) {
      node.RaiseTo(NodeUpdateLevel::ValueText);
      changed = true;
    }
    return;
  } else if (control) {
    read = Succeeded(engine_.ReloadValue(*control));
  }
  if (!read) return;

  changed = true;
  if (idle && resent && tree_.CurrentRoot() && tree_.CurrentRoot() == needs_.AdvPageRoot()) {
    if (node.parent) tree_.RefreshRow(*node.parent, /*withPrompt=*/true);
    if (node.dataType != NodeDataType::None && node.style == NodeStyleId::PopupValue)
      node.RaiseTo(NodeUpdateLevel::Content);
    for (SetupTreeNode* child = node.firstChild.get(); child; child = child->nextSibling.get())
      tree_.MarkPopupValues(*child);
  } else if (node.parent) {
    tree_.RefreshRow(*node.parent, resent);
  }
}
