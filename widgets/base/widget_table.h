// The widget factory of the setup tree: which class shows each widget type, and the one table that says so. Each
// widget family adds its classes to the table in widget_table.cpp, one entry a class.
#pragma once

#include <span>

#include "gui/kit/ref.h"
#include "gui/tree/widget_needs.h"

// Makes a widget under `parent`, which holds it through its view; the result is borrowed.
using WidgetMaker = TreeWidget* (*)(CView& parent);

struct WidgetClassEntry {
  WidgetTypeId type = WidgetTypeId::None;
  WidgetMaker make = nullptr;
};

// The maker of a widget class: its view keeps it once this reference is dropped.
template <typename Widget>
TreeWidget* MakeWidget(CView& parent) {
  Ref<Widget> widget = MakeRef<Widget>(parent);
  return widget.Get();
}

// Every widget type that makes a widget. A type that is missing (1014, the plain view, ids of no class) makes none.
std::span<const WidgetClassEntry> WidgetClassTable();

class WidgetFactory final : public TreeWidgetFactory {
 public:
  // The widget of `type` under `parent`; null for a type that makes no widget.
  TreeWidget* CreateWidget(WidgetTypeId type, CView& parent) override;
};
