#include "pages/brisk/brisk_layout.h"

#include <array>

#include "pages/fans/fan_chart_scale.h"
#include "pages/page_look.h"
#include "pages/page_styles.h"
#include "resources/setup_strings.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/charts/chart_attributes.h"
#include "widgets/dialogs/dialog_look.h"

namespace brisk_layout {

namespace {

using dialog_look::Box;
using dialog_look::DialogStyles;
namespace attr = dialog_look::attr;
using W = WidgetTypeId;
using page_styles::PageItem;
using page_styles::PendingButton;
using page_styles::PendingHandler;
using page_styles::QuietButton;
using page_styles::RaisedButton;

// The page's own styles, beside the named ones of brisk_layout::style.
namespace id {
constexpr uint32_t Root = 0xB800;
constexpr uint32_t MainPanel = 0xB801;
constexpr uint32_t Backdrop = 0xB802;
constexpr uint32_t HeaderBand = 0xB803;
constexpr uint32_t Logo = 0xB804;
constexpr uint32_t Header = 0xB805;
constexpr uint32_t ClockPanel = 0xB806;
constexpr uint32_t Clock = 0xB807;
constexpr uint32_t ClockIcon = 0xB808;
constexpr uint32_t Title = 0xB809;
constexpr uint32_t HeaderButtons = 0xB80A;
constexpr uint32_t Language = 0xB80B;
constexpr uint32_t Search = 0xB80C;
constexpr uint32_t Lighting = 0xB80D;
constexpr uint32_t Panel = 0xB80E;  // the three columns and the lower band hold cards by place alone
constexpr uint32_t SystemCard = 0xB810;
constexpr uint32_t CardTitle = 0xB811;
constexpr uint32_t InfoLine = 0xB812;
constexpr uint32_t QuietLine = 0xB813;
constexpr uint32_t TemperatureCard = 0xB821;
constexpr uint32_t TemperatureLabel = 0xB822;
constexpr uint32_t TemperatureValue = 0xB824;
constexpr uint32_t VoltageCard = 0xB825;
constexpr uint32_t VoltageLabel = 0xB826;
constexpr uint32_t VoltageValue = 0xB827;
constexpr uint32_t BoardTemperatureLabel = 0xB828;
constexpr uint32_t BoardTemperatureValue = 0xB829;
constexpr uint32_t DramCard = 0xB82C;
constexpr uint32_t DimmLine = 0xB834;  // and the next three
constexpr uint32_t ProfileCard = 0xB830;
constexpr uint32_t ProfileLabel = 0xB831;
constexpr uint32_t ProfileDropDown = 0xB832;
constexpr uint32_t ProfileText = 0xB833;
constexpr uint32_t SataCard = 0xB83C;
constexpr uint32_t SataList = 0xB83D;
constexpr uint32_t SataLine = 0xB83F;
constexpr uint32_t FanPanel = 0xB848;
constexpr uint32_t FanList = 0xB84A;
constexpr uint32_t FanRows = static_cast<uint32_t>(style::kFanRows);
constexpr uint32_t FanRow = static_cast<uint32_t>(style::kFanRow);
constexpr uint32_t FanLabel = static_cast<uint32_t>(style::kFanLabel);
constexpr uint32_t FanValue = static_cast<uint32_t>(style::kFanValue);
constexpr uint32_t ChartTitle = 0xB851;
constexpr uint32_t ChartFrame = 0xB852;
constexpr uint32_t FanChart = static_cast<uint32_t>(style::kFanChart);
constexpr uint32_t Ventra = 0xB854;
constexpr uint32_t FanChartPoint = static_cast<uint32_t>(style::kFanChartPoint);
constexpr uint32_t LowerPanel = 0xB856;
constexpr uint32_t TuningPanel = 0xB858;
constexpr uint32_t TuningHelp = 0xB85A;
constexpr uint32_t TuningName = static_cast<uint32_t>(style::kTuningName);
constexpr uint32_t Arrow = 0xB86A;
constexpr uint32_t BootPanel = 0xB86C;
constexpr uint32_t BootList = static_cast<uint32_t>(style::kBootList);
constexpr uint32_t BootEntry = static_cast<uint32_t>(style::kBootEntry);
constexpr uint32_t BottomBar = 0xB884;
constexpr uint32_t BarButton = 0xB885;
constexpr uint32_t BottomSeparator = 0xB887;
}  // namespace id

// ---- The look: the pages' colours on one grid of 8 pixels.
using namespace page_look;
constexpr uint32_t kOn = 1;

// Three columns of cards over the boot priority band.
constexpr uint32_t kColumnWidth = 320;
constexpr int32_t kColumnLeft[] = {kMargin, kMargin + 320 + kGrid, kMargin + 2 * (320 + kGrid)};
constexpr uint32_t kWideColumn = 1024 - 2 * (320 + kGrid) - 2 * kMargin;
constexpr uint32_t kColumnsHeight = 488;
constexpr int32_t kBandTop = kBodyTop + static_cast<int32_t>(kColumnsHeight) + kGrid;
constexpr uint32_t kBandHeight = static_cast<uint32_t>(kBottomTop - kGrid - kBandTop);
constexpr uint32_t kBandWidth = 1024 - 2 * kMargin;
constexpr uint32_t kInner = kColumnWidth - 2 * kMargin;
constexpr uint32_t kButtonHeight = 28;
constexpr uint32_t kSmallFont = 12;
constexpr uint32_t kBodyFont = 13;
constexpr uint32_t kTitleFont = 16;
constexpr uint32_t kLargeFont = 32;
constexpr uint32_t kLineStep = 22;
constexpr int32_t kFirstLine = 40;

// The cards' heights in each column, from the top.
constexpr uint32_t kSystemHeight = 136;
constexpr uint32_t kTemperatureHeight = 112;
constexpr uint32_t kVoltageHeight = 96;
constexpr uint32_t kProfileHeight = kColumnsHeight - kSystemHeight - kTemperatureHeight - kVoltageHeight - 3 * kGrid;
constexpr uint32_t kDramHeight = 136;
constexpr uint32_t kSataHeight = 152;
constexpr uint32_t kTuningHeight = kColumnsHeight - kDramHeight - kSataHeight - 2 * kGrid;

// The art that the Advanced page's frame shares, files of the driver's firmware volume.
constexpr Guid kLogoFile = "6B1F0C3A-2E54-4D7B-A1C9-3F80E6D2B741"_guid;
constexpr Guid kClockIconFile = "6B1F0C3A-2E54-4D7B-A1C9-3F80E6D2B743"_guid;

constexpr PageItemRecord kTable[] = {
    PageItem(Root, 0, W::PageContainer, id::Root),
    PageItem(MainPanel, Root, W::PageContainer, id::MainPanel),
    PageItem(Backdrop, MainPanel, W::StateImage, id::Backdrop),
    PageItem(HeaderBand, MainPanel, W::StateImage, id::HeaderBand),
    PageItem(Logo, MainPanel, W::StateImage, id::Logo),
    PageItem(Title, MainPanel, W::Text, id::Title, Str::BriskTitle),
    PageItem(Header, MainPanel, W::PageContainer, id::Header),
    PageItem(ClockIcon, Header, W::StateImage, id::ClockIcon),
    PageItem(ClockPanel, Header, W::PageContainer, id::ClockPanel),
    {.id = Clock, .parent = ClockPanel, .widget = W::Clock, .style = NodeStyleId{id::Clock}, .handler = PendingHandler},
    PageItem(HeaderButtons, Header, W::HorizontalList, id::HeaderButtons),
    PendingButton(Language, HeaderButtons, id::Language, Str::LanguageName),
    PendingButton(Search, HeaderButtons, id::Search, Str::SearchButton),
    PendingButton(Lighting, HeaderButtons, id::Lighting, Str::LumioButton),

    // The first column: the system, the processor's temperature, the voltage and the memory profile.
    PageItem(InfoPanel, MainPanel, W::PageContainer, id::Panel),
    PageItem(SystemCard, InfoPanel, W::PageContainer, id::SystemCard),
    PageItem(SystemTitle, SystemCard, W::Text, id::CardTitle, Str::BriskInformation),
    PageItem(BoardLine, SystemCard, W::Text, id::InfoLine, Str::BriskBoardLine),
    PageItem(ProcessorLine, SystemCard, W::Text, id::InfoLine + 1, Str::BriskProcessorLine),
    PageItem(SpeedLine, SystemCard, W::Text, id::InfoLine + 2, Str::BriskSpeedLine),
    PageItem(MemoryLine, SystemCard, W::Text, id::InfoLine + 3, Str::BriskMemoryLine),
    {.id = TemperatureCard,
     .parent = InfoPanel,
     .widget = W::PageContainer,
     .style = NodeStyleId{id::TemperatureCard},
     .handler = PendingHandler},
    PageItem(TemperatureLabel, TemperatureCard, W::Text, id::TemperatureLabel, Str::BriskCpuTemperature),
    PageItem(TemperatureValue, TemperatureCard, W::Text, id::TemperatureValue, Str::BriskCpuTemperatureValue),
    PageItem(VoltageCard, InfoPanel, W::PageContainer, id::VoltageCard),
    PageItem(VoltageLabel, VoltageCard, W::Text, id::VoltageLabel, Str::BriskCoreVoltage),
    PageItem(VoltageValue, VoltageCard, W::Text, id::VoltageValue, Str::BriskCoreVoltageValue),
    PageItem(BoardTemperatureLabel, VoltageCard, W::Text, id::BoardTemperatureLabel, Str::BriskBoardTemperature),
    PageItem(BoardTemperatureValue, VoltageCard, W::Text, id::BoardTemperatureValue, Str::BriskBoardTemperatureValue),
    PageItem(ProfileCard, InfoPanel, W::PageContainer, id::ProfileCard),
    PageItem(ProfileLabel, ProfileCard, W::Text, id::ProfileLabel, Str::BriskOvertune),
    {.id = ProfileDropDown,
     .parent = ProfileCard,
     .widget = W::DropDown,
     .format = ValueFormatKind{106},
     .style = NodeStyleId{id::ProfileDropDown},
     .handler = PendingHandler},
    PageItem(ProfileText, ProfileCard, W::Text, id::ProfileText, Str::BriskProfileText),

    // The second column: the memory modules, the disks and the tuning profile.
    PageItem(StoragePanel, MainPanel, W::PageContainer, id::Panel + 1),
    PageItem(DramCard, StoragePanel, W::PageContainer, id::DramCard),
    PageItem(DramTitle, DramCard, W::Text, id::CardTitle, Str::BriskDramStatus),
    PageItem(DimmLine, DramCard, W::Text, id::DimmLine, Str::BriskDimm1),
    PageItem(DimmLine + 1, DramCard, W::Text, id::DimmLine + 1, Str::BriskDimm2),
    PageItem(DimmLine + 2, DramCard, W::Text, id::DimmLine + 2, Str::BriskDimm3),
    PageItem(DimmLine + 3, DramCard, W::Text, id::DimmLine + 3, Str::BriskDimm4),
    PageItem(SataCard, StoragePanel, W::PageContainer, id::SataCard),
    PageItem(SataTitle, SataCard, W::Text, id::CardTitle, Str::BriskSataInformation),
    PageItem(SataList, SataCard, W::VerticalList, id::SataList),
    PageItem(SataLine, SataList, W::Text, id::SataLine, Str::BriskSata1),
    PageItem(SataLine + 1, SataList, W::Text, id::SataLine, Str::BriskSata2),
    PageItem(SataLine + 2, SataList, W::Text, id::SataLine, Str::BriskSata3),
    PageItem(SataLine + 3, SataList, W::Text, id::SataLine, Str::BriskSata4),
    PageItem(SataLine + 4, SataList, W::Text, id::SataLine, Str::BriskSata5),
    PageItem(TuningPanel, StoragePanel, W::PageContainer, id::TuningPanel),
    PageItem(TuningTitle, TuningPanel, W::Text, id::CardTitle, Str::BriskTuningTitle),
    PageItem(TuningHelp, TuningPanel, W::Text, id::TuningHelp, Str::BriskTuningHelp),
    PendingButton(TuningPrevious, TuningPanel, id::Arrow, Str::BriskPrevious),
    PendingButton(TuningName, TuningPanel, id::TuningName, Str::BriskTuningName),
    PendingButton(TuningNext, TuningPanel, id::Arrow + 1, Str::BriskNext),

    // The third column: the fans.
    PageItem(FanPanel, MainPanel, W::PageContainer, id::FanPanel),
    PageItem(FanTitle, FanPanel, W::Text, id::CardTitle, Str::BriskFanProfile),
    PageItem(FanList, FanPanel, W::VerticalList, id::FanList),
    PageItem(FanRows, FanList, W::Group, id::FanRows),
    PageItem(ChartTitle, FanPanel, W::Text, id::ChartTitle, Str::FanNameCpu),
    PageItem(ChartFrame, FanPanel, W::StateImage, id::ChartFrame),
    PendingButton(Ventra, FanPanel, id::Ventra, Str::BriskVentraControl),

    // The band beneath: the boot priority.
    PageItem(LowerPanel, MainPanel, W::PageContainer, id::LowerPanel),
    PageItem(BootPanel, LowerPanel, W::PageContainer, id::BootPanel),
    PageItem(BootTitle, BootPanel, W::Text, id::CardTitle, Str::BriskBootPriority),
    PageItem(BootHint, BootPanel, W::Text, id::QuietLine, Str::BriskBootHint),
    {.id = BootList,
     .parent = BootPanel,
     .widget = W::HorizontalScroll,
     .style = NodeStyleId{id::BootList},
     .handler = PendingHandler},

    PageItem(BottomBar, MainPanel, W::Group, id::BottomBar),
    PendingButton(Defaults, BottomBar, id::BarButton, Str::BriskDefaults),
    PageItem(BottomSeparator, BottomBar, W::StateImage, id::BottomSeparator),
    PendingButton(Save, BottomBar, id::BarButton + 1, Str::BriskSaveExit),
    PageItem(BottomSeparator, BottomBar, W::StateImage, id::BottomSeparator),
    PendingButton(ToAdvanced, BottomBar, id::BarButton, Str::BriskAdvancedMode),
};

constexpr PageObjectKind Kind(uint32_t object, ItemSubKind subKind, bool reports = false) {
  return {.id = object, .subKind = subKind, .reportEdits = reports};
}
constexpr NodeDataType kOptionListData{202};
constexpr PageObjectKind kKinds[] = {
    Kind(Root, kPageRoot, true),
    Kind(TemperatureCard, kRefreshItem),
    Kind(Clock, kClickItem),
    Kind(Language, kOwnActionButton),
    Kind(Search, kOwnActionButton),
    Kind(Lighting, kOwnActionButton),
    {.id = ProfileDropDown, .subKind = kMemoryChoice, .dataType = kOptionListData, .reportEdits = true},
    Kind(TuningPrevious, kOwnActionButton),
    Kind(TuningName, kOwnActionButton),
    Kind(TuningNext, kOwnActionButton),
    Kind(Ventra, kOwnActionButton),
    Kind(BootList, kBootListItem, true),
    Kind(Defaults, kOwnActionButton),
    Kind(Save, kOwnActionButton),
    Kind(ToAdvanced, kOwnActionButton),
};

DialogStyles& Card(DialogStyles& styles, uint32_t style, Box box) {
  return styles.Place(style, box).With(widget_attr::kBackColor, kPanelColor);
}

DialogStyles& Line(DialogStyles& styles, uint32_t style, int32_t top, uint32_t color, uint32_t font = kBodyFont,
                   int32_t left = kMargin, uint32_t width = kInner) {
  return styles.Text(style, {left, top, width}, font).With(widget_attr::kTextColor, color);
}

void HeaderStyles(DialogStyles& styles) {
  constexpr uint32_t kScreenWidth = dialog_look::kScreenWidth;
  styles.Place(id::HeaderBand, {0, 0, kScreenWidth, kHeaderHeight}).With(widget_attr::kBackColor, kPanelColor);
  constexpr uint32_t kLogoSide = 36;
  styles.Place(id::Logo, {kMargin, (static_cast<int32_t>(kHeaderHeight) - 36) / 2, kLogoSide, kLogoSide})
      .With(WidgetAttrImageFile, kLogoFile);
  styles.Text(id::Title, {kMargin + 36 + kGrid + 4, 17, 200}, kTitleFont).With(widget_attr::kTextColor, kAccent);
  styles.Place(id::Header, {0, 0, kScreenWidth, kHeaderHeight});
  constexpr int32_t kClockLeft = 300;
  constexpr uint32_t kIconSide = 16;
  styles.Place(id::ClockIcon, {kClockLeft, 20, kIconSide, kIconSide}).With(WidgetAttrImageFile, kClockIconFile);
  styles.Place(id::ClockPanel, {kClockLeft + 22, 12, 150, 32});
  styles.Place(id::Clock, {0, 0, 150, 32})
      .With(widget_attr::kFontSize, kBodyFont)
      .With(widget_attr::kTextColor, kTextColor)
      .With(attr::kTextHover, kAccent)
      .With(attr::kVAlign, kOn)
      .With(WidgetAttrReportHover, kOn);
  constexpr int32_t kButtonsLeft = 640;
  styles.Place(id::HeaderButtons, {kButtonsLeft, 14, kScreenWidth - kButtonsLeft - kMargin + 8, kButtonHeight});
  QuietButton(styles, id::Language, {0, 0, 96, kButtonHeight});
  QuietButton(styles, id::Search, {0, 0, 104, kButtonHeight});
  QuietButton(styles, id::Lighting, {0, 0, 152, kButtonHeight});
}

void FirstColumn(DialogStyles& styles) {
  styles.Place(id::Panel, {kColumnLeft[0], kBodyTop, kColumnWidth, kColumnsHeight});
  Card(styles, id::SystemCard, {0, 0, kColumnWidth, kSystemHeight});
  Line(styles, id::CardTitle, kMargin - 4, kAccent, kTitleFont);
  for (uint32_t line = 0; line < 4; ++line)
    Line(styles, id::InfoLine + line, kFirstLine + static_cast<int32_t>(line * kLineStep),
         line == 0 ? kTextColor : kQuietText);

  constexpr int32_t kTemperatureTop = static_cast<int32_t>(kSystemHeight) + kGrid;
  Card(styles, id::TemperatureCard, {0, kTemperatureTop, kColumnWidth, kTemperatureHeight});
  Line(styles, id::TemperatureLabel, kMargin - 4, kQuietText);
  Line(styles, id::TemperatureValue, kFirstLine, kTextColor, kLargeFont);

  constexpr int32_t kVoltageTop = kTemperatureTop + static_cast<int32_t>(kTemperatureHeight) + kGrid;
  Card(styles, id::VoltageCard, {0, kVoltageTop, kColumnWidth, kVoltageHeight});
  constexpr uint32_t kHalf = (kInner - kGrid) / 2;
  constexpr int32_t kRight = kMargin + static_cast<int32_t>(kHalf + kGrid);
  Line(styles, id::VoltageLabel, kMargin - 4, kQuietText, kSmallFont, kMargin, kHalf).With(WidgetAttrWrapText, kOn);
  Line(styles, id::BoardTemperatureLabel, kMargin - 4, kQuietText, kSmallFont, kRight, kHalf)
      .With(WidgetAttrWrapText, kOn);
  Line(styles, id::VoltageValue, 52, kTextColor, kTitleFont + 4, kMargin, kHalf);
  Line(styles, id::BoardTemperatureValue, 52, kTextColor, kTitleFont + 4, kRight, kHalf);

  constexpr int32_t kProfileTop = kVoltageTop + static_cast<int32_t>(kVoltageHeight) + kGrid;
  Card(styles, id::ProfileCard, {0, kProfileTop, kColumnWidth, kProfileHeight});
  Line(styles, id::ProfileLabel, kMargin - 4, kAccent, kTitleFont);
  constexpr uint32_t kListRowColors = 1016;
  const uint32_t rows[] = {kTextColor, kRaisedColor, kScreenColor, kAccent,
                           kAccent,    kRaisedColor, kScreenColor, kAccent};
  styles.Place(id::ProfileDropDown, {kMargin, kFirstLine, kInner, kButtonHeight})
      .With(widget_attr::kFontSize, kBodyFont)
      .With(widget_attr::kTextColor, kTextColor)
      .With(WidgetAttrInsetLeft, kGrid)
      .With(attr::kLabelLeft, kGrid)
      .With(attr::kVAlign, kOn)
      .With(attr::kDrawFrame, kOn)
      .With(attr::kDrawFill, kOn)
      .With(attr::kFrameNormal, kLineColor)
      .With(attr::kFrameFocused, kAccent)
      .With(attr::kFrameHover, kAccent)
      .With(attr::kFrameHoverFocused, kAccent)
      .With(attr::kFillNormal, kRaisedColor)
      .With(attr::kFillFocused, kRaisedColor)
      .With(attr::kFillHover, kRaisedColor)
      .With(attr::kFillHoverFocused, kRaisedColor);
  for (uint32_t i = 0; i < std::size(rows); ++i) styles.With(static_cast<int32_t>(kListRowColors + i), rows[i]);
  Line(styles, id::ProfileText, kFirstLine + static_cast<int32_t>(kButtonHeight) + kGrid, kQuietText)
      .With(WidgetAttrWrapText, kOn);
}

void SecondColumn(DialogStyles& styles) {
  styles.Place(id::Panel + 1, {kColumnLeft[1], kBodyTop, kColumnWidth, kColumnsHeight});
  Card(styles, id::DramCard, {0, 0, kColumnWidth, kDramHeight});
  for (uint32_t line = 0; line < 4; ++line)
    Line(styles, id::DimmLine + line, kFirstLine + static_cast<int32_t>(line * kLineStep), kTextColor);

  constexpr int32_t kSataTop = static_cast<int32_t>(kDramHeight) + kGrid;
  Card(styles, id::SataCard, {0, kSataTop, kColumnWidth, kSataHeight});
  styles.Place(id::SataList, {kMargin, kFirstLine, kInner, kSataHeight - kFirstLine}).With(attr::kSpacingY, 4);
  styles.Text(id::SataLine, {0, 0, kInner}, kBodyFont).With(widget_attr::kTextColor, kTextColor);

  constexpr int32_t kTuningTop = kSataTop + static_cast<int32_t>(kSataHeight) + kGrid;
  Card(styles, id::TuningPanel, {0, kTuningTop, kColumnWidth, kTuningHeight});
  Line(styles, id::TuningHelp, kFirstLine, kQuietText, kSmallFont).With(WidgetAttrWrapText, kOn);
  constexpr uint32_t kArrowSide = 40;
  constexpr int32_t kChooserTop = static_cast<int32_t>(kTuningHeight) - kMargin - static_cast<int32_t>(kArrowSide);
  RaisedButton(styles, id::Arrow, {kMargin, kChooserTop, kArrowSide, kArrowSide}, kTitleFont);
  RaisedButton(
      styles, id::TuningName,
      {kMargin + static_cast<int32_t>(kArrowSide + kGrid), kChooserTop, kInner - 2 * (kArrowSide + kGrid), kArrowSide},
      kTitleFont);
  RaisedButton(styles, id::Arrow + 1,
               {kMargin + static_cast<int32_t>(kInner - kArrowSide), kChooserTop, kArrowSide, kArrowSide}, kTitleFont);
}

void ThirdColumn(DialogStyles& styles) {
  Card(styles, id::FanPanel, {kColumnLeft[2], kBodyTop, kWideColumn, kColumnsHeight});
  constexpr uint32_t kWideInner = kWideColumn - 2 * kMargin;
  styles.Place(id::FanList, {kMargin, kFirstLine, kWideInner, 2 * 52 + kGrid});
  styles.Place(id::FanRows, {0, 0, kWideInner, 2 * 52 + kGrid})
      .With(attr::kSpacingX, kGrid)
      .With(attr::kSpacingY, kGrid);
  constexpr uint32_t kRowWidth = (kWideInner - kGrid) / 2;
  styles.Place(id::FanRow, {0, 0, kRowWidth, 52}).With(widget_attr::kBackColor, kRaisedColor);
  styles.Text(id::FanLabel, {kGrid, 6, kRowWidth - 2 * kGrid}, kSmallFont).With(widget_attr::kTextColor, kQuietText);
  styles.Text(id::FanValue, {kGrid, 24, kRowWidth - 2 * kGrid}, kTitleFont).With(widget_attr::kTextColor, kTextColor);

  constexpr int32_t kChartTitleTop = kFirstLine + 2 * 52 + kGrid + kMargin;
  Line(styles, id::ChartTitle, kChartTitleTop, kQuietText, kBodyFont, kMargin, kWideInner);
  constexpr int32_t kFrameTop = kChartTitleTop + 24;
  constexpr uint32_t kChartInset = 12;
  styles.Place(id::ChartFrame, {kMargin, kFrameTop, kWideInner, kBriskChartHeight + 2 * kChartInset})
      .With(widget_attr::kBackColor, kRaisedColor);
  styles.Place(id::FanChart, {kMargin + static_cast<int32_t>((kWideInner - kBriskChartWidth) / 2),
                              kFrameTop + static_cast<int32_t>(kChartInset), kBriskChartWidth, kBriskChartHeight});
  constexpr uint32_t kPointSide = 1;
  styles.Place(id::FanChartPoint, {0, 0, kPointSide, kPointSide});
  RaisedButton(styles, id::Ventra, {kMargin, static_cast<int32_t>(kColumnsHeight) - kMargin - 36, kWideInner, 36});
}

void BootBand(DialogStyles& styles) {
  styles.Place(id::LowerPanel, {kMargin, kBandTop, kBandWidth, kBandHeight});
  Card(styles, id::BootPanel, {0, 0, kBandWidth, kBandHeight});
  Line(styles, id::QuietLine, kMargin - 2, kQuietText, kSmallFont, 160, 400);
  constexpr uint32_t kListHeight = 48;
  constexpr uint32_t kStripAlong = 1;
  constexpr int32_t kOrientation = WidgetAttrContainerParam;
  constexpr int32_t kSpacing = WidgetAttrContainerParam + 7;
  styles
      .Place(id::BootList,
             {kMargin, static_cast<int32_t>(kBandHeight - kListHeight) - 12, kBandWidth - 2 * kMargin, kListHeight})
      .With(kOrientation, kStripAlong)
      .With(kSpacing, kGrid);
  RaisedButton(styles, id::BootEntry, {0, 0, 232, kListHeight});
}

void BottomBarStyles(DialogStyles& styles) {
  styles.Place(id::BottomBar, {0, kBottomTop, dialog_look::kScreenWidth, kBottomHeight})
      .With(widget_attr::kBackColor, kPanelColor)
      .With(attr::kSpacingX, kGrid);
  QuietButton(styles, id::BarButton, {kMargin, 6, 184, kButtonHeight});
  QuietButton(styles, id::BarButton + 1, {0, 6, 184, kButtonHeight});
  styles.Place(id::BottomSeparator, {0, 12, 1, 16}).With(widget_attr::kBackColor, kLineColor);
}

std::vector<StyleEntry> MakeStyles() {
  DialogStyles styles;
  constexpr uint32_t kScreenWidth = dialog_look::kScreenWidth;
  constexpr uint32_t kScreenHeight = dialog_look::kScreenHeight;
  styles.Place(id::Root, {0, 0, kScreenWidth, kScreenHeight}).With(widget_attr::kBackColor, kScreenColor);
  styles.Place(id::MainPanel, {0, 0, kScreenWidth, kScreenHeight});
  styles.Place(id::Backdrop, {0, 0, kScreenWidth, kScreenHeight}).With(widget_attr::kBackColor, kScreenColor);
  HeaderStyles(styles);
  FirstColumn(styles);
  SecondColumn(styles);
  ThirdColumn(styles);
  BootBand(styles);
  BottomBarStyles(styles);
  return styles.Table();
}

constexpr RotatingEntry kRotation[] = {
    {16, Str::FanNameCpu, Str::BriskFanValue1},
    {17, Str::FanNameChassis1, Str::BriskFanValue2},
    {18, Str::FanNameChassis2, Str::BriskFanValue3},
    {21, Str::BriskCpuOptFan, Str::BriskFanValue4},
    {5, Str::BriskCoreVoltage, Str::BriskCoreVoltageValue},
    {7, Str::BriskBoardTemperature, Str::BriskBoardTemperatureValue},
};
static_assert(std::size(kRotation) > kFanRowCount);

constexpr StringId kDimmStrings[] = {Str::BriskDimm1, Str::BriskDimm2, Str::BriskDimm3, Str::BriskDimm4};
constexpr StringId kSataStrings[] = {Str::BriskSata1, Str::BriskSata2, Str::BriskSata3, Str::BriskSata4,
                                     Str::BriskSata5};

}  // namespace

std::span<const PageItemRecord> Table() { return kTable; }
std::span<const PageObjectKind> Kinds() { return kKinds; }
std::vector<StyleEntry> Styles() { return MakeStyles(); }
std::span<const RotatingEntry> Rotation() { return kRotation; }
std::span<const StringId> DimmStrings() { return kDimmStrings; }
std::span<const StringId> SataStrings() { return kSataStrings; }

}  // namespace brisk_layout
