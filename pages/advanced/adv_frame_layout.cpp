/*
 * Holds the data from which AdvFrame builds the Advanced page, its FAQ bubble and the monitor
 * column. Item records give the tree by object id and parent, the kinds say how an item behaves,
 * and the styles, joined by style id, give place and look. Some styles, those of the tabs and the
 * monitor rows, belong to no record here: AdvFrame creates those nodes itself and applies the same
 * style list to them. The functions at the end are the way in; they hand out views of the constant
 * tables and freshly made style lists.
 */
#include "pages/advanced/adv_frame_layout.h"

#include "pages/advanced/adv_frame.h"
#include "pages/page_look.h"
#include "pages/page_styles.h"
#include "resources/setup_strings.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/containers/list_container.h"
#include "widgets/dialogs/dialog_look.h"

namespace adv_layout {

namespace {

using dialog_look::Box;
using dialog_look::DialogStyles;
namespace attr = dialog_look::attr;

// The frame's own styles, beside the named ones of adv_style and monitor_style.
namespace style {
// Many of these names also exist as object ids in adv_layout. In the tables below a plain `Root`
// is the object and `style::Root` its look, so the prefix must not be left out.
constexpr uint32_t Root = 0x7800;
constexpr uint32_t Backdrop = 0x7801;
constexpr uint32_t HeaderBand = 0x7802;
constexpr uint32_t Logo = 0x7803;
constexpr uint32_t ColumnGlow = 0x7804;
constexpr uint32_t HelpRule = 0x7805;
constexpr uint32_t VersionLine = 0x7806;
constexpr uint32_t Header = 0x7807;
constexpr uint32_t ClockPanel = 0x7808;
constexpr uint32_t Clock = 0x7809;
constexpr uint32_t ClockIcon = 0x780A;
constexpr uint32_t HeaderDivider = 0x780B;
constexpr uint32_t HeaderButtons = 0x780C;
constexpr uint32_t HotKeys = 0x780D;
constexpr uint32_t Search = 0x780E;
constexpr uint32_t Pinboard = 0x780F;
constexpr uint32_t Language = 0x7812;
constexpr uint32_t Ventra = 0x7813;
// Styles by which code outside this table finds nodes take their number from adv_style, so that
// both sides cannot drift apart.
constexpr uint32_t Lighting = static_cast<uint32_t>(adv_style::kLightingButton);
constexpr uint32_t SetupPage = 0x7817;
constexpr uint32_t TabRow = static_cast<uint32_t>(adv_style::kTabRow);
constexpr uint32_t Tab = static_cast<uint32_t>(adv_style::kTab);
constexpr uint32_t FormPageList = static_cast<uint32_t>(adv_style::kPageList);
constexpr uint32_t HelpBackground = 0x7820;
constexpr uint32_t HelpText = static_cast<uint32_t>(adv_style::kHelpText);
constexpr uint32_t RightColumn = static_cast<uint32_t>(adv_style::kRightColumn);
constexpr uint32_t MonitorHolder = static_cast<uint32_t>(adv_style::kMonitorHolder);
constexpr uint32_t MonitorTitleRow = 0x7825;
constexpr uint32_t MonitorIcon = 0x7826;
constexpr uint32_t BottomBar = 0x7830;
constexpr uint32_t LastModified = 0x7831;
constexpr uint32_t BottomSeparator = 0x7832;
constexpr uint32_t ToBrisk = 0x7833;
constexpr uint32_t Faq = 0x7834;
constexpr uint32_t MonitorTitle = 0x7835;
constexpr uint32_t FaqRoot = 0x7840;
constexpr uint32_t FaqShadow = 0x7841;
constexpr uint32_t FaqPanel = 0x7842;
constexpr uint32_t FaqIcon = 0x7843;
constexpr uint32_t FaqText = 0x7844;
// The monitor's styles are typed ids, while the style builder is given plain numbers.
constexpr uint32_t Of(NodeStyleId id) { return static_cast<uint32_t>(id); }
}  // namespace style

// ---- The look: the pages' colours, one grid of 8 pixels.
using namespace page_look;
constexpr uint32_t kOn = 1;

// The body runs from kBodyTop to one grid step above the bottom bar.
constexpr uint32_t kBodyHeight = static_cast<uint32_t>(kBottomTop - kGrid - kBodyTop);
constexpr uint32_t kColumnWidth = 232;
// The column is placed from the right: its right edge stands one margin inside a width of 1024.
// The main part takes what is left, less one grid step between the two.
constexpr int32_t kColumnLeft = 1024 - kMargin - static_cast<int32_t>(kColumnWidth);
constexpr uint32_t kMainWidth = static_cast<uint32_t>(kColumnLeft - kGrid - kMargin);
constexpr uint32_t kTabHeight = 36;
constexpr uint32_t kTabWidth = 92;
constexpr uint32_t kHelpHeight = 72;
// Tabs, gap, form pages, gap and help fill the body exactly. With a grid of 8 the list starts at
// 36 + 8 = 44 and is 124 shorter than the body, so it ends 8 above the help, which takes the last
// 72.
constexpr uint32_t kPageListHeight = kBodyHeight - kTabHeight - kGrid - kHelpHeight - kGrid;
constexpr int32_t kHelpTop = static_cast<int32_t>(kBodyHeight - kHelpHeight);
constexpr uint32_t kButtonHeight = 28;
constexpr uint32_t kSmallFont = 12;
constexpr uint32_t kBodyFont = 13;
constexpr uint32_t kValueFont = 15;
constexpr uint32_t kTitleFont = 16;
constexpr uint32_t kColumnInner = kColumnWidth - 2 * kMargin;
// Two half rows and the grid step between them make up the column's inner width, so that a pair
// fits on one line. A wider half row or a larger horizontal spacing would push the second one
// down.
constexpr uint32_t kHalfRow = (kColumnInner - kGrid) / 2;
constexpr uint32_t kRowHeight = 42;

// The frame's art, files of the driver's firmware volume.
constexpr Guid kLogoFile = "6B1F0C3A-2E54-4D7B-A1C9-3F80E6D2B741"_guid;
constexpr Guid kMonitorIconFile = "6B1F0C3A-2E54-4D7B-A1C9-3F80E6D2B742"_guid;
constexpr Guid kClockIconFile = "6B1F0C3A-2E54-4D7B-A1C9-3F80E6D2B743"_guid;
constexpr Guid kFaqIconFile = "6B1F0C3A-2E54-4D7B-A1C9-3F80E6D2B744"_guid;

using W = WidgetTypeId;
using page_styles::PageItem;
using page_styles::PendingButton;
using page_styles::PendingHandler;
// A parent is listed before its children. TabRow and MonitorHolder have few or no children here,
// because AdvTabsBuild and AdvMonitorBuild append theirs later. BottomSeparator stands three times
// under one id, which works because it is nobody's parent and is not looked up by id. The pending
// handlers of Clock and RightColumn are replaced in AdvHeaderBuild.
constexpr PageItemRecord kFrameTable[] = {
    PageItem(Root, 0, W::PageContainer, style::Root),
    PageItem(Backdrop, Root, W::PageContainer, style::Backdrop),
    PageItem(HeaderBand, Root, W::StateImage, style::HeaderBand),
    PageItem(Logo, Root, W::StateImage, style::Logo),
    PageItem(ColumnGlow, Root, W::StateImage, style::ColumnGlow),
    PageItem(HelpRule, Root, W::StateImage, style::HelpRule),
    PageItem(VersionLine, Root, W::Text, style::VersionLine, Str::VersionLine),
    PageItem(SetupPage, Root, W::SetupPage, style::SetupPage),
    PageItem(TabRow, SetupPage, W::HorizontalList, style::TabRow),
    PageItem(FormPageList, SetupPage, W::PageContainer, style::FormPageList),
    PageItem(HelpBackground, SetupPage, W::StateImage, style::HelpBackground),
    PageItem(HelpText, SetupPage, W::Text, style::HelpText),
    PageItem(Header, Root, W::PageContainer, style::Header),
    PageItem(ClockPanel, Header, W::PageContainer, style::ClockPanel),
    {.id = Clock,
     .parent = ClockPanel,
     .widget = W::Clock,
     .style = NodeStyleId{style::Clock},
     .handler = PendingHandler},
    PageItem(ClockIcon, Header, W::StateImage, style::ClockIcon),
    PageItem(HeaderDivider, Header, W::StateImage, style::HeaderDivider),
    PageItem(HeaderButtons, Header, W::HorizontalList, style::HeaderButtons),
    PendingButton(Language, HeaderButtons, style::Language, Str::LanguageName),
    PendingButton(Pinboard, HeaderButtons, style::Pinboard, Str::PinboardButton),
    PendingButton(Ventra, HeaderButtons, style::Ventra, Str::VentraButton),
    PendingButton(Search, HeaderButtons, style::Search, Str::SearchButton),
    PendingButton(Lighting, HeaderButtons, style::Lighting, Str::LumioButton),
    PageItem(BottomBar, Root, W::Group, style::BottomBar),
    PendingButton(LastModified, BottomBar, style::LastModified, Str::LastModifiedButton),
    PageItem(BottomSeparator, BottomBar, W::StateImage, style::BottomSeparator),
    PendingButton(ToBrisk, BottomBar, style::ToBrisk, Str::BriskModeButton),
    PageItem(BottomSeparator, BottomBar, W::StateImage, style::BottomSeparator),
    PendingButton(HotKeys, BottomBar, style::HotKeys, Str::HotKeysButton),
    PageItem(BottomSeparator, BottomBar, W::StateImage, style::BottomSeparator),
    PendingButton(Faq, BottomBar, style::Faq, Str::FaqButton),
    {.id = RightColumn,
     .parent = Root,
     .widget = W::PageContainer,
     .style = NodeStyleId{style::RightColumn},
     .handler = PendingHandler},
    PageItem(MonitorHolder, RightColumn, W::Group, style::MonitorHolder),
    PageItem(MonitorTitleRow, MonitorHolder, W::Group, style::MonitorTitleRow),
    PageItem(MonitorIcon, MonitorTitleRow, W::StateImage, style::MonitorIcon),
    PageItem(MonitorTitle, MonitorTitleRow, W::Text, style::MonitorTitle, Str::MonitorTitle),
};

// `reports` becomes the item's reportEdits flag; in these tables the two page roots and the
// SetupPage holder set it.
constexpr PageObjectKind Kind(uint32_t id, ItemSubKind subKind, bool reports = false) {
  return {.id = id, .subKind = subKind, .reportEdits = reports};
}
// The kind must agree with the wiring in AdvHeaderBuild: a kOwnActionButton there gets a click and
// a pointer callback, a kClickItem a click alone. Tabs and monitor rows are missing here because
// AdvFrame sets their kind when it makes them.
constexpr PageObjectKind kFrameKinds[] = {
    Kind(Root, kFrameRoot, true),      Kind(VersionLine, kVersionText),      Kind(SetupPage, kSetupPageHolder, true),
    Kind(TabRow, kTabRowItem),         Kind(FormPageList, kSetupPageHolder), Kind(Clock, kClickItem),
    Kind(Language, kOwnActionButton),  Kind(Pinboard, kOwnActionButton),     Kind(Ventra, kOwnActionButton),
    Kind(Search, kOwnActionButton),    Kind(Lighting, kOwnActionButton),     Kind(LastModified, kClickItem),
    Kind(ToBrisk, kClickItem),         Kind(HotKeys, kOwnActionButton),      Kind(Faq, kOwnActionButton),
    Kind(RightColumn, kRefreshColumn), Kind(MonitorTitle, kVersionText),
};

void Picture(DialogStyles& styles, uint32_t id, Box box, const Guid& file) {
  styles.Place(id, box).With(WidgetAttrImageFile, file);
}

// Returns the style list, so that further attributes can be chained onto the entry just placed.
DialogStyles& Fill(DialogStyles& styles, uint32_t id, Box box, uint32_t color) {
  return styles.Place(id, box).With(widget_attr::kBackColor, color);
}

// A box is relative to the item's parent, so the same spot has different numbers on the root and
// inside a holder. Moving an item to another parent in the table means working out its box again.
std::vector<StyleEntry> MakeFrameStyles() {
  DialogStyles styles;
  constexpr uint32_t kScreenWidth = dialog_look::kScreenWidth;
  constexpr uint32_t kScreenHeight = dialog_look::kScreenHeight;
  styles.Place(style::Root, {0, 0, kScreenWidth, kScreenHeight}).With(widget_attr::kBackColor, kScreenColor);
  Fill(styles, style::Backdrop, {0, 0, kScreenWidth, kScreenHeight}, kScreenColor);

  // The header: the logo and version line on the left, the clock and the feature buttons on the right. Its band
  // lies under the logo and the version line, which stand on the root before the header's own page.
  Fill(styles, style::HeaderBand, {0, 0, kScreenWidth, kHeaderHeight}, kPanelColor);
  styles.Place(style::Header, {0, 0, kScreenWidth, kHeaderHeight});
  constexpr uint32_t kLogoSide = 36;
  // The logo is centred in the header's height; a header of 56 would put it at 10. The cast keeps
  // the subtraction signed.
  Picture(styles, style::Logo, {kMargin, (static_cast<int32_t>(kHeaderHeight) - 36) / 2, kLogoSide, kLogoSide},
          kLogoFile);
  // The text starts 12 pixels after the logo, with a grid of 8, and is 232 wide. It then ends at
  // kMargin + 280, which has to stay left of the clock icon at 300.
  styles.Text(style::VersionLine, {kMargin + 36 + kGrid + 4, 19, 232}, kBodyFont)
      .With(widget_attr::kTextColor, kQuietText);
  constexpr int32_t kClockLeft = 300;
  constexpr uint32_t kIconSide = 16;
  // From here the header is laid out by fixed numbers: the icon takes 300 to 316, the clock panel
  // 322 to 472, the divider stands at 476 and the buttons start at 484. Icon, panel, divider and
  // buttons are all centred on row 28, so a new height for one needs a new top as well.
  Picture(styles, style::ClockIcon, {kClockLeft, 20, kIconSide, kIconSide}, kClockIconFile);
  styles.Place(style::ClockPanel, {kClockLeft + 22, 12, 150, 32});
  styles.Place(style::Clock, {0, 0, 150, 32})
      .With(widget_attr::kFontSize, kBodyFont)
      .With(widget_attr::kTextColor, kTextColor)
      .With(attr::kTextHover, kAccent)
      .With(attr::kVAlign, kOn)
      .With(WidgetAttrReportHover, kOn);
  Fill(styles, style::HeaderDivider, {476, 14, 1, 28}, kLineColor);
  constexpr int32_t kButtonsLeft = 484;
  // On a screen 1024 wide the list is 548 - kMargin wide. The five buttons below add up to 80 +
  // 100 + 136 + 88 + 128 = 532, which a margin of 16 fills to the last pixel, so a wider button
  // has to take its room from another.
  styles.Place(style::HeaderButtons, {kButtonsLeft, 14, kScreenWidth - kButtonsLeft - kMargin + 8, kButtonHeight});
  page_styles::QuietButton(styles, style::Language, {0, 0, 80, kButtonHeight});
  page_styles::QuietButton(styles, style::Pinboard, {0, 0, 100, kButtonHeight});
  page_styles::QuietButton(styles, style::Ventra, {0, 0, 136, kButtonHeight});
  page_styles::QuietButton(styles, style::Search, {0, 0, 88, kButtonHeight});
  page_styles::QuietButton(styles, style::Lighting, {0, 0, 128, kButtonHeight});

  // The body: tabs, form pages and help on the left, the monitor on the right.
  styles.Place(style::SetupPage, {kMargin, kBodyTop, kMainWidth, kBodyHeight});
  // Moving onto a tab is enough to activate it. AdvTopBarActivate counts on this: it gives the tab
  // the focus and sends no click.
  styles.Place(style::TabRow, {0, 0, kMainWidth, kTabHeight})
      .With(widget_attr::kBackColor, kPanelColor)
      .With(ListAttrActivateOnMove, kOn);
  // Used by the nodes that AdvTabsBuild appends. With a margin of 16 and a grid of 8 the row is
  // 752 wide, room for eight tabs of 92. The selected colours differ from the normal ones, so the
  // open tab can still be told once the focus has moved into its page.
  styles.Place(style::Tab, {0, 0, kTabWidth, kTabHeight})
      .With(widget_attr::kFontSize, kBodyFont)
      .With(widget_attr::kTextColor, kQuietText)
      .With(attr::kTextHover, kTextColor)
      .With(attr::kTextFocused, kAccent)
      .With(attr::kTextHoverFocused, kAccent)
      .With(attr::kTextSelected, kAccent)
      .With(attr::kHAlign, kOn)
      .With(attr::kVAlign, kOn)
      .With(attr::kDrawFill, kOn)
      .With(attr::kFillNormal, kPanelColor)
      .With(attr::kFillHover, kRaisedColor)
      .With(attr::kFillFocused, kAccentFill)
      .With(attr::kFillHoverFocused, kAccentFill)
      .With(attr::kFillSelected, kRaisedColor);
  Fill(styles, style::FormPageList, {0, static_cast<int32_t>(kTabHeight + kGrid), kMainWidth, kPageListHeight},
       kPanelColor);
  Fill(styles, style::HelpBackground, {0, kHelpTop, kMainWidth, kHelpHeight}, kPanelColor);
  // The rule is a child of the root, while the help's background lies inside SetupPage. Adding
  // kBodyTop, and starting at SetupPage's own left edge, brings it to the same place on the
  // screen.
  Fill(styles, style::HelpRule, {kMargin, kBodyTop + kHelpTop, 3, kHelpHeight}, kAccent);
  // The text is inset by a margin on both sides and wraps within that width; the box itself sets
  // no height.
  styles.Text(style::HelpText, {kMargin, kHelpTop + kGrid, kMainWidth - 2 * kMargin}, kBodyFont)
      .With(widget_attr::kTextColor, kQuietText)
      .With(WidgetAttrWrapText, kOn);

  styles.Place(style::RightColumn, {kColumnLeft, kBodyTop, kColumnWidth, kBodyHeight})
      .With(widget_attr::kBackColor, kPanelColor);
  // The line belongs to the root rather than to the column, so it is given the column's screen
  // position. It has no children, so AdvHeaderBuild can leave it out without losing anything else.
  Fill(styles, style::ColumnGlow, {kColumnLeft, kBodyTop, kColumnWidth, 2}, kAccent);
  // The holder lays its children out in lines. Title, three section rows, seven lines of readings
  // and two separators make 32 + 72 + 294 + 2 = 400, and twelve gaps of 6 bring that to 472, which
  // has to fit into this height.
  styles.Place(style::MonitorHolder, {kMargin, kMargin, kColumnInner, kBodyHeight - 2 * kMargin})
      .With(attr::kSpacingX, kGrid)
      .With(attr::kSpacingY, 6);
  styles.Place(style::MonitorTitleRow, {0, 0, kColumnInner, 32}).With(attr::kSpacingX, kGrid);
  Picture(styles, style::MonitorIcon, {0, 6, 20, 20}, kMonitorIconFile);
  // The 28 taken off the width are the icon's 20 and the grid step after it.
  styles.Text(style::MonitorTitle, {0, 5, kColumnInner - 28}, kTitleFont).With(widget_attr::kTextColor, kAccent);
  styles.Place(style::Of(monitor_style::SectionRow), {0, 0, kColumnInner, 24});
  styles.Text(style::Of(monitor_style::SectionTitle), {0, 4, kColumnInner}, kBodyFont)
      .With(widget_attr::kTextColor, kTextColor);
  styles.Place(style::Of(monitor_style::Row), {0, 0, kHalfRow, kRowHeight});
  styles.Place(style::Of(monitor_style::RowWide), {0, 0, kColumnInner, kRowHeight});
  // Label and value are each as wide as their row, so the value goes onto a second line under its
  // label. The row's height of 42 has to hold both.
  styles.Text(style::Of(monitor_style::Label), {0, 0, kHalfRow}, kSmallFont).With(widget_attr::kTextColor, kQuietText);
  styles.Text(style::Of(monitor_style::LabelWide), {0, 0, kColumnInner}, kSmallFont)
      .With(widget_attr::kTextColor, kQuietText);
  styles.Text(style::Of(monitor_style::Value), {0, 0, kHalfRow}, kValueFont);
  styles.Text(style::Of(monitor_style::ValueWide), {0, 0, kColumnInner}, kValueFont);
  // As wide as the column, so that it takes a line of its own between two sections.
  Fill(styles, style::Of(monitor_style::Separator), {0, 0, kColumnInner, 1}, kLineColor);

  // The bottom bar: its buttons flow from the left with a thin line between them.
  Fill(styles, style::BottomBar, {0, kBottomTop, kScreenWidth, kBottomHeight}, kPanelColor)
      .With(attr::kSpacingX, kGrid);
  // Only the first button carries the margin; the others start at 0, because the bar sets them one
  // after another with its spacing between. Buttons and separators are both centred on row 20: 6 +
  // 14 and 12 + 8.
  page_styles::QuietButton(styles, style::LastModified, {kMargin, 6, 148, kButtonHeight});
  Fill(styles, style::BottomSeparator, {0, 12, 1, 16}, kLineColor);
  page_styles::QuietButton(styles, style::ToBrisk, {0, 6, 140, kButtonHeight});
  page_styles::QuietButton(styles, style::HotKeys, {0, 6, 128, kButtonHeight});
  page_styles::QuietButton(styles, style::Faq, {0, 6, 160, kButtonHeight});

  return styles.Table();
}

// The bubble is a page of its own, not a part of the frame, so that AdvFaqButton can raise it or
// send it back as a whole.
constexpr PageItemRecord kFaqTable[] = {
    PageItem(FaqRoot, 0, W::PopupPage, style::FaqRoot),
    PageItem(FaqShadow, FaqRoot, W::StateImage, style::FaqShadow),
    PageItem(FaqPanel, FaqRoot, W::PageContainer, style::FaqPanel),
    PageItem(FaqIcon, FaqPanel, W::StateImage, style::FaqIcon),
    PageItem(FaqText, FaqPanel, W::Text, style::FaqText, Str::FaqMoreAnswers),
};
constexpr PageObjectKind kFaqKinds[] = {
    Kind(FaqRoot, kFaqPopupRoot, true),
    Kind(FaqIcon, kClickItem),
    Kind(FaqText, kVersionText),
};

// The bubble above the FAQ button of the bottom bar.
std::vector<StyleEntry> MakeFaqStyles() {
  DialogStyles styles;
  // The bubble ends at 744 + 264 = 1008 and, with a height of 56, stops 8 pixels above the bottom
  // bar.
  constexpr Box kBubble{744, kBottomTop - 64, 264, 56};
  styles.Place(style::FaqRoot, kBubble);
  Fill(styles, style::FaqShadow, {2, 2, kBubble.width, kBubble.height}, 0x66000000);
  Fill(styles, style::FaqPanel, {0, 0, kBubble.width, kBubble.height}, kRaisedColor);
  Picture(styles, style::FaqIcon, {12, 18, 20, 20}, kFaqIconFile);
  // The text starts 8 pixels after the icon, which ends at 32, and is 264 - 52 = 212 wide, leaving
  // 12 free on the right.
  styles.Text(style::FaqText, {40, 10, kBubble.width - 52}, kBodyFont).With(WidgetAttrWrapText, kOn);
  return styles.Table();
}

// An entry names the board item, its label and the string that receives the reading. That string
// is overwritten at run time, so no two entries may share one. The order is the order on the
// screen, and as the count is odd, the last entry gets the wide row.
constexpr MonitorEntry kCpu[] = {
    {2, Str::MonitorCpuFrequency, Str::MonitorCpuFrequencyValue},
    {6, Str::MonitorCpuTemperature, Str::MonitorCpuTemperatureValue},
    {3, Str::MonitorApuFrequency, Str::MonitorApuFrequencyValue},
    {4, Str::MonitorCpuRatio, Str::MonitorCpuRatioValue},
    {5, Str::MonitorCoreVoltage, Str::MonitorCoreVoltageValue},
};
constexpr MonitorEntry kMemory[] = {
    {9, Str::MonitorMemoryFrequency, Str::MonitorMemoryFrequencyValue},
    {10, Str::MonitorMemoryVoltage, Str::MonitorMemoryVoltageValue},
    {12, Str::MonitorMemoryCapacity, Str::MonitorMemoryCapacityValue},
};
// The third entry gets the wide row here too. The item numbers run downwards because the list
// starts with the 12 V reading.
constexpr MonitorEntry kVoltage[] = {
    {15, Str::Monitor12V, Str::Monitor12VValue},
    {14, Str::Monitor5V, Str::Monitor5VValue},
    {13, Str::Monitor3V3, Str::Monitor3V3Value},
};
// AdvMonitorBuild pairs these by position with its row limits of 5, 3 and 3. A new section needs a
// limit there, and an entry beyond its section's limit is not shown.
constexpr MonitorSection kSections[] = {
    {Str::MonitorCpu, kCpu},
    {Str::MonitorMemory, kMemory},
    {Str::MonitorVoltage, kVoltage},
};
// Holds each of the eleven entries once. AdvHeaderNextInfoItem starts over after eleven ticks, so
// a twelfth entry would not be refreshed unless kRepaintTick grew with it. An entry added to a
// section but not here keeps the reading that it got when the page was built.
constexpr MonitorEntry kRotation[] = {
    kCpu[0],    kCpu[1],    kCpu[2],     kCpu[4],     kCpu[3],     kMemory[0],
    kMemory[1], kMemory[2], kVoltage[0], kVoltage[1], kVoltage[2],
};

}  // namespace

// The spans point at constants that last as long as the driver is loaded, so callers may keep
// them. They must copy a table before changing it, as AdvHeaderBuild does. The style functions
// build a new list at each call, and the caller owns it.
std::span<const PageItemRecord> FrameTable() { return kFrameTable; }
std::span<const PageObjectKind> FrameKinds() { return kFrameKinds; }
std::vector<StyleEntry> FrameStyles() { return MakeFrameStyles(); }
std::vector<StyleEntry> FaqStyles() { return MakeFaqStyles(); }
std::span<const PageItemRecord> FaqTable() { return kFaqTable; }
std::span<const PageObjectKind> FaqKinds() { return kFaqKinds; }
std::span<const MonitorSection> MonitorSections() { return kSections; }
std::span<const MonitorEntry> MonitorRotation() { return kRotation; }

}  // namespace adv_layout
