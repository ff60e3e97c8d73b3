#include "widgets/base/widget_table.h"

#include "widgets/editors/edit_box_widget.h"
#include "widgets/text/button_widget.h"
#include "widgets/text/listener_text_item_widget.h"
#include "widgets/text/text_widget.h"

// The widget classes, one include and one entry each, in type order.

namespace {

constexpr WidgetClassEntry kWidgetClasses[] = {
    // A table of no classes would not compile; this entry makes nothing.
    {WidgetTypeId::None, nullptr},
    {WidgetTypeId::Text, MakeWidget<CTextWidget>},
    {WidgetTypeId::Button, MakeWidget<CButtonWidget>},
    {WidgetTypeId::EditBox, MakeWidget<CEditBoxWidget>},
    {WidgetTypeId::ListenerTextItem, MakeWidget<CListenerTextItemWidget>},
};

}  // namespace

std::span<const WidgetClassEntry> WidgetClassTable() { return kWidgetClasses; }

TreeWidget* WidgetFactory::CreateWidget(WidgetTypeId type, CView& parent) {
  if (type == WidgetTypeId::None) return nullptr;
  for (const WidgetClassEntry& entry : kWidgetClasses)
    if (entry.type == type && entry.make) return entry.make(parent);
  return nullptr;
}
