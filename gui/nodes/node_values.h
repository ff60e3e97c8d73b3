// What a widget shows of a node, computed from the engine: the item's state (shown, greyed, hidden), its value
// bytes, and the data record that describes the value's limits or options. A widget never reads the engine; it
// gets its own copy of these.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "gui/needs/pages.h"
#include "gui/nodes/control_nodes.h"
#include "gui/nodes/control_templates.h"
#include "gui/nodes/node_engine.h"
#include "gui/nodes/style_table.h"
#include "gui/tree/setup_tree.h"
#include "gui/tree/setup_tree_node.h"
#include "gui/tree/tree_needs.h"

// Every data record that this unit makes: the tag says which, so that a widget reads the record it was told of.
struct NodeRecord : NodeData {
  explicit NodeRecord(NodeDataType type) : tag(type) {}
  const NodeDataType tag;
};

// The shortest and longest text of a string or password.
struct StringLimitsData final : NodeRecord {
  StringLimitsData() : NodeRecord(node_data::kStringLimits) {}
  static bool Holds(NodeDataType type) { return type == node_data::kStringLimits; }
  uint16_t minimum = 0;
  uint16_t maximum = 0;
};

// The options a widget offers, each with its text (none when the option has no string).
struct OptionListData final : NodeRecord {
  OptionListData() : NodeRecord(node_data::kOptionList) {}
  static bool Holds(NodeDataType type) { return type == node_data::kOptionList; }
  struct Option {
    String text;
    bool hasText = false;
  };
  std::vector<Option> options;
  String title;
};

// A numeric question's range. The tag tells width and sign; the limits hold the value's bytes.
struct RangeData final : NodeRecord {
  enum class Display : uint8_t { SignedDecimal = 0, UnsignedDecimal = 16, Hex = 32 };
  explicit RangeData(NodeDataType type) : NodeRecord(type) {}
  static bool Holds(NodeDataType type) { return type >= node_data::kSigned8 && type <= node_data::kUnsigned64; }
  uint64_t minimum = 0;
  uint64_t maximum = 0;
  uint64_t step = 0;
  Display display = Display::Hex;
};

// The record as `T`, from a record that this unit made; null when it is another kind.
template <typename T>
const T* NodeRecordAs(const NodeData* data) {
  if (!data) return nullptr;
  const auto* record = static_cast<const NodeRecord*>(data);
  return T::Holds(record->tag) ? static_cast<const T*>(record) : nullptr;
}

class WidgetEventSink;

// What the values need of the pages: the text of a board reading (a temperature, a voltage, a fan's speed), made
// by the page that shows it.
class NodeValueNeeds {
 public:
  // The reading's text by its text id and kind; none when the page has no such reading.
  virtual std::optional<String> BoardInfoText(uint16_t textId, uint8_t kind) = 0;

 protected:
  ~NodeValueNeeds() = default;
};

// What a board reading's item holds in its value: which reading, on which page.
struct BoardReadingKey {
  uint16_t textId = 0;
  FormId form = 0;
  uint8_t kind = 0;

  static BoardReadingKey Of(uint64_t value);
  // The item value that `Of` reads back.
  uint64_t Value() const;
};

// Serves the setup tree the values of engine items and of the page builders' own items, and keeps the rows of
// template controls in step with the engine.
class NodeValues final : public TreeNodeValues {
 public:
  NodeValues(NodeEngine& engine, WidgetEventSink* events) : engine_(engine), events_(events) {}

  std::unique_ptr<NodeData> BuildNodeData(SetupTreeNode& node) override;
  std::vector<uint8_t> BuildValueText(GuiItem& item) override;
  ItemState EvalState(GuiItem& item) override;
  void SyncPageControls(SetupTreeNode& pageNode, const Page& page) override;
  WidgetEventSink* EventSink() override { return events_; }
  // The events need the tree, which needs these values: the sink and the tree come once both exist.
  void SetEventSink(WidgetEventSink* events) { events_ = events; }
  void SetTree(SetupTree* tree) { tree_ = tree; }
  // The rows of template controls are kept in step with their instances by `templates`, styled at `scale`.
  void SetTemplates(ControlTemplates* templates, StyleScale scale) {
    templates_ = templates;
    scale_ = scale;
  }

  // The page builders' own values, which their text, date and number fields show; none until the pages exist.
  void SetPageValues(const PageOwnValues* values) { pageValues_ = values; }
  // The pages' board readings; none until the pages exist.
  void SetValueNeeds(NodeValueNeeds* needs) { needs_ = needs; }
  // The pages' path mode, which cuts the paths that path items show.
  void SetPathLimit(const PagePathLimit* limit) { pathLimit_ = limit; }

  // The titles of the engine pages from the top down to `page`, separated by backslashes; none for page 0. While
  // the path mode is on, a path is cut below its depth and begins with the title of the path's root form.
  std::optional<String> PagePathText(PageIndex page);

  // Set when the last sync of a page rebuilt a template's rows; the Advanced page's page switching reads and clears it.
  bool PageRebuilt() const { return pageRebuilt_; }
  void ClearPageRebuilt() { pageRebuilt_ = false; }
  // Whether the last control of the page synced last edits the boot or driver options to delete.
  bool OptionDeleteVar() const { return optionDeleteVar_; }

  // Reads the options of the item's one-of again; false when there are none.
  bool RebuildOptions(GuiItem& item, const Control& control);

 private:
  String Text(HiiHandle hii, StringId id);
  std::vector<uint8_t> OneOfValue(GuiItem& item, const Control& control);
  std::vector<uint8_t> QuestionBytes(const Control& control);
  std::vector<uint8_t> OwnValue(GuiItem& item);
  std::unique_ptr<NodeData> OwnRecord(SetupTreeNode& node);
  std::vector<uint8_t> PageValue(const GuiItem& item) const;
  std::vector<uint8_t> BoardReading(const GuiItem& item);
  std::unique_ptr<NodeData> PageRecord(const SetupTreeNode& node) const;

  NodeEngine& engine_;
  WidgetEventSink* events_;
  SetupTree* tree_ = nullptr;
  ControlTemplates* templates_ = nullptr;
  StyleScale scale_;
  std::optional<String> PathOf(PageIndex page, uint32_t& depth, uint32_t steps);
  const PageOwnValues* pageValues_ = nullptr;
  const PagePathLimit* pathLimit_ = nullptr;
  NodeValueNeeds* needs_ = nullptr;
  bool pageRebuilt_ = false;
  bool optionDeleteVar_ = false;
};

// UTF-16 text with its terminator, as the widgets take value text.
std::vector<uint8_t> TextBytes(StringView text);
// A list of identifiers as the widgets take it for a value: the tag of an option list (u32), a byte count and the
// identifiers (u16 each).
std::vector<uint8_t> ListRecordBytes(std::span<const uint16_t> ids);
