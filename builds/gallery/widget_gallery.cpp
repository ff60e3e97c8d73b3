#include "builds/gallery/widget_gallery.h"

#include <algorithm>
#include <array>
#include <optional>

#include "gui/app/application.h"
#include "gui/nodes/control_nodes.h"
#include "gui/nodes/default_styles.h"
#include "gui/nodes/node_values.h"
#include "gui/text/font_table.h"
#include "protocols/image_source.h"
#include "uefi/debug.h"
#include "widgets/base/widget.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/charts/chart_attributes.h"
#include "widgets/charts/fan_curve_chart.h"
#include "widgets/charts/gauge_widget.h"
#include "widgets/charts/point_series_widget.h"
#include "widgets/containers/page_container.h"
#include "widgets/containers/reorder_strip_container.h"
#include "widgets/containers/tree_node_container.h"
#include "widgets/editors/editor_needs.h"
#include "widgets/text/toggle_widget.h"

namespace {

// The gallery's palette: the setup's dark ground, its white text, the accent and the greyed text.
constexpr uint32_t kGround = 0xFF15181C;
constexpr uint32_t kPanel = 0xFF1F2328;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kAccent = 0xFF1CECFE;
constexpr uint32_t kGreyed = 0xFF8C8C8B;
constexpr uint32_t kOutline = 0xFF5C6066;
constexpr uint32_t kHeading = 0xFFA7A7A7;
constexpr uint32_t kListTextFocused = 0xFF101214;
constexpr uint32_t kOn = 1;
constexpr uint32_t kGreyedAlpha = 90;

// The settings list takes the left of the screen; the control rows of the default styles are narrowed to it.
constexpr StyleScale kRowScale{.x = 0.6, .y = 1.0};
constexpr int32_t kMargin = 30;
constexpr int32_t kTitleTop = 20;
constexpr int32_t kListTop = 70;
constexpr int32_t kListWidth = 500;
constexpr int32_t kListHeight = 660;
constexpr int32_t kRightColumn = 560;

// An attribute list written as it reads.
class AttrList {
 public:
  AttrList() = default;
  explicit AttrList(std::unique_ptr<NodeAttr> first) : list_(std::move(first)) {}
  AttrList& Set(int32_t id, uint32_t value) {
    const uint8_t bytes[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                             static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    NodeAttrAppend(list_, id, bytes);
    return *this;
  }
  AttrList& Set16(int32_t id, uint16_t value) {
    const uint8_t bytes[] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    NodeAttrAppend(list_, id, bytes);
    return *this;
  }
  AttrList& Flag(int32_t id) {
    const uint8_t on = 1;
    NodeAttrAppend(list_, id, std::span(&on, 1));
    return *this;
  }
  AttrList& Bytes(int32_t id, std::span<const uint8_t> bytes) {
    NodeAttrAppend(list_, id, bytes);
    return *this;
  }
  AttrList& Font(const Guid& font, uint32_t size) {
    // A GUID lies in memory in its byte order of the attribute records.
    NodeAttrAppend(list_, WidgetAttrFont, {reinterpret_cast<const uint8_t*>(&font), sizeof(font)});
    return Set(WidgetAttrFontSize, size);
  }
  // A picture of the setup's image set: the set under `source`, the image's id under `id`.
  AttrList& Picture(int32_t source, int32_t id, uint16_t image) {
    NodeAttrAppend(list_, source, {reinterpret_cast<const uint8_t*>(&kSetupImageSetGuid), sizeof(kSetupImageSetGuid)});
    return Set16(id, image);
  }
  AttrList& Place(int32_t left, int32_t top, int32_t width, int32_t height) {
    return Set(WidgetAttrLeft, static_cast<uint32_t>(left))
        .Set(WidgetAttrTop, static_cast<uint32_t>(top))
        .Set(WidgetAttrWidth, static_cast<uint32_t>(width))
        .Set(WidgetAttrHeight, static_cast<uint32_t>(height));
  }
  std::unique_ptr<NodeAttr> Take() { return std::move(list_); }

 private:
  std::unique_ptr<NodeAttr> list_;
};

AttrList FromStyle(NodeStyleId style, StyleScale scale = kRowScale) {
  return AttrList(NodeAttrsFromStyle(StyleFindRun(DefaultStyleTable(), style), scale));
}

// A caption or a title: white text on one line.
AttrList Caption(int32_t left, int32_t top, int32_t width, uint32_t size) {
  return std::move(AttrList()
                       .Place(left, top, width, static_cast<int32_t>(size) * 2)
                       .Font(kGuiFontText, size)
                       .Set(WidgetAttrTextColor, kWhite)
                       .Set(WidgetAttrTextColorSelected, kGreyed));
}

// A container's ground: the panel colour over the page's.
AttrList Panel(int32_t left, int32_t top, int32_t width, int32_t height) {
  return std::move(AttrList().Place(left, top, width, height).Set(WidgetAttrBackColor, kPanel));
}

// The containers' parameters that the gallery sets: the axis of a strip or panel, the gaps between a stack's tiles,
// and a list's start offset and spacing.
constexpr int32_t kParamOrientation = WidgetAttrContainerParam;
constexpr int32_t kParamGapX = WidgetAttrContainerParam + 4;
constexpr int32_t kParamGapY = WidgetAttrContainerParam + 5;
constexpr int32_t kParamStartOffset = WidgetAttrContainerParam + 6;
constexpr int32_t kParamSpacing = WidgetAttrContainerParam + 7;
constexpr uint32_t kStripAlong = 1;  // a horizontal strip
constexpr uint32_t kPanelDown = 0;   // a panel whose buttons stack downwards
constexpr uint32_t kTileGap = 6;
constexpr uint32_t kEntrySpacing = 8;
constexpr uint32_t kPanelSpacing = 10;

// A button of the gallery: an outlined field whose outline and text turn to the accent.
AttrList Button(int32_t left, int32_t top, int32_t width) {
  constexpr int32_t kButtonHeight = 32;
  AttrList attrs;
  attrs.Place(left, top, width, kButtonHeight)
      .Font(kGuiFontText, 14)
      .Set(WidgetAttrTextColor, kWhite)
      .Set(WidgetAttrTextColorFocused, kAccent)
      .Set(WidgetAttrTextColorHover, kAccent)
      .Set(WidgetAttrTextColorHoverFocused, kAccent)
      .Set(WidgetAttrTextColorSelected, kGreyed)
      .Set(WidgetAttrHAlign, 1)
      .Set(WidgetAttrDrawFrame, kOn)
      .Set(WidgetAttrDrawFill, kOn);
  const uint32_t frames[] = {kOutline, kAccent, kOutline, kAccent, kAccent};
  const uint32_t fills[] = {0x26FFFFFF, 0x33FFFFFF, 0x0CFFFFFF, 0x33FFFFFF, 0x33FFFFFF};
  for (int32_t look = 0; look < 5; ++look) {
    attrs.Set(WidgetAttrStateColors + look, frames[look]);
    attrs.Set(WidgetAttrStateFillColors + look, fills[look]);
  }
  return attrs;
}

std::vector<uint8_t> Text(StringView text) { return TextBytes(text); }

constexpr uint64_t kSignedByteMinimum = 0x80;  // -128 in the byte's bits
constexpr uint64_t kSignedByteMaximum = 0x7F;

std::unique_ptr<NodeData> Range(NodeDataType type, uint64_t minimum, uint64_t maximum, RangeData::Display display) {
  auto range = std::make_unique<RangeData>(type);
  range->minimum = minimum;
  range->maximum = maximum;
  range->step = 1;
  range->display = display;
  return range;
}

// The three fan profiles, for a list on its own.
std::unique_ptr<NodeData> FanProfiles() {
  static constexpr const char16_t* kProfiles[] = {u"Silent", u"Balanced", u"Performance", u"Full speed"};
  auto list = std::make_unique<OptionListData>();
  for (const char16_t* profile : kProfiles) list->options.push_back({.text = String(profile), .hasText = true});
  list->title = u"Fan profile";
  return list;
}

std::unique_ptr<NodeData> Lengths() { return std::make_unique<StringLimitsData>(); }

// Fifteen options: more than the list shows at once.
std::unique_ptr<NodeData> BootDevices() {
  static constexpr const char16_t* kDevices[] = {u"NVMe SSD",  u"SATA 1 disk", u"SATA 2 DVD", u"SATA 3",   u"SATA 4",
                                                 u"USB stick", u"USB card",    u"USB floppy", u"PXE IPv4", u"PXE IPv6",
                                                 u"HTTP boot", u"UEFI shell",  u"Recovery",   u"Windows",  u"Linux"};
  auto list = std::make_unique<OptionListData>();
  for (const char16_t* device : kDevices) list->options.push_back({.text = String(device), .hasText = true});
  list->title = u"First boot device";
  return list;
}

// Containers, plain texts and lines are never edited: the focus goes past them to the widgets inside, as on a form's
// page.
bool Editable(WidgetTypeId type, bool told) {
  switch (type) {
    case WidgetTypeId::PageContainer:
    case WidgetTypeId::VerticalList:
    case WidgetTypeId::HorizontalList:
    case WidgetTypeId::Group:
    case WidgetTypeId::Stack:
    case WidgetTypeId::HorizontalScroll:
    case WidgetTypeId::SlidingPanel:
    case WidgetTypeId::Shape:
    case WidgetTypeId::Text: return false;
    default: return told;
  }
}

}  // namespace

// The editors' refusal of an entry out of range. The setup shows it in its confirm dialog, which lives on the setup
// tree; the gallery, which has none, says it in the log with the dialog's words.
class WidgetGallery::RangeErrors final : public EditorNeeds {
 public:
  explicit RangeErrors(const WidgetGallery& gallery) : gallery_(gallery) {}
  void ShowRangeError(GuiItem* item) override {
    const std::string name(item ? gallery_.NameOf(*item) : "?");
    DebugPrint("gallery: %a ERROR Invalid Input Range", name.c_str());
  }
  GopOverlay* EnableOverlay() override { return nullptr; }
  GopOverlay* Overlay() override { return nullptr; }

