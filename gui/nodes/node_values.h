// What a widget shows of a node, computed from the engine: the item's state (shown, greyed, hidden), its value
// bytes, and the data record that describes the value's limits or options. A widget never reads the engine; it
// gets its own copy of these.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/nodes/control_nodes.h"
#include "gui/nodes/node_engine.h"
#include "gui/tree/setup_tree_node.h"
#include "gui/tree/tree_needs.h"

// The shortest and longest text of a string or password.
struct StringLimitsData final : NodeData {
  uint16_t minimum = 0;
  uint16_t maximum = 0;
};

// The options a widget offers, each with its text (empty when the option has none).
struct OptionListData final : NodeData {
  struct Option {
    String text;
    bool hasText = false;
  };
  std::vector<Option> options;
  String title;
};

// A numeric question's range. `type` tells width and sign; the limits are held as 64-bit bytes of that width.
struct RangeData final : NodeData {
  enum class Display : uint8_t { SignedDecimal = 0, UnsignedDecimal = 16, Hex = 32 };
  NodeDataType type = NodeDataType::None;
  uint64_t minimum = 0;
  uint64_t maximum = 0;
  uint64_t step = 0;
  Display display = Display::Hex;
};

class WidgetEventSink;

// Serves the setup tree the values of engine items. Own items of the page builders show no value here yet.
class NodeValues final : public TreeNodeValues {
 public:
  NodeValues(NodeEngine& engine, WidgetEventSink* events) : engine_(engine), events_(events) {}

  std::unique_ptr<NodeData> BuildNodeData(SetupTreeNode& node) override;
  std::vector<uint8_t> BuildValueText(GuiItem& item) override;
  ItemState EvalState(GuiItem& item) override;
  void SyncPageControls(SetupTreeNode& pageNode, const Page& page) override;
  WidgetEventSink* EventSink() override { return events_; }

  // Reads the options of the item's one-of again; false when there are none.
  bool RebuildOptions(GuiItem& item, const Control& control);

 private:
  String Text(HiiHandle hii, StringId id);
  std::vector<uint8_t> OneOfValue(GuiItem& item, const Control& control);
  std::vector<uint8_t> QuestionBytes(const Control& control);

  NodeEngine& engine_;
  WidgetEventSink* events_;
};

// UTF-16 text with its terminator, as the widgets take value text.
std::vector<uint8_t> TextBytes(StringView text);
