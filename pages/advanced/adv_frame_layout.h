// The Advanced page's frame as data: its layout table, the own items that its objects show, its style table with the
// frame's geometry and colours, the FAQ popup's table, and the hardware monitor's tables. adv_frame.cpp builds them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "gui/nodes/style_table.h"
#include "gui/tree/page_items.h"
#include "widgets/layout/page_layout.h"

namespace adv_layout {

enum Object : uint32_t {
  Root = 28672,
  Backdrop = 28673,
  HeaderBand = 28674,
  Logo = 28675,
  ColumnGlow = 28676,  // left out where the board asks for a plain frame
  HelpRule = 28677,
  VersionLine = 28678,
  Header = 28679,
  ClockPanel = 28680,
  Clock = 28681,
  ClockIcon = 28682,
  HeaderDivider = 28683,
  HeaderButtons = 28684,
  HotKeys = 28685,
  Search = 28686,
  Pinboard = 28687,
  Language = 28690,
  Ventra = 28691,
  Lighting = 28694,
  SetupPage = 28695,
  TabRow = 28696,
  Tab = 28697,
  FormPageList = 28698,
  HelpBackground = 28702,
  HelpText = 28703,
  RightColumn = 28704,
  MonitorHolder = 28705,
  MonitorTitleRow = 28706,
  MonitorIcon = 28707,
  MonitorTitle = 28708,
  BottomBar = 28712,
  LastModified = 28715,
  BottomSeparator = 28716,
  ToBrisk = 28717,
  Faq = 28718,
  // The FAQ popup.
  FaqRoot = 28719,
  FaqShadow = 28720,
  FaqPanel = 28721,
  FaqIcon = 28722,
  FaqText = 28723,
  // The nodes that the monitor and the tabs add; they share one object id a kind.
  MonitorRow = 28730,
  MonitorLabel = 28731,
  MonitorValue = 28732,
  MonitorSectionRow = 28733,
  MonitorSectionTitle = 28734,
  MonitorSeparator = 28735,
};

// The own items that the frame's objects show.
inline constexpr ItemSubKind kFrameRoot{0x10014};
inline constexpr ItemSubKind kVersionText{0x10013};
inline constexpr ItemSubKind kSetupPageHolder{0x10010};
inline constexpr ItemSubKind kTabRowItem{0x1000F};
inline constexpr ItemSubKind kTabItem{0x10004};
inline constexpr ItemSubKind kClickItem{0x10015};
inline constexpr ItemSubKind kRefreshColumn{0x10019};
inline constexpr ItemSubKind kFaqPopupRoot{0x10100};
inline constexpr ValueFormatKind kTextFormat{105};

// The style ids of the monitor's rows; the last row of a section with an odd number of rows spans the column.
namespace monitor_style {
inline constexpr NodeStyleId SectionRow{0x7824};
inline constexpr NodeStyleId SectionTitle{0x7827};
inline constexpr NodeStyleId Row{0x7828};
inline constexpr NodeStyleId RowWide{0x7829};
inline constexpr NodeStyleId Label{0x782A};
inline constexpr NodeStyleId LabelWide{0x782B};
inline constexpr NodeStyleId Value{0x782C};
inline constexpr NodeStyleId ValueWide{0x782D};
inline constexpr NodeStyleId Separator{0x782E};
}  // namespace monitor_style

// One reading of the monitor: the provider's item, and the strings of its label and value.
struct MonitorEntry {
  uint32_t item;
  StringId label;
  StringId value;
};
struct MonitorSection {
  StringId title;
  std::span<const MonitorEntry> entries;
};

std::span<const PageItemRecord> FrameTable();
std::span<const PageObjectKind> FrameKinds();
std::vector<StyleEntry> FrameStyles();
std::span<const PageItemRecord> FaqTable();
std::span<const PageObjectKind> FaqKinds();
std::vector<StyleEntry> FaqStyles();
// CPU, Memory and Voltage, in the column's order.
std::span<const MonitorSection> MonitorSections();
// The readings in the order that the refresh tick takes them, one a tick.
std::span<const MonitorEntry> MonitorRotation();

}  // namespace adv_layout