 private:
  const WidgetGallery& gallery_;
};

// Swaps the sheets between two turns of the loop, never from inside the handler of a widget that the swap destroys.
class WidgetGallery::SheetSwitch final : public PeriodicTimer {
 public:
  static constexpr uint32_t kPeriodMs = 20;
  explicit SheetSwitch(WidgetGallery& gallery) : gallery_(gallery) {}
  void Ask(Sheet sheet) { asked_ = sheet; }
  void OnTick() override {
    if (!asked_) return;
    const Sheet sheet = *asked_;
    asked_.reset();
    gallery_.Show(sheet);
  }

 private:
  WidgetGallery& gallery_;
  std::optional<Sheet> asked_;
};

WidgetGallery::WidgetGallery(CView& pageHolder, GuiApplication& app)
    : pageHolder_(pageHolder),
      app_(app),
      sheetSwitch_(std::make_unique<SheetSwitch>(*this)),
      rangeErrors_(std::make_unique<RangeErrors>(*this)) {
  EditorNeedsInstall(rangeErrors_.get());
  app_.AddPeriodicTimer(*sheetSwitch_, SheetSwitch::kPeriodMs);
  Show(Sheet::Forms);
}

WidgetGallery::~WidgetGallery() {
  app_.ForgetPeriodicTimer(*sheetSwitch_);
  EditorNeedsInstall(nullptr);
  if (CView* page = pageView_.Get())
    if (CView* parent = page->GetParent()) parent->RemoveChild(*page);
}

void WidgetGallery::Show(Sheet sheet) {
  if (CView* page = pageView_.Get())
    if (CView* parent = page->GetParent()) parent->RemoveChild(*page);
  shown_.clear();
  sheet_ = sheet;
  TreeWidget* page =
      Add("page", WidgetTypeId::PageContainer, pageHolder_,
          AttrList()
              .Place(0, 0, static_cast<int32_t>(pageHolder_.GetWidth()), static_cast<int32_t>(pageHolder_.GetHeight()))
              .Set(WidgetAttrBackColor, kGround)
              .Take());
  if (!page) return;
  pageView_ = page->View();
  CView& content = *page->ContentView();
  const bool forms = sheet == Sheet::Forms;
  Add("title", WidgetTypeId::Text, content, Caption(kMargin, kTitleTop, 600, 22).Take(),
      {.format = value_format::kText,
       .value = Text(forms ? u"Widget gallery: forms" : u"Widget gallery: containers and pictures")});
  Add("hint", WidgetTypeId::Text, content, Caption(kRightColumn + 240, kTitleTop + 6, 200, 14).Take(),
      {.format = value_format::kText, .value = Text(u"F2: the other page")});
  if (forms)
    BuildForms(content);
  else
    BuildContainers(content);
  app_.FocusFirst();
  DebugPrint("gallery: ready %a", forms ? "forms" : "containers");
}

void WidgetGallery::BuildForms(CView& content) {
  BuildSettings(content);
  BuildButtons(content);
  BuildReadings(content);
  BuildFanChart(content);
  BuildProgress(content);
}

TreeWidget* WidgetGallery::Add(std::string_view name, WidgetTypeId type, CView& parent,
                               std::unique_ptr<NodeAttr> attributes, GalleryTold told) {
  Shown& shown = shown_.emplace_back();
  shown.name = name;
  shown.item = std::make_unique<GuiItem>();
  shown.item->kind = GuiItemKind::Own;
  shown.item->state = told.state;
  shown.attributes = std::move(attributes);
  TreeWidget* widget = factory_.CreateWidget(type, parent);
  if (!widget) {
    DebugPrint("gallery: no widget of type %u for %a", static_cast<uint32_t>(type), std::string(name).c_str());
    return nullptr;
  }
  shown.widget = widget;
  widget->SetItemId(shown.item.get());
  if (shown.attributes) widget->ApplyAttributes(*shown.attributes);
  widget->SetEventSink(this);
  if (told.data) {
    // Every record of the gallery is one of the nodes' records, which carry their type.
    widget->SetDataType(static_cast<const NodeRecord&>(*told.data).tag);
    widget->SetData(std::move(told.data));
  }
  widget->SetValueFormat(told.format);
  widget->SetValueText(told.value);
  widget->SetEditable(Editable(type, told.editable), shown.item.get());
  widget->SetState(told.state);
  widget->Refresh();
  // Every widget of the factory is a widget base; the gallery shows each in its look from the start.
  static_cast<CWidgetBase*>(widget)->ApplyStateLook();
  return widget;
}

TreeWidget* WidgetGallery::Find(std::string_view name) const {
  for (const Shown& shown : shown_)
    if (shown.name == name) return shown.widget;
  return nullptr;
}

std::string_view WidgetGallery::NameOf(const GuiItem& item) const {
  for (const Shown& shown : shown_)
    if (shown.item.get() == &item) return shown.name;
  return "?";
}

void WidgetGallery::OnWidgetEvent(GuiItem& item, const WidgetEvent& event) {
  const std::string name(NameOf(item));
  if (const auto* key = std::get_if<KeyTyped>(&event.value)) {
    DebugPrint("gallery: %a key %u/%u", name.c_str(), static_cast<uint32_t>(key->scan), key->character);
    if (key->scan == ScanCode::Escape) app_.Quit();
    if (key->scan == ScanCode::F2) sheetSwitch_->Ask(sheet_ == Sheet::Forms ? Sheet::Containers : Sheet::Forms);
    return;
  }
  if (const auto* edited = std::get_if<ValueEdited>(&event.value)) {
    uint64_t value = 0;
    for (size_t i = 0; i < edited->bytes.size() && i < sizeof(value); ++i)
      value |= uint64_t{edited->bytes[i]} << (8 * i);
    DebugPrint("gallery: %a event %u value 0x%X", name.c_str(), Raw(event.code), value);
    return;
  }
  if (const auto* tick = std::get_if<TickValue>(&event.value)) {
    DebugPrint("gallery: %a event %u tick %u", name.c_str(), Raw(event.code), tick->value);
    return;
  }
  if (const auto* time = std::get_if<Time>(&event.value)) {
    DebugPrint("gallery: %a event %u time %04u-%02u-%02u %02u:%02u:%02u", name.c_str(), Raw(event.code), time->year,
               time->month, time->day, time->hour, time->minute, time->second);
    return;
  }
  if (const auto* order = std::get_if<ItemOrder>(&event.value)) {
    std::string ids;
    for (uint16_t id : order->ids) ids += " " + std::to_string(id);
    DebugPrint("gallery: %a event %u order%a", name.c_str(), Raw(event.code), ids.c_str());
    return;
  }
  if (const auto* chosen = std::get_if<OptionChosen>(&event.value)) {
    DebugPrint("gallery: %a event %u option %u", name.c_str(), Raw(event.code), chosen->index);
    return;
  }
  DebugPrint("gallery: %a event %u", name.c_str(), Raw(event.code));
}

// ---- The settings list: control rows as the forms show them, long enough to scroll.

// Says in the log where the list's rows stand whenever they move, and where they stand when their end is flush with
// the list's bottom, so that a test can see a scroll end flush and go no further.
class WidgetGallery::ScrollWatch final : public ViewListener {
 public:
  ScrollWatch(CView& rows, CView& list) : rows_(&rows), list_(&list) {}
  void OnViewEvent() override {
    CView* rows = rows_.Get();
    CView* list = list_.Get();
    if (!rows || !list || rows->GetTop() == last_) return;
    last_ = rows->GetTop();
    const int32_t end = std::min(0, list->GetHeight() - rows->GetHeight());
    DebugPrint("gallery: settings at %d, end %d", last_, end);
  }

