// The update utility's two pages as data: the update page with its drive and file lists, the information of the
// running and the chosen image, the progress bar and Exit; and the popup that asks for the update method. Every
// object's style is its id plus `kFlashStyleOffset`.
#pragma once

#include <vector>

#include "gui/nodes/style_table.h"
#include "gui/tree/page_items.h"
#include "widgets/layout/page_layout.h"

namespace flash_page {

inline constexpr uint32_t kFlashStyleOffset = 0x800;

enum Object : uint32_t {
  Root = 0xAB000,
  HeaderBand = 0xAB001,
  HeaderLine = 0xAB002,  // left out when the board hides the second decoration
  FooterBand = 0xAB003,
  Title = 0xAB004,
  FlashMark = 0xAB005,
  FlashHeading = 0xAB006,
  CurrentModel = 0xAB007,
  CurrentVersion = 0xAB008,
  CurrentDate = 0xAB009,
  PathLine = 0xAB00A,
  DriveHeading = 0xAB00B,
  FolderHeading = 0xAB00C,
  InternetPanel = 0xAB00D,
  InternetButton = 0xAB00E,
  InternetSeparator = 0xAB00F,
  StoragePanel = 0xAB010,
  StorageIcon = 0xAB011,
  StorageHeading = 0xAB012,
  DriveHolder = 0xAB013,
  FileHolder = 0xAB014,
  DriveList = 0xAB015,
  FileList = 0xAB016,
  FilePanel = 0xAB017,
  FileIcon = 0xAB018,
  FileHeading = 0xAB019,
  NewModel = 0xAB01A,
  NewVersion = 0xAB01B,
  NewDate = 0xAB01C,
  HelpPanel = 0xAB01D,
  HelpIcon = 0xAB01E,
  HelpHeading = 0xAB01F,
  HelpKeys = 0xAB020,
  ProgressLine = 0xAB021,
  ProgressBar = 0xAB022,
  ExitPanel = 0xAB023,
  ExitButton = 0xAB024,

  MethodRoot = 0xAB025,
  MethodBackdrop = 0xAB026,  // dims the update page behind the popup
  MethodBand = 0xAB027,
  MethodContent = 0xAB028,
  MethodTitle = 0xAB029,
  MethodQuestion = 0xAB02A,
  MethodSeparator = 0xAB02B,
  MethodButtons = 0xAB02C,
  StorageMethod = 0xAB02D,
  InternetMark = 0xAB02E,
  InternetMethod = 0xAB02F,
  MethodNext = 0xAB030,
};

// The handlers that the pages' records name.
struct Handlers {
  ItemCallback driveList;
  ItemCallback fileList;
  ItemCallback escapeKey;
  ItemCallback exitButton;
  ItemCallback internetButton;
  ItemCallback storageMethod;
  ItemCallback internetMethod;
  ItemCallback next;
};

// The update page's records, without the Internet objects when the board offers no Internet path and without the
// second decoration when the board hides it.
std::vector<PageItemRecord> UpdatePageRecords(const Handlers& handlers, bool internet, bool decoration);
std::vector<PageItemRecord> MethodPopupRecords(const Handlers& handlers, bool internet);
std::span<const PageObjectKind> UpdatePageKinds();
std::span<const PageObjectKind> MethodPopupKinds();
std::vector<StyleEntry> UpdatePageStyles();
std::vector<StyleEntry> MethodPopupStyles();

constexpr uint32_t StyleOf(uint32_t object) { return object + kFlashStyleOffset; }

}  // namespace flash_page
