// Questions whose values change by themselves (a clock, a sensor, a driver's reading) and the pages' live readings
// are read again once their refresh interval has run down: each tick of the page timer counts every countdown of a
// page down by one, and a countdown that reaches zero reads its value again and starts over.
#pragma once

#include "gui/nodes/node_engine.h"
#include "gui/tree/setup_tree.h"
#include "gui/tree/setup_tree_node.h"

class TimedValueNeeds {
 public:
  // No page is sliding in and no drop-down list is open, so that a value may change under the user's eyes.
  virtual bool WidgetsIdle() = 0;
  // The pointer is being used, which pauses the readings of the fan page.
  virtual bool PointerInUse() = 0;
  // A value that the user just changed is refreshing its page.
  virtual bool ValueEventActive() = 0;
  virtual SetupTreeNode* AdvPageRoot() = 0;

 protected:
  ~TimedValueNeeds() = default;
};

class TimedValues {
 public:
  TimedValues(NodeEngine& engine, SetupTree& tree, TimedValueNeeds& needs)
      : engine_(engine), tree_(tree), needs_(needs) {}

  // One tick over the subtree: every countdown that runs out reads its value again and marks what shows it. True
  // when any value was read again or a reading is due on the screen.
  bool TreeRefreshTimedValues(SetupTreeNode& node);

 private:
  void Visit(SetupTreeNode& node, bool& changed);
  void Refresh(SetupTreeNode& node, GuiItem& item, bool& changed);

  NodeEngine& engine_;
  SetupTree& tree_;
  TimedValueNeeds& needs_;
};