 private:
  WeakRef<CView> rows_;
  WeakRef<CView> list_;
  int32_t last_ = 0;
};

void WidgetGallery::AddRow(CView& list, std::string_view name, StringView prompt, WidgetTypeId value,
                           NodeStyleId valueStyle, GalleryTold told) {
  const ItemState state = told.state;
  TreeWidget* row = Add(name, WidgetTypeId::Group, list, FromStyle(row_style::kControlRow).Take(), {.state = state});
  if (!row) return;
  CView& cells = *row->ContentView();
  Add("prompt", WidgetTypeId::Text, cells, FromStyle(row_style::kPrompt).Take(),
      {.format = value_format::kText, .value = Text(prompt), .state = state});
  // A value that stands under its prompt keeps the setup's own width: a date or time picker lays out three
  // numbers to a row of it.
  const bool underPrompt = value == WidgetTypeId::Date || value == WidgetTypeId::Time;
  Add(name, value, cells, FromStyle(valueStyle, underPrompt ? StyleScale{} : kRowScale).Take(), std::move(told));
}

void WidgetGallery::BuildSettings(CView& page) {
  TreeWidget* list = Add("settings", WidgetTypeId::VerticalList, page,
                         AttrList()
                             .Place(kMargin, kListTop, kListWidth, kListHeight)
                             .Set(WidgetAttrEnabled, kOn)
                             .Set(WidgetAttrBackColor, kPanel)
                             .Take());
  if (!list) return;
  CView& rows = *list->ContentView();
  const auto on = std::vector<uint8_t>{1};
  const auto off = std::vector<uint8_t>{0};
  AddRow(rows, "quiet-boot", u"Quiet boot", WidgetTypeId::Switch, row_style::kCheckboxValue,
         {.format = value_format::kCheckbox, .value = on});
  AddRow(rows, "serial-port", u"Serial port (locked by the board)", WidgetTypeId::Switch, row_style::kCheckboxValue,
         {.format = value_format::kCheckbox, .value = off, .state = ItemState::Disabled});
  AddRow(rows, "legacy-usb", u"Legacy USB (locked by the board)", WidgetTypeId::Switch, row_style::kCheckboxValue,
         {.format = value_format::kCheckbox, .value = on, .state = ItemState::Disabled});
  AddRow(rows, "wake-on-lan", u"Wake on LAN", WidgetTypeId::Switch, row_style::kCheckboxValue,
         {.format = value_format::kCheckbox, .value = off});
  AddRow(rows, "fan-duty", u"Fan duty (10-200)", WidgetTypeId::EditBox, row_style::kEditValue,
         {.format = value_format::kUnsigned8,
          .value = {50},
          .data = Range(node_data::kUnsigned8, 10, 200, RangeData::Display::UnsignedDecimal)});
  AddRow(
      rows, "voltage-offset", u"Voltage offset (signed byte)", WidgetTypeId::EditBox, row_style::kEditValue,
      {.format = value_format::kSigned8,
       .value = {0},
       .data = Range(node_data::kSigned8, kSignedByteMinimum, kSignedByteMaximum, RangeData::Display::SignedDecimal)});
  const Time today{.year = 2026, .month = 12, .day = 29, .hour = 9, .minute = 30};
  const auto* todayBytes = reinterpret_cast<const uint8_t*>(&today);
  AddRow(rows, "date", u"System date", WidgetTypeId::Date, row_style::kDateValue,
         {.format = value_format::kDate, .value = {todayBytes, todayBytes + sizeof(today)}, .data = Lengths()});
  AddRow(rows, "time", u"System time", WidgetTypeId::Time, row_style::kTimeValue,
         {.format = value_format::kTime, .value = {todayBytes, todayBytes + sizeof(today)}, .data = Lengths()});
  AddRow(rows, "bios-version", u"Firmware version", WidgetTypeId::Text, row_style::kTextValue,
         {.format = value_format::kText, .value = Text(u"K17 1.04"), .editable = false});
  // Enough more rows that the list is a long page.
  struct MoreRow {
    std::string_view name;
    const char16_t* prompt;
  };
  static constexpr MoreRow kMore[] = {
      {"secure-boot", u"Secure boot"},
      {"fast-boot", u"Fast boot"},
      {"network-stack", u"Network stack"},
      {"pxe", u"IPv6 PXE"},
      {"above-4g", u"Above 4G decoding"},
      {"resizable-bar", u"Resizable BAR"},
      {"sr-iov", u"SR-IOV"},
      {"iommu", u"IOMMU"},
      {"svm", u"SVM mode"},
      {"c-states", u"Global C-states"},
      {"power-on-ac", u"Power on AC"},
      {"erp", u"ErP ready"},
      {"audio", u"Onboard audio"},
      {"audio-jack", u"HD audio jack"},
      {"front-usb", u"Front panel USB"},
      {"intrusion", u"Chassis intrusion"},
      {"fan-stop", u"Fan stop"},
      {"smart-fan", u"Smart fan"},
      {"led-effects", u"LED effects"},
      {"deep-sleep", u"Deep sleep"},
      {"usb-wake", u"USB wake"},
      {"rtc-alarm", u"RTC alarm"},
      {"boot-beep", u"Boot beep"},
      {"num-lock", u"Num Lock on"},
      {"csm", u"CSM support"},
      {"sata-hot-plug", u"SATA hot plug"},
      {"nvme-raid", u"NVMe RAID"},
      {"tpm", u"TPM device"},
  };
  for (size_t i = 0; i < std::size(kMore); ++i)
    AddRow(rows, kMore[i].name, kMore[i].prompt, WidgetTypeId::Switch, row_style::kCheckboxValue,
           {.format = value_format::kCheckbox, .value = i % 3 == 0 ? on : off});
  AddRow(rows, "last-row", u"Restore on power loss", WidgetTypeId::Switch, row_style::kCheckboxValue,
         {.format = value_format::kCheckbox, .value = on});
  // Last, so that scrolled to the end it lies near the bottom of the screen and opens its list upwards.
  AddRow(rows, "boot-device", u"First boot device", WidgetTypeId::DropDown, row_style::kOneOfValue,
         {.format = value_format::kOptionIndex, .value = Text(u"NVMe SSD"), .data = BootDevices()});
  constexpr ViewEventMask kTopChanged = static_cast<ViewEventMask>(ViewEvent::TopChanged);
  rows.AddListener(MakeRef<ScrollWatch>(rows, *list->View()), kTopChanged);
}

// ---- Buttons in their looks, and a strip of tabs.

void WidgetGallery::BuildButtons(CView& page) {
  constexpr int32_t kTop = kListTop;
  constexpr int32_t kWidth = 130;
  constexpr int32_t kGap = 15;
  Add("apply", WidgetTypeId::Button, page, Button(kRightColumn, kTop, kWidth).Take(),
      {.format = value_format::kText, .value = Text(u"Apply")});
  Add("undo", WidgetTypeId::Button, page, Button(kRightColumn + kWidth + kGap, kTop, kWidth).Take(),
      {.format = value_format::kText, .value = Text(u"Undo"), .state = ItemState::Disabled});
  // The chosen one of several, as a mode button shows it.
  if (TreeWidget* marked =
          Add("standard", WidgetTypeId::Button, page, Button(kRightColumn + 2 * (kWidth + kGap), kTop, kWidth).Take(),
              {.format = value_format::kText, .value = Text(u"Standard")})) {
    auto& button = static_cast<CWidgetBase&>(*marked);
    button.SetMarked(true);
    button.ApplyStateLook();
  }

  // Five tabs fill the strip, which is as wide as the three buttons above it.
  constexpr int32_t kTabWidth = (3 * kWidth + 2 * kGap) / 5;
  TreeWidget* tabs =
      Add("tabs", WidgetTypeId::HorizontalList, page,
          AttrList().Place(kRightColumn, kTop + 50, 3 * kWidth + 2 * kGap, 32).Set(WidgetAttrEnabled, kOn).Take());
  constexpr const char16_t* kTabs[] = {u"Main", u"Tuning", u"Advanced", u"Monitor", u"Boot"};
  static constexpr std::string_view kTabNames[] = {"tab-main", "tab-tuning", "tab-advanced", "tab-monitor", "tab-boot"};
  for (size_t i = 0; tabs && i < std::size(kTabs); ++i)
    Add(kTabNames[i], WidgetTypeId::Button, *tabs->ContentView(), Button(0, 0, kTabWidth).Take(),
        {.format = value_format::kText, .value = Text(kTabs[i])});
}

// ---- The clock, the gauge and the temperature history.

void WidgetGallery::BuildReadings(CView& page) {
  constexpr int32_t kTop = kListTop + 110;
  Add("clock", WidgetTypeId::Clock, page,
      AttrList()
          .Place(kRightColumn, kTop, 180, 60)
          .Set(WidgetAttrTextColor, kWhite)
          .Set(WidgetAttrTextColorFocused, kAccent)
          .Set(WidgetAttrTextColorHover, kAccent)
          .Take());

  // The gauge's pictures turn about their centre, which lies at the gauge's pivot on a dial of this side. Its scale
  // sweeps the upper half, from the left to the right, so that every number reads across or upright.
  constexpr int32_t kDialSide = 200;
  constexpr int32_t kSweepStart = -180;
  constexpr int32_t kSweepEnd = 0;
  TreeWidget* gauge = Add("gauge", WidgetTypeId::Gauge, page,
                          AttrList()
                              .Place(kRightColumn + 240, kTop, kDialSide, kDialSide)
                              .Set(GaugeAttrStartAngle, static_cast<uint32_t>(kSweepStart))
                              .Set(GaugeAttrEndAngle, kSweepEnd)
                              .Picture(GaugeAttrBackgroundSource, GaugeAttrBackgroundId, kImageGaugeDial)
                              .Picture(GaugeAttrNeedleSource, GaugeAttrNeedleId, kImageGaugeNeedle)
                              .Picture(GaugeAttrCapSource, GaugeAttrCapId, kImageGaugeCap)
                              .Take(),
                          {.format = value_format::kUnsigned16});
  if (gauge) {
    auto& dial = static_cast<CGaugeWidget&>(*gauge);
    constexpr uint16_t kSpeed = 450;
    dial.SetValueText(std::vector<uint8_t>{static_cast<uint8_t>(kSpeed), static_cast<uint8_t>(kSpeed >> 8)});
  }

  constexpr uint16_t kFullScale = 100;
  const SeriesRange range{.words = {0, 0, 0, kFullScale}};
  TreeWidget* series = Add("history", WidgetTypeId::PointSeries, page,
                           AttrList()
                               .Place(kRightColumn, kTop + 80, 236, 120)
                               .Bytes(ChartAttrRange, {reinterpret_cast<const uint8_t*>(&range), sizeof(range)})
                               .Set(WidgetAttrBackColor, kPanel)
                               .Take());
  if (!series) return;
  auto& history = static_cast<CPointSeriesWidget&>(*series);
  std::span<uint16_t> samples = history.Samples();
  // A temperature that rises and falls in gentle arches: each arch a parabola, as the history of a busy processor.
  constexpr int32_t kBaseTemperature = 38;
  constexpr int32_t kSwing = 24;
  constexpr int32_t kArch = 60;
  for (size_t i = 0; i < samples.size(); ++i) {
    const int32_t at = static_cast<int32_t>(i % kArch);
    const int32_t height = kSwing * 4 * at * (kArch - at) / (kArch * kArch);
    samples[i] = static_cast<uint16_t>(kBaseTemperature + (i / kArch % 2 == 0 ? height : height / 2));
  }
  history.GetView()->Invalidate();
}

// ---- A progress bar and a row of the favourites' kind, under the chart.

void WidgetGallery::BuildProgress(CView& page) {
  constexpr int32_t kTop = kListTop + 610;
  constexpr uint32_t kDone = 60;
  Add("progress", WidgetTypeId::ProgressBar, page, AttrList().Place(kRightColumn, kTop + 8, 200, 14).Take(),
      {.value = {static_cast<uint8_t>(kDone), 0, 0, 0}});
  AttrList item = Button(kRightColumn + 240, kTop, 200);
  item.Set(WidgetAttrHAlign, 0);
  Add("favourite", WidgetTypeId::LabelledItem, page, item.Take(),
      {.format = value_format::kText, .value = Text(u"Boot > Fast boot")});
}

// ---- The fan curve, with its points dragged in the Manual mode.

void WidgetGallery::BuildFanChart(CView& page) {
  constexpr int32_t kTop = kListTop + 330;
  constexpr int32_t kOrigin = 10;
  constexpr int32_t kChartHeight = 260;
  constexpr int32_t kPointSide = 21;
  FanCurveBlock block;
  block.fanType = 14;
  block.mode = FanMode::Manual;
  block.manual = {{0, 90, 180, 270, 400}, {220, 180, 120, 60, 10}};
  TreeWidget* chart = Add("fan-chart", WidgetTypeId::FanCurveChart, page,
                          AttrList()
                              .Place(kRightColumn, kTop, 440, kChartHeight)
                              .Set(ChartAttrOriginX, kOrigin)
                              .Set(ChartAttrOriginY, kOrigin)
                              .Bytes(ChartAttrCurveBlock, {reinterpret_cast<const uint8_t*>(&block), sizeof(block)})
                              .Set(WidgetAttrBackColor, kPanel)
                              .Take());
  if (!chart) return;
  static constexpr std::string_view kPointNames[] = {"point-0", "point-1", "point-2", "point-3", "point-4"};
  for (size_t i = 0; i < kFanCurvePoints; ++i) {
    // A point is its picture alone: a ringed dot that fills with the accent under the focus or the pointer.
    AttrList point;
    point
        .Place(static_cast<int32_t>(block.manual.x[i]), static_cast<int32_t>(block.manual.y[i]), kPointSide, kPointSide)
        .Picture(WidgetAttrImageGuid, WidgetAttrImageId, kImageChartPoint)
        .Picture(WidgetAttrImageGuidFocused, WidgetAttrImageIdFocused, kImageChartPointFocused)
        .Picture(WidgetAttrImageGuidHover, WidgetAttrImageIdHover, kImageChartPointFocused)
        .Picture(WidgetAttrImageGuidHoverFocused, WidgetAttrImageIdHoverFocused, kImageChartPointFocused);
    Add(kPointNames[i], WidgetTypeId::Button, *chart->ContentView(), point.Take());
  }
  FanChartSetMode(static_cast<CFanCurveChart&>(*chart), FanMode::Manual);
}

// ---- The second page: the containers of the Pinboard and the Brisk page, and the pictures.

void WidgetGallery::BuildContainers(CView& page) {
  BuildTree(page);
  BuildReorder(page);
  BuildPictures(page);
  BuildSlidingPanel(page);
}

// A caption over a part of the page.
void WidgetGallery::Heading(CView& page, std::string_view name, int32_t left, int32_t top, StringView text) {
  constexpr int32_t kHeadingWidth = 440;
  Add(name, WidgetTypeId::Text, page, Caption(left, top, kHeadingWidth, 14).Set(WidgetAttrTextColor, kHeading).Take(),
      {.format = value_format::kText, .value = Text(text), .editable = false});
}

// The Pinboard's tree in a list: three folders, one of them folded, and their pages.
void WidgetGallery::BuildTree(CView& page) {
  constexpr int32_t kTop = kListTop;
  constexpr int32_t kWidth = 470;
  Heading(page, "tree-heading", kMargin, kTop, u"Tree nodes in a list");
  TreeWidget* list = Add("tree", WidgetTypeId::VerticalList, page,
                         Panel(kMargin, kTop + 25, kWidth, 250).Set(WidgetAttrEnabled, kOn).Take());
  if (!list) return;
  struct Node {
    std::string_view name;
    const char16_t* label;
    int parent;  // the index of the folder, or -1 for a folder
    bool expanded;
    ItemState state;
  };
  static constexpr Node kNodes[] = {
      {"favourites", u"Favourites", -1, true, ItemState::Normal},
      {"fav-fast-boot", u"Boot > Fast boot", 0, false, ItemState::Normal},
      {"fav-svm", u"Advanced > SVM mode", 0, false, ItemState::Normal},
      {"recent", u"Recently changed", -1, false, ItemState::Normal},
      {"recent-fan-stop", u"Fans > Fan stop", 3, false, ItemState::Normal},
      {"storage", u"Storage", -1, true, ItemState::Normal},
      {"storage-raid", u"Storage > NVMe RAID", 5, false, ItemState::Normal},
  };
  std::array<TreeWidget*, std::size(kNodes)> made{};
  for (size_t i = 0; i < std::size(kNodes); ++i) {
    const Node& node = kNodes[i];
    const bool folder = node.parent < 0;
    CView* parent = folder ? list->ContentView() : (made[node.parent] ? made[node.parent]->ContentView() : nullptr);
    if (!parent) continue;
    AttrList attrs;
    constexpr int32_t kLabelIndent = 24;
    attrs.Set(WidgetAttrWidth, kWidth)
        .Set(CTreeNodeContainer::TreeAttrLabelLeft, kLabelIndent)
        .Font(kGuiFontText, 14)
        .Set(WidgetAttrTextColor, kWhite)
        .Set(WidgetAttrTextColorSelected, kGreyed)
        .Set(WidgetAttrAutoHeight, kOn);
    // A folder draws its open or folded mark in the indent before its label.
    if (folder)
      attrs.Set(CTreeNodeContainer::TreeAttrExpandable, kOn)
          .Bytes(WidgetAttrImageGuid, {reinterpret_cast<const uint8_t*>(&kSetupImageSetGuid), sizeof(Guid)})
          .Set16(CTreeNodeContainer::TreeAttrExpandedIcon, kImageTreeExpanded)
          .Set16(CTreeNodeContainer::TreeAttrCollapsedIcon, kImageTreeCollapsed);
    made[i] = Add(node.name, WidgetTypeId::TreeNode, *parent, attrs.Take(),
                  {.format = value_format::kText, .value = Text(node.label), .state = node.state});
  }
  // Folders open once their pages are in them.
  for (size_t i = 0; i < std::size(kNodes); ++i)
    if (made[i] && kNodes[i].expanded) static_cast<CTreeNodeContainer&>(*made[i]).Expand();
}

// The favourites' stack, whose tiles wrap and trade places when dragged, and the boot order's strip, whose items
// carry their boot options' numbers and report them in their new order.
void WidgetGallery::BuildReorder(CView& page) {
  constexpr int32_t kTop = kListTop + 300;
  Heading(page, "list-heading", kMargin, kTop, u"A list on its own");
  // The list's rows: white on the panel, the highlighted one in the accent with dark text.
  AttrList rows;
  rows.Place(kMargin, kTop + 25, 200, 0)
      .Font(kGuiFontText, 14)
      .Set(WidgetAttrTextColor, kWhite)
      .Set(WidgetAttrBackColor, kPanel)
      .Set(WidgetAttrStateColors, kOutline)
      .Set(WidgetAttrStateColors + 1, kAccent);
  constexpr int32_t kRowColors = 1016;
  const uint32_t rowColors[] = {kWhite, kPanel, kListTextFocused, kAccent, kAccent, kPanel, kListTextFocused, kAccent};
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(rowColors)); ++i) rows.Set(kRowColors + i, rowColors[i]);
  Add("free-list", WidgetTypeId::OptionList, page, rows.Take(),
      {.format = value_format::kOptionIndex, .value = Text(u"Silent"), .data = FanProfiles()});

  constexpr int32_t kStackLeft = kMargin + 240;
  constexpr int32_t kTile = 70;
  Heading(page, "stack-heading", kStackLeft, kTop, u"A stack to rearrange");
  TreeWidget* stack =
      Add("stack", WidgetTypeId::Stack, page,
          Panel(kStackLeft, kTop + 25, 230, 120).Set(kParamGapX, kTileGap).Set(kParamGapY, kTileGap).Take());
  static constexpr std::string_view kTileNames[] = {"tile-cpu",   "tile-memory", "tile-fans",
                                                    "tile-disks", "tile-usb",    "tile-network"};
  static constexpr const char16_t* kTiles[] = {u"CPU", u"Memory", u"Fans", u"Disks", u"USB", u"Network"};
  for (size_t i = 0; stack && i < std::size(kTiles); ++i)
    Add(kTileNames[i], WidgetTypeId::Button, *stack->ContentView(), Button(0, 0, kTile).Take(),
        {.format = value_format::kText, .value = Text(kTiles[i])});

  constexpr int32_t kStripTop = kTop + 175;
  constexpr int32_t kItem = 110;
  Heading(page, "strip-heading", kMargin, kStripTop, u"Boot order: drag an entry along the strip");
  TreeWidget* strip = Add("strip", WidgetTypeId::HorizontalScroll, page,
                          Panel(kMargin, kStripTop + 25, 470, 44)
                              .Set(kParamOrientation, kStripAlong)
                              .Set(kParamSpacing, kEntrySpacing)
                              .Take());
  if (!strip) return;
  static constexpr std::string_view kEntryNames[] = {"boot-nvme", "boot-usb", "boot-pxe", "boot-dvd", "boot-shell"};
  static constexpr const char16_t* kEntries[] = {u"NVMe SSD", u"USB stick", u"PXE IPv4", u"SATA DVD", u"UEFI shell"};
  for (size_t i = 0; i < std::size(kEntries); ++i) {
    AttrList entry = Button(0, 6, kItem);
    Add(kEntryNames[i], WidgetTypeId::Button, *strip->ContentView(), entry.Take(),
        {.format = value_format::kText, .value = Text(kEntries[i])});
  }
  // Each entry carries its own boot option's number, whatever its place.
  constexpr uint16_t kBootOptions[] = {3, 1, 4, 0, 7};
  static_cast<CHorizontalScrollContainer&>(*strip).SetItemIds(kBootOptions);
}

