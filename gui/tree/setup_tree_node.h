// The setup tree's records. Every graphical page is a tree of `SetupTreeNode`s: a node says what is shown (its
// `GuiItem`: a part of an engine control, or an item of one of the program's own pages), how (widget type, value
// format, data type, style and attribute list) and which widget shows it now. The page builders make the nodes; the
// setup tree (setup_tree.h) turns them into widgets and keeps those in step with the engine.
//
// A node owns its children and its item. Its widget belongs to the widget's view: the node only names it, weakly, so
// that a page view that goes takes its widgets with it and the node reads none.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "forms/parser/ifr_accessors.h"
#include "gui/kit/ref.h"
#include "gui/nodes/node_attr.h"
#include "gui/view/view.h"

struct Control;
struct Page;
class TreeWidget;
struct GuiItem;

// What a widget shows: the widget classes that the tree's factory makes for each id.
enum class WidgetTypeId : uint32_t {
  None = 0,
  Text = 1001,
  Button = 1002,
  Switch = 1003,
  OptionList = 1004,
  StateImage = 1005,
  EditBox = 1006,
  PlainView = 1007,  // a bare view without widget, sized to the screen, held by its node
  DropDown = 1008,
  Gauge = 1009,
  Date = 1010,
  Time = 1011,
  ProgressBar = 1012,
  ListenerTextItem = 1013,
  Nothing = 1014,
  Clock = 1015,
  PointSeries = 1016,
  StateImageText = 1017,
  Shape = 1018,
  Image = 1019,
  Toggle = 1020,
  ImageButton = 1021,
  LabelledItem = 1022,
  PageContainer = 2001,
  VerticalList = 2002,
  HorizontalList = 2003,
  Group = 2004,
  SlidingPanel = 2005,
  Stack = 2006,
  HorizontalScroll = 2007,
  TreeNode = 2008,
  FanCurveChart = 2009,
  PopupPage = 2010,
  SetupPage = 2011,
};

// Page containers: their views carry the page's identity.
constexpr bool IsPageContainer(WidgetTypeId type) {
  return type == WidgetTypeId::PageContainer || type == WidgetTypeId::PopupPage || type == WidgetTypeId::SetupPage;
}

// How a node's value is formatted; 0 is a node without value text. The kinds are the nodes' business (nodes/).
enum class ValueFormatKind : uint32_t { None = 0 };
// Which data record a node hands its widget; 0 is none.
enum class NodeDataType : uint32_t { None = 0 };
// The key of a node's style in a style table. The styles that the tree itself looks for are named.
enum class NodeStyleId : uint32_t {
  None = 0,
  PageListOfRows = 0x1003,  // the rows of a page whose items carry form ids
  PopupValue = 0x1000A,
  EditValue = 0x10012,
};

// How far a node's widget is behind: a level, compared by value. Raising a node to at least a level sets it when it
// is lower; applying it clears it.
enum class NodeUpdateLevel : uint8_t {
  None = 0,
  State = 1,
  ValueText = 2,
  Content = 4,
  Rebuild = 8,
};

// A data record that a node's widget receives and then owns; the nodes' unit derives its records from it.
class NodeData {
 public:
  virtual ~NodeData() = default;
};

enum class GuiItemKind : uint32_t {
  Engine = 0x1000,         // a part of an engine control
  Own = 0x1001,            // an item of a page builder
  OwnTwoStrings = 0x1002,  // an item of a page builder with two string ids
};

// What part of an engine control an item is, or which own item. Own sub-kinds are the page builders'.
enum class ItemSubKind : uint32_t {
  None = 0,
  Prompt = 0x10000,
  Help = 0x10001,
  Value = 0x10002,
  BoardInfoText = 0x10005,  // a live reading that a page shows in a control's row
  PageGroup = 0x10010,
  Page = 0x10011,
  ControlRow = 0x10012,
  // Own items that are never editable, whatever their widget.
  OwnFixedText = 0x10017,
  OwnFixedValue = 0x10026,
  PromptAsValue = 0x40001,
};

enum class ItemState : uint8_t { Normal = 0, Disabled = 1, Hidden = 2 };

// Called with the item and its value, or 0 where a callback takes none.
using ItemCallback = void (*)(GuiItem& item, uint64_t value);

// The common shape of own item data: a small value (a string id, a one-byte value, or for a board reading its text
// id, form id and kind) and three callbacks, any of which may be null.
struct OwnItemData {
  uint64_t value = 0;
  ItemCallback handler = nullptr;
  ItemCallback onValue = nullptr;
  ItemCallback onEvent = nullptr;
  // For an own item bound to an engine control, and for a board reading: the control.
  const Control* control = nullptr;

  // The first u16 of the value: a string id, a form id or a small value.
  uint16_t FirstWord() const { return static_cast<uint16_t>(value); }
};

// An item that leads to a page along a path.
struct OwnPathData {
  OwnItemData common;
  uint64_t builder = 0;
  const Page* page = nullptr;
  uint16_t pageIndex = 0;
};

// An item that names a page by its form and form set.
struct OwnPageKey {
  uint64_t formId = 0;
  Guid formSet{};
  ItemCallback onEvent = nullptr;
};

// An item that offers a list of texts; a value of `kListRefresh` asks the builder to bring the list up to date.
struct OwnListData {
  static constexpr uint64_t kListRefresh = ~uint64_t{0};
  std::vector<const char16_t*> options;
  uint16_t current = 0;
  ItemCallback onValue = nullptr;
};

