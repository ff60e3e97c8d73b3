// What the setup tree needs of the widget library, which lies above it: a factory that makes the widget of a widget
// type under a parent view, and what the tree tells each widget (its item, attributes, value bytes, data record,
// state and whether it can be edited). The widget library implements both.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "gui/tree/setup_tree_node.h"

// Where a widget reports what the user did with it; the widget events' unit (nodes/) defines it.
class WidgetEventSink;

class TreeWidget {
 public:
  // The widget's control, which its view holds: the tree names the widget only as long as that lives.
  virtual ViewController& Controller() = 0;
  // The widget's own view, and the view that its children's views go under.
  virtual CView* View() = 0;
  virtual CView* ContentView() = 0;

  virtual void SetItemId(GuiItem* item) = 0;
  virtual void ApplyAttributes(const NodeAttr& first) = 0;
  virtual void SetEventSink(WidgetEventSink* sink) = 0;
  virtual void SetValueFormat(ValueFormatKind kind) = 0;
  // The widget keeps its own copy of the bytes.
  virtual void SetValueText(std::span<const uint8_t> bytes) = 0;
  virtual void SetDataType(NodeDataType type) = 0;
  virtual void SetData(std::unique_ptr<NodeData> record) = 0;
  virtual void SetEditable(bool editable, GuiItem* item) = 0;
  virtual void SetState(ItemState state) = 0;
  // Shows the widget as the chosen one of several, such as the tab whose page is on the screen, or as one of the rest.
  virtual void ShowMarked(bool on) = 0;
  // Draws itself again from what it was told; a widget that can take the focus registers its views again.
  virtual void Refresh() = 0;

 protected:
  ~TreeWidget() = default;
};

class TreeWidgetFactory {
 public:
  // A new widget of `type` under `parent`, which holds it; null for a type that makes no widget.
  virtual TreeWidget* CreateWidget(WidgetTypeId type, CView& parent) = 0;

 protected:
  ~TreeWidgetFactory() = default;
};
