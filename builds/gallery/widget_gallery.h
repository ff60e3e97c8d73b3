// The widget gallery: one page that shows the widget library's widgets and containers in their states, for the
// machine tests and for whoever looks at the screenshots. Each widget is made and told of its item, attributes,
// value, data and state in the order the setup tree tells them, and what it reports is written to the debug log as
// "gallery: <item> <event>", so that a test can follow the keys and the pointer.
#pragma once

#include <deque>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "gui/nodes/style_table.h"
#include "gui/nodes/widget_events.h"
#include "gui/tree/widget_needs.h"
#include "gui/view/view.h"
#include "widgets/base/widget_table.h"

class GuiApplication;

// What a gallery widget is told beside its attributes.
struct GalleryTold {
  ValueFormatKind format = ValueFormatKind::None;
  std::vector<uint8_t> value;
  std::unique_ptr<NodeData> data;
  ItemState state = ItemState::Normal;
  bool editable = true;
};

class WidgetGallery final : public WidgetEventSink {
 public:
  // The gallery's two pages, which F2 swaps: the settings, buttons and readings of a form page, then the containers
  // and pictures.
  enum class Sheet : uint8_t { Forms, Containers };

  // Builds the first page under `pageHolder`; Escape on it ends `app`'s main loop.
  WidgetGallery(CView& pageHolder, GuiApplication& app);
  ~WidgetGallery();

  void OnWidgetEvent(GuiItem& item, const WidgetEvent& event) override;

  // The widget shown for the item of `name`; null when there is none.
  TreeWidget* Find(std::string_view name) const;

 private:
  class ScrollWatch;
  class RangeErrors;
  class SheetSwitch;
  struct Shown {
    std::string_view name;
    TreeWidget* widget = nullptr;
    std::unique_ptr<GuiItem> item;
    std::unique_ptr<NodeAttr> attributes;
  };

  // The widget of `type` under `parent`, told as the tree tells it; null (and a line in the log) for a type that
  // this build has no widget of.
  TreeWidget* Add(std::string_view name, WidgetTypeId type, CView& parent, std::unique_ptr<NodeAttr> attributes,
                  GalleryTold told = {});
  std::string_view NameOf(const GuiItem& item) const;

  // Takes the shown page down and builds `sheet` in its place.
  void Show(Sheet sheet);
  void BuildForms(CView& page);
  void BuildContainers(CView& page);
  void Heading(CView& page, std::string_view name, int32_t left, int32_t top, StringView text);
  void BuildTree(CView& page);
  void BuildReorder(CView& page);
  void BuildPictures(CView& page);
  void BuildSlidingPanel(CView& page);
  void BuildSettings(CView& page);
  void AddRow(CView& list, std::string_view name, StringView prompt, WidgetTypeId value, NodeStyleId valueStyle,
              GalleryTold told);
  void BuildButtons(CView& page);
  void BuildReadings(CView& page);
  void BuildFanChart(CView& page);
  void BuildProgress(CView& page);

  CView& pageHolder_;
  GuiApplication& app_;
  Sheet sheet_ = Sheet::Forms;
  std::unique_ptr<SheetSwitch> sheetSwitch_;
  WidgetFactory factory_;
  std::deque<Shown> shown_;
  WeakRef<CView> pageView_;
  std::unique_ptr<RangeErrors> rangeErrors_;
};