// Pictures in their looks: a picture that follows the focus, a toggle that changes its picture, and a greyed one.
void WidgetGallery::BuildPictures(CView& page) {
  constexpr int32_t kTop = kListTop;
  Heading(page, "pictures-heading", kRightColumn, kTop, u"Pictures");
  constexpr int32_t kSide = 96;
  constexpr int32_t kGap = 16;
  Add("picture", WidgetTypeId::StateImage, page,
      AttrList()
          .Place(kRightColumn, kTop + 25, kSide, kSide)
          .Picture(WidgetAttrImageGuid, WidgetAttrImageId, kImageGaugeDial)
          .Take(),
      {.editable = false});
  Add("point-picture", WidgetTypeId::StateImage, page,
      AttrList()
          .Place(kRightColumn + kSide + kGap + 24, kTop + 25 + 24, 48, 48)
          .Picture(WidgetAttrImageGuid, WidgetAttrImageId, kImageChartPoint)
          .Picture(WidgetAttrImageGuidFocused, WidgetAttrImageIdFocused, kImageChartPointFocused)
          .Picture(WidgetAttrImageGuidHover, WidgetAttrImageIdHover, kImageChartPointFocused)
          .Take());
  TreeWidget* toggle = Add("toggle", WidgetTypeId::Toggle, page,
                           AttrList()
                               .Place(kRightColumn + 2 * (kSide + kGap), kTop + 25, kSide, kSide)
                               .Picture(WidgetAttrImageGuid, WidgetAttrImageId, kImageGaugeDial)
                               .Take());
  if (toggle) {
    auto& pictures = static_cast<CToggleWidget&>(*toggle);
    ToggleWidgetSetImageId(pictures, kImageGaugeDial);
  }
  Add("toggle-greyed", WidgetTypeId::Toggle, page,
      AttrList()
          .Place(kRightColumn + 3 * (kSide + kGap), kTop + 25, kSide, kSide)
          .Picture(WidgetAttrImageGuid, WidgetAttrImageId, kImageGaugeDial)
          .Set(WidgetAttrAlpha, kGreyedAlpha)
          .Take(),
      {.state = ItemState::Disabled});
}

// The panel of buttons folded at the page's right edge: the pointer on its top-right corner slides it in.
void WidgetGallery::BuildSlidingPanel(CView& page) {
  constexpr int32_t kWidth = 160;
  constexpr int32_t kTop = kListTop + 300;
  Heading(page, "panel-heading", kRightColumn, kTop, u"A sliding panel: point at the corner on the right");
  TreeWidget* panel = Add("panel", WidgetTypeId::SlidingPanel, page,
                          Panel(1024 - kWidth - kMargin, kTop + 30, kWidth, 160)
                              .Set(kParamOrientation, kPanelDown)
                              .Set(kParamStartOffset, kPanelSpacing)
                              .Set(kParamSpacing, kPanelSpacing)
                              .Take());
  if (!panel) return;
  static constexpr std::string_view kNames[] = {"panel-save", "panel-discard", "panel-defaults"};
  static constexpr const char16_t* kTexts[] = {u"Save", u"Discard", u"Defaults"};
  for (size_t i = 0; i < std::size(kTexts); ++i)
    Add(kNames[i], WidgetTypeId::Button, *panel->ContentView(), Button(10, 0, kWidth - 20).Take(),
        {.format = value_format::kText, .value = Text(kTexts[i])});
}
