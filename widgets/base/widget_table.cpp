/*
 * Maps widget type ids to the functions that build them, so that code which makes widgets needs an
 * id and a parent view but no concrete class. One constant table serves both outlets:
 * WidgetClassTable exposes it for reading and CreateWidget searches it. A creation runs from the
 * id to the matching entry, through its MakeWidget instance to the class's constructor, and comes
 * back as a borrowed pointer that the new widget's view keeps alive.
 */
#include "widgets/base/widget_table.h"

#include "widgets/charts/clock_widget.h"
#include "widgets/charts/fan_curve_chart.h"
#include "widgets/charts/gauge_widget.h"
#include "widgets/charts/point_series_widget.h"
#include "widgets/containers/group_container.h"
#include "widgets/containers/horizontal_list_container.h"
#include "widgets/containers/orba_setup_page_container.h"
#include "widgets/containers/page_container.h"
#include "widgets/containers/popup_page_container.h"
#include "widgets/containers/reorder_stack_container.h"
#include "widgets/containers/reorder_strip_container.h"
#include "widgets/containers/sliding_panel_container.h"
#include "widgets/containers/tree_node_container.h"
#include "widgets/containers/vertical_list_container.h"
#include "widgets/editors/date_widget.h"
#include "widgets/editors/drop_down_widget.h"
#include "widgets/editors/edit_box_widget.h"
#include "widgets/editors/option_list_widget.h"
#include "widgets/editors/time_widget.h"
#include "widgets/images/image_button_widget.h"
#include "widgets/images/image_widget.h"
#include "widgets/images/progress_bar_widget.h"
#include "widgets/images/shape_widget.h"
#include "widgets/images/state_image_text_widget.h"
#include "widgets/images/state_image_widget.h"
#include "widgets/text/button_widget.h"
#include "widgets/text/labelled_item_widget.h"
#include "widgets/text/listener_text_item_widget.h"
#include "widgets/text/switch_widget.h"
#include "widgets/text/text_widget.h"
#include "widgets/text/toggle_widget.h"

// The widget classes, one include and one entry each, in type order.

namespace {

// A new class needs its header above, a constructor that MakeRef can call with just the parent
// view, and a conversion to TreeWidget*. Keep each type to one entry: the search stops at the
// first match with a maker, so a second one would not be reached. Entries with and without & mean
// the same, since a function name turns into its address by itself.
constexpr WidgetClassEntry kWidgetClasses[] = {
    // A table of no classes would not compile; this entry makes nothing.
    {WidgetTypeId::None, nullptr},
    {WidgetTypeId::StateImage, &MakeWidget<CStateImageWidget>},
    {WidgetTypeId::ProgressBar, &MakeWidget<CProgressBarWidget>},
    {WidgetTypeId::StateImageText, &MakeWidget<CStateImageTextWidget>},
    {WidgetTypeId::Shape, &MakeWidget<CShapeWidget>},
    {WidgetTypeId::Image, &MakeWidget<CImageWidget>},
    {WidgetTypeId::ImageButton, &MakeWidget<CImageButtonWidget>},
    {WidgetTypeId::SlidingPanel, &MakeWidget<CSlidingPanelContainer>},
    {WidgetTypeId::Stack, &MakeWidget<CStackContainer>},
    {WidgetTypeId::HorizontalScroll, &MakeWidget<CHorizontalScrollContainer>},
    {WidgetTypeId::TreeNode, &MakeWidget<CTreeNodeContainer>},
    {WidgetTypeId::PageContainer, MakeWidget<CPageContainer>},
    {WidgetTypeId::VerticalList, MakeWidget<CVerticalListContainer>},
    {WidgetTypeId::HorizontalList, MakeWidget<CHorizontalListContainer>},
    {WidgetTypeId::Group, MakeWidget<CGroupContainer>},
    {WidgetTypeId::PopupPage, MakeWidget<CPopupPageContainer>},
    {WidgetTypeId::SetupPage, MakeWidget<COrbaSetupPageContainer>},
    {WidgetTypeId::Text, MakeWidget<CTextWidget>},
    {WidgetTypeId::Button, MakeWidget<CButtonWidget>},
    {WidgetTypeId::Switch, MakeWidget<CSwitchWidget>},
    {WidgetTypeId::ListenerTextItem, MakeWidget<CListenerTextItemWidget>},
    {WidgetTypeId::Toggle, MakeWidget<CToggleWidget>},
    {WidgetTypeId::LabelledItem, MakeWidget<CLabelledItemWidget>},
    {WidgetTypeId::Gauge, MakeWidget<CGaugeWidget>},
    {WidgetTypeId::Clock, MakeWidget<CClockWidget>},
    {WidgetTypeId::PointSeries, MakeWidget<CPointSeriesWidget>},
    {WidgetTypeId::FanCurveChart, MakeWidget<CFanCurveChart>},
    {WidgetTypeId::OptionList, MakeWidget<COptionListWidget>},
    {WidgetTypeId::EditBox, MakeWidget<CEditBoxWidget>},
    {WidgetTypeId::DropDown, MakeWidget<CDropDownWidget>},
    {WidgetTypeId::Date, MakeWidget<CDateWidget>},
    {WidgetTypeId::Time, MakeWidget<CTimeWidget>},
};

}  // namespace

// The span points at constant static storage, so it stays valid for the whole run. It includes the
// None entry, whose maker is null: test make before calling it.
std::span<const WidgetClassEntry> WidgetClassTable() { return kWidgetClasses; }

TreeWidget* WidgetFactory::CreateWidget(WidgetTypeId type, CView& parent) {
  if (type == WidgetTypeId::None) return nullptr;
  for (const WidgetClassEntry& entry : kWidgetClasses)
    if (entry.type == type && entry.make) return entry.make(parent);
  // An id without an entry ends up here, so callers must be ready for null.
  return nullptr;
}
