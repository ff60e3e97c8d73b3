// The Brisk page as data: its layout table, the own items that its objects show, its style table with the page's
// geometry and colours, and the readings that its refresh tick rotates through. brisk_page.cpp builds them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gui/nodes/style_table.h"
#include "gui/tree/page_items.h"
#include "widgets/layout/page_layout.h"

namespace brisk_layout {

enum Object : uint32_t {
  Root = 45056,
  MainPanel = 45057,
  Backdrop = 45058,
  HeaderBand = 45059,
  Logo = 45061,
  Header = 45064,
  ClockPanel = 45065,
  Clock = 45066,
  ClockIcon = 45067,
  Title = 45068,
  HeaderButtons = 45069,
  Language = 45074,
  Search = 45078,
  Lighting = 45079,
  InfoPanel = 45082,
  SystemCard = 45083,
  SystemTitle = 45084,
  BoardLine = 45085,
  ProcessorLine = 45086,
  SpeedLine = 45087,
  MemoryLine = 45088,
  TemperatureCard = 45089,
  TemperatureLabel = 45090,
  TemperatureValue = 45092,
  VoltageCard = 45093,
  VoltageLabel = 45095,
  VoltageValue = 45096,
  BoardTemperatureLabel = 45097,
  BoardTemperatureValue = 45098,
  StoragePanel = 45099,
  DramCard = 45100,
  DramTitle = 45101,
  DimmLine = 45102,  // one a slot, up to 45109
  ProfileCard = 45111,
  ProfileLabel = 45112,
  ProfileDropDown = 45113,
  ProfileText = 45114,
  SataCard = 45115,
  SataList = 45116,
  SataTitle = 45117,
  SataLine = 45118,  // one a port, up to 45122
  FanPanel = 45133,
  FanTitle = 45134,
  FanList = 45135,
  FanRows = 45136,
  ChartTitle = 45141,
  ChartFrame = 45142,
  FanChart = 45143,
  Ventra = 45144,
  LowerPanel = 45146,
  TuningPanel = 45148,
  TuningTitle = 45149,
  TuningHelp = 45150,
  TuningName = 45165,
  TuningPrevious = 45166,
  TuningNext = 45167,
  BootPanel = 45168,
  BootTitle = 45169,
  BootHint = 45170,
  BootList = 45172,
  BottomBar = 45176,
  BottomSeparator = 45177,
  Defaults = 45178,
  Save = 45179,
  ToAdvanced = 45180,
  // The nodes that the page adds: the fan rows and the boot list's entries.
  FanRow = 45190,
  FanLabel = 45191,
  FanValue = 45192,
  BootEntry = 45193,
  FanChartPoint = 45194,
};

// The style ids that the page finds its nodes by.
namespace style {
inline constexpr NodeStyleId kFanRows{0xB84C};
inline constexpr NodeStyleId kFanRow{0xB84D};
inline constexpr NodeStyleId kFanLabel{0xB84F};
inline constexpr NodeStyleId kFanValue{0xB850};
inline constexpr NodeStyleId kFanChart{0xB853};
inline constexpr NodeStyleId kFanChartPoint{0xB855};
inline constexpr NodeStyleId kTuningName{0xB869};
inline constexpr NodeStyleId kBootList{0xB870};
inline constexpr NodeStyleId kBootEntry{0xB87D};
}  // namespace style

// The own items of the page's objects.
inline constexpr ItemSubKind kPageRoot{0x1001A};
inline constexpr ItemSubKind kPlainText{0x10013};
inline constexpr ItemSubKind kClickItem{0x10015};
inline constexpr ItemSubKind kRefreshItem{0x10019};
inline constexpr ItemSubKind kArrowButton{0x10026};
inline constexpr ItemSubKind kMemoryChoice{0x41002};
// The boot list names its entries itself: the framework's boot-order copy would name them by BootOrder's places,
// which the shown entries are not once an option is hidden.
inline constexpr ItemSubKind kBootListItem{0x10055};
inline constexpr ItemSubKind kBootEntryItem{0x10054};
inline constexpr ValueFormatKind kTextFormat{105};

// One reading of the refresh tick: the provider's item, and the strings of its label and value.
struct RotatingEntry {
  uint32_t item;
  StringId label;
  StringId value;
};
// The fans first, one row each, then the voltage and the board temperature.
std::span<const RotatingEntry> Rotation();
inline constexpr size_t kFanRowCount = 4;

std::span<const PageItemRecord> Table();
std::span<const PageObjectKind> Kinds();
std::vector<StyleEntry> Styles();
// The strings of the memory slots' and the storage ports' lines, in order.
std::span<const StringId> DimmStrings();
std::span<const StringId> SataStrings();

}  // namespace brisk_layout