// An item that offers a choice among strings, by id or literal.
struct OwnChoiceData {
  StringId title = 0;
  std::vector<StringId> strings;
  const char16_t* literalTitle = nullptr;
  std::vector<const char16_t*> literalStrings;
  uint16_t selection = 0;
  ItemCallback onSelect = nullptr;
};

struct OwnStringPair {
  StringId first = 0;
  StringId second = 0;
};

// What an item's data names. None of these is owned by the item: controls and pages belong to the setup data, own
// records to their page builders.
using GuiItemData = std::variant<std::monostate, const Control*, const Page*, OwnItemData*, OwnPathData*, OwnPageKey*,
                                 OwnListData*, OwnChoiceData*, OwnStringPair*>;

// Told when the pointer enters a control's row or leaves it: the help panel shows the control's help.
class RowListener {
 public:
  virtual void OnRow(GuiItem& item, bool leaving) = 0;

 protected:
  ~RowListener() = default;
};

// One label of one part of what a page shows.
struct GuiItem {
  GuiItemKind kind = GuiItemKind::Engine;
  ItemSubKind subKind = ItemSubKind::None;
  // For an engine one-of value: the options it offered when its value was last read.
  std::optional<OptionList> optionList;
  GuiItemData data;
  // For the rows of a template control: the instance that `data` names, kept alive by the items that show it.
  std::shared_ptr<const Control> instance;
  ItemState state = ItemState::Normal;
  // The last value bytes given to the widget.
  std::vector<uint8_t> valueText;
  uint8_t refreshCountdown = 0;  // seconds until the value is read again
  uint8_t refreshInterval = 0;   // seconds between readings; 0: the control's
  RowListener* rowListener = nullptr;
  // For the page nodes of the Advanced page: the engine page and its form id (also the key of the top bar's items).
  uint16_t pageIndex = 0;
  uint16_t formId = 0;

  // The engine control that the item shows a part of; null for other items.
  const Control* EngineControl() const;
  // The builder's common record; null for items with another shape.
  OwnItemData* OwnData() const;
};

struct SetupTreeNode {
  SetupTreeNode() = default;
  SetupTreeNode(const SetupTreeNode&) = delete;
  SetupTreeNode& operator=(const SetupTreeNode&) = delete;
  ~SetupTreeNode();

  std::unique_ptr<GuiItem> item;  // null: the node shows no item
  ValueFormatKind valueFormat = ValueFormatKind::None;
  NodeDataType dataType = NodeDataType::None;
  WidgetTypeId widgetType = WidgetTypeId::None;
  std::unique_ptr<NodeAttr> attributes;  // the first of the node's attributes, from a style table
  NodeUpdateLevel updateLevel = NodeUpdateLevel::None;
  bool reportEdits = false;  // the widget reports its events to the tree
  NodeStyleId style = NodeStyleId::None;
  uint32_t objectId = 0;  // the layout table's object id; 0 for nodes of engine controls
  // For a page container: the identity that its view carries, so that the page is found among the shown ones. 0 until
  // the tree gives it one.
  uint32_t pageIdentity = 0;

  // ---- The tree. A node owns its children, which are kept as a doubly linked list.
  SetupTreeNode* parent = nullptr;
  std::unique_ptr<SetupTreeNode> firstChild;
  std::unique_ptr<SetupTreeNode> nextSibling;
  SetupTreeNode* previousSibling = nullptr;

  // Raises the update level to at least `level`.
  void RaiseTo(NodeUpdateLevel level) {
    if (updateLevel < level) updateLevel = level;
  }

  // ---- The widget. Null once its view has gone.
  TreeWidget* Widget() const { return widgetHold_.Get() ? widget_ : nullptr; }
  void SetWidget(TreeWidget* widget);
  // For a plain-view node: the view that the node holds.
  CView* PlainView() const { return plainView_.Get(); }
  void SetPlainView(Ref<CView> view) { plainView_ = std::move(view); }
  // The view that shows the node: the plain view, or the widget's own view.
  CView* View() const;
  // The node has something on the screen: a plain view, or a widget.
  bool HasWidget() const { return View() != nullptr || Widget() != nullptr; }
  void ForgetWidget();

 private:
  TreeWidget* widget_ = nullptr;
  WeakRef<ViewController> widgetHold_;
  Ref<CView> plainView_;
};

// Appends `node` after the parent's last child and sets its parent. Returns it.
SetupTreeNode& TreeAppendChild(SetupTreeNode& parent, std::unique_ptr<SetupTreeNode> node);
// Unlinks `node` from the parent's children and hands it back; its parent and sibling links read null afterwards.
// Null when `node` is not a child of `parent`.
std::unique_ptr<SetupTreeNode> TreeRemoveChild(SetupTreeNode& parent, SetupTreeNode& node);
// Depth-first, the node itself first: the first node that shows `item`; null when none, and for a null item.
SetupTreeNode* TreeFindByItem(const GuiItem* item, SetupTreeNode* node);
// Depth-first over the descendants, not the node itself, each child before its own children: the first of `style`.
SetupTreeNode* TreeFindByStyle(SetupTreeNode* node, NodeStyleId style);
// Calls `visit` for `node` and every descendant, parents before children.
template <typename Visit>
void TreeForEach(SetupTreeNode& node, Visit&& visit) {
  visit(node);
  for (SetupTreeNode* child = node.firstChild.get(); child; child = child->nextSibling.get())
    TreeForEach(*child, visit);
}
