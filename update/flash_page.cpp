#include "update/flash_page.h"

#include <algorithm>

#include "resources/setup_strings.h"
#include "widgets/containers/group_container.h"
#include "widgets/containers/page_container.h"
#include "widgets/dialogs/dialog_look.h"

namespace flash_page {
namespace {

using dialog_look::Box;
using dialog_look::DialogStyles;
namespace attr = dialog_look::attr;

constexpr ValueFormatKind kTextFormat = dialog_look::kTextFormat;
constexpr ValueFormatKind kListFormat{106};
constexpr ValueFormatKind kProgressFormat{113};
constexpr NodeDataType kPageData{202};
constexpr NodeDataType kProgressData{212};
constexpr ItemSubKind kPageRoot{0x41006};
constexpr ItemSubKind kPopupRoot{0x10100};
constexpr ItemSubKind kOwnList{0x10029};
constexpr ItemSubKind kProgressItem{0x10121};
constexpr ItemSubKind kButton{0x10015};

constexpr PageItemRecord Record(uint32_t id, uint32_t parent, WidgetTypeId widget, StringId text = 0,
                                ItemCallback handler = nullptr) {
  const bool showsText = widget == WidgetTypeId::Text || widget == WidgetTypeId::Button;
  return {.id = id,
          .parent = parent,
          .widget = widget,
          .text = text,
          .format = showsText ? kTextFormat : ValueFormatKind::None,
          .style = NodeStyleId{StyleOf(id)},
          .handler = handler};
}
constexpr PageItemRecord Picture(uint32_t id, uint32_t parent) { return Record(id, parent, WidgetTypeId::StateImage); }
constexpr PageItemRecord Text(uint32_t id, uint32_t parent, StringId text) {
  return Record(id, parent, WidgetTypeId::Text, text);
}
constexpr PageItemRecord Panel(uint32_t id, uint32_t parent) { return Record(id, parent, WidgetTypeId::PageContainer); }

// The page's colours: our calm dark look with the one accent.
constexpr uint32_t kPageColor = 0xFF101214;
constexpr uint32_t kBandColor = 0xFF1A1D20;
constexpr uint32_t kPanelColor = 0xFF181B1E;
constexpr uint32_t kMutedText = 0xFFB8C0C8;
constexpr uint32_t kAccent = dialog_look::kAccent;

constexpr uint32_t kTitleFont = 22;
constexpr uint32_t kHeadingFont = 18;
constexpr uint32_t kBodyFont = 14;
constexpr uint32_t kHelpFont = 12;

constexpr Box kScreen{0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight};
constexpr int32_t kMargin = 32;
constexpr uint32_t kContentWidth = dialog_look::kScreenWidth - 2 * kMargin;
constexpr uint32_t kLineHeight = 24;
constexpr uint32_t kOff = 0;

// The line icons before the headings, files of the driver's firmware volume, and the indent of the text beside them.
constexpr Guid kFlashChipIcon = "9C3E51A7-4D20-4B8E-8F16-0A7D2C59E101"_guid;
constexpr Guid kUsbDriveIcon = "9C3E51A7-4D20-4B8E-8F16-0A7D2C59E102"_guid;
constexpr Guid kCapsuleFileIcon = "9C3E51A7-4D20-4B8E-8F16-0A7D2C59E103"_guid;
constexpr Guid kHelpIcon = "9C3E51A7-4D20-4B8E-8F16-0A7D2C59E104"_guid;
constexpr uint32_t kIconSide = 20;
constexpr int32_t kIndent = 28;
// The lists' headings stand over their rows' text; the file panel keeps its content off its edge.
constexpr int32_t kListLabelIndent = 12;
constexpr int32_t kPanelInset = 8;

constexpr PageObjectKind Kind(uint32_t id, ItemSubKind subKind = ItemSubKind::None, bool reports = false,
                              NodeDataType data = kPageData) {
  return {.id = id, .subKind = subKind, .dataType = data, .reportEdits = reports};
}

constexpr PageObjectKind kPageKinds[] = {
    Kind(Root, kPageRoot, true),
    Kind(InternetButton, kOwnActionButton, true),
    Kind(DriveList, kOwnList, true),
    Kind(FileList, kOwnList, true),
    Kind(ProgressBar, kProgressItem, false, kProgressData),
    Kind(ExitButton, kButton, true),
};

constexpr PageObjectKind kMethodKinds[] = {
    Kind(MethodRoot, kPopupRoot, true),
    Kind(StorageMethod, kButton, true),
    Kind(InternetMethod, kButton, true),
    Kind(MethodNext, kButton, true),
};

}  // namespace

std::vector<PageItemRecord> UpdatePageRecords(const Handlers& handlers, bool internet, bool decoration) {
  std::vector<PageItemRecord> records = {
      Record(Root, 0, WidgetTypeId::PageContainer, 0, handlers.escapeKey),
      Picture(HeaderBand, Root),
      Picture(HeaderLine, Root),
      Picture(FooterBand, Root),
      Text(Title, Root, Str::FlashTitle),
      Picture(FlashMark, Root),
      Text(FlashHeading, Root, Str::FlashHeading),
      Text(CurrentModel, Root, Str::FlashCurrentModel),
      Text(CurrentVersion, Root, Str::FlashCurrentVersion),
      Text(CurrentDate, Root, Str::FlashCurrentDate),
      Text(PathLine, Root, Str::FlashFilePathLine),
      Text(DriveHeading, Root, Str::FlashDriveHeading),
      Text(FolderHeading, Root, Str::FlashFolderHeading),
      Panel(InternetPanel, Root),
      Record(InternetButton, InternetPanel, WidgetTypeId::Button, Str::FlashInternetButton, handlers.internetButton),
      Record(InternetSeparator, Root, WidgetTypeId::Shape),
      Panel(StoragePanel, Root),
      Picture(StorageIcon, StoragePanel),
      Text(StorageHeading, StoragePanel, Str::FlashStorageHeading),
      Panel(DriveHolder, Root),
      Panel(FileHolder, Root),
      {.id = DriveList,
       .parent = DriveHolder,
       .widget = WidgetTypeId::OptionList,
       .format = kListFormat,
       .style = NodeStyleId{StyleOf(DriveList)},
       .handler = handlers.driveList},
      {.id = FileList,
       .parent = FileHolder,
       .widget = WidgetTypeId::OptionList,
       .format = kListFormat,
       .style = NodeStyleId{StyleOf(FileList)},
       .handler = handlers.fileList},
      Panel(FilePanel, Root),
      Picture(FileIcon, FilePanel),
      Text(FileHeading, FilePanel, Str::FlashFileHeading),
      Text(NewModel, FilePanel, Str::FlashNewModel),
      Text(NewVersion, FilePanel, Str::FlashNewVersion),
      Text(NewDate, FilePanel, Str::FlashNewDate),
      Panel(HelpPanel, Root),
      Picture(HelpIcon, HelpPanel),
      Text(HelpHeading, HelpPanel, Str::FlashHelpHeading),
      Text(HelpKeys, HelpPanel, Str::FlashKeyHelp),
      Text(ProgressLine, Root, Str::FlashProgressLine),
      {.id = ProgressBar,
       .parent = Root,
       .widget = WidgetTypeId::ProgressBar,
       .format = kProgressFormat,
       .style = NodeStyleId{StyleOf(ProgressBar)}},
      Panel(ExitPanel, Root),
      Record(ExitButton, ExitPanel, WidgetTypeId::Button, Str::FlashExit, handlers.exitButton),
  };
  std::erase_if(records, [&](const PageItemRecord& record) {
    const bool internetObject =
        record.id == InternetPanel || record.id == InternetButton || record.id == InternetSeparator;
    return (!internet && internetObject) || (!decoration && record.id == HeaderLine);
  });
  return records;
}

std::vector<PageItemRecord> MethodPopupRecords(const Handlers& handlers, bool internet) {
  std::vector<PageItemRecord> records = {
      Record(MethodRoot, 0, WidgetTypeId::PopupPage),
      Picture(MethodBackdrop, MethodRoot),
      Picture(MethodBand, MethodRoot),
      Record(MethodContent, MethodRoot, WidgetTypeId::Group),
      Text(MethodTitle, MethodContent, Str::FlashMethodTitle),
      Text(MethodQuestion, MethodContent, Str::FlashMethodQuestion),
      Record(MethodSeparator, MethodContent, WidgetTypeId::Shape),
      Record(MethodButtons, MethodContent, WidgetTypeId::Group),
      Record(StorageMethod, MethodButtons, WidgetTypeId::Button, Str::FlashViaStorage, handlers.storageMethod),
      Picture(InternetMark, MethodButtons),
      Record(InternetMethod, MethodButtons, WidgetTypeId::Button, Str::FlashViaInternet, handlers.internetMethod),
      Record(MethodNext, MethodRoot, WidgetTypeId::Button, Str::FlashNext, handlers.next),
  };
  if (!internet) {
    std::erase_if(records, [](const PageItemRecord& r) { return r.id == InternetMark || r.id == InternetMethod; });
  }
  return records;
}

std::span<const PageObjectKind> UpdatePageKinds() { return kPageKinds; }
std::span<const PageObjectKind> MethodPopupKinds() { return kMethodKinds; }

std::vector<StyleEntry> UpdatePageStyles() {
  constexpr int32_t kHeaderHeight = 64;
  constexpr int32_t kFooterTop = 704;
  constexpr int32_t kInfoTop = 84;
  constexpr int32_t kPathTop = 196;
  constexpr int32_t kSeparatorTop = 232;
  constexpr int32_t kStorageTop = 246;
  constexpr int32_t kListHeadingTop = 284;
  constexpr int32_t kListTop = 312;
  constexpr uint32_t kListHeight = 296;
  constexpr Box kDriveBox{kMargin, kListTop, 248, kListHeight};
  constexpr Box kFileBox{kMargin + 264, kListTop, 440, kListHeight};
  constexpr Box kFilePanel{kMargin + 720, kListHeadingTop, 240, 150};
  constexpr Box kHelpPanel{kMargin, 620, kContentWidth, 64};
  constexpr Box kInternetPanel{kMargin + 720, kInfoTop, 240, 36};
  constexpr Box kExitPanel{dialog_look::kScreenWidth - kMargin - 140, 716, 140, 40};
  constexpr int32_t kPanelText = kPanelInset + kIndent;
  constexpr uint32_t kPanelTextWidth = kFilePanel.width - kPanelText - kPanelInset;

  // Tab goes round the page's four controls in table order (Internet, drives, files, Exit), as do Left and Right;
  // Up and Down move within a list and leave no control.
  constexpr auto kTabRound = static_cast<uint32_t>(PageNavigation::LeftRightTab);

  DialogStyles styles;
  styles.Place(StyleOf(Root), kScreen)
      .With(widget_attr::kBackColor, kPageColor)
      .With(attr::kNavigationMode, kTabRound)
      .Place(StyleOf(HeaderBand), {0, 0, dialog_look::kScreenWidth, kHeaderHeight})
      .With(widget_attr::kBackColor, kBandColor)
      .Place(StyleOf(HeaderLine), {0, kHeaderHeight, dialog_look::kScreenWidth, 2})
      .With(widget_attr::kBackColor, kAccent)
      .Place(StyleOf(FooterBand), {0, kFooterTop, dialog_look::kScreenWidth, dialog_look::kScreenHeight - kFooterTop})
      .With(widget_attr::kBackColor, kBandColor)
      .Text(StyleOf(Title), {kMargin, 18, kContentWidth - 260}, kTitleFont)
      .Place(StyleOf(FlashMark), {kMargin, kInfoTop + 2, kIconSide, kIconSide})
      .With(WidgetAttrImageFile, kFlashChipIcon)
      .Text(StyleOf(FlashHeading), {kMargin + kIndent, kInfoTop, 400}, kHeadingFont)
      .Text(StyleOf(CurrentModel), {kMargin + kIndent, kInfoTop + 32, 660}, kBodyFont)
      .With(widget_attr::kTextColor, kMutedText)
      .Text(StyleOf(CurrentVersion), {kMargin + kIndent, kInfoTop + 32 + kLineHeight, 660}, kBodyFont)
      .With(widget_attr::kTextColor, kMutedText)
      .Text(StyleOf(CurrentDate), {kMargin + kIndent, kInfoTop + 32 + 2 * kLineHeight, 660}, kBodyFont)
      .With(widget_attr::kTextColor, kMutedText)
      .Text(StyleOf(PathLine), {kMargin + kIndent, kPathTop, kContentWidth - kIndent}, kBodyFont)
      .Place(StyleOf(InternetPanel), kInternetPanel)
      .Button(StyleOf(InternetButton), {0, 0, kInternetPanel.width, kInternetPanel.height}, kBodyFont)
      .Place(StyleOf(InternetSeparator), {kMargin, kSeparatorTop, kContentWidth, 1})
      .With(widget_attr::kBackColor, dialog_look::kSeparatorColor)
      .Place(StyleOf(StoragePanel), {kMargin, kStorageTop, kContentWidth, 28})
      .Place(StyleOf(StorageIcon), {0, 3, kIconSide, kIconSide})
      .With(WidgetAttrImageFile, kUsbDriveIcon)
      .Text(StyleOf(StorageHeading), {kIndent, 0, 500}, kHeadingFont)
      .Text(StyleOf(DriveHeading), {kDriveBox.left + kListLabelIndent, kListHeadingTop, kDriveBox.width}, kBodyFont)
      .With(widget_attr::kTextColor, kAccent)
      .Text(StyleOf(FolderHeading), {kFileBox.left + kListLabelIndent, kListHeadingTop, kFileBox.width}, kBodyFont)
      .With(widget_attr::kTextColor, kAccent)
      .Place(StyleOf(DriveHolder), kDriveBox)
      .With(widget_attr::kBackColor, kPanelColor)
      .Place(StyleOf(FileHolder), kFileBox)
      .With(widget_attr::kBackColor, kPanelColor);
  for (const auto [list, box] : {std::pair{DriveList, kDriveBox}, std::pair{FileList, kFileBox}}) {
    // The list draws no box of its own: its holder is the panel, and the focused list shows its row in the accent.
    styles.List(StyleOf(list), {0, 0, box.width, box.height}, kBodyFont)
        .With(attr::kDrawFrame, kOff)
        .With(attr::kDrawFill, kOff)
        .With(attr::kDrawShadow, kOff);
  }
  styles.Place(StyleOf(FilePanel), kFilePanel)
      .With(widget_attr::kBackColor, kPanelColor)
      .Place(StyleOf(FileIcon), {kPanelInset, 4, kIconSide, kIconSide})
      .With(WidgetAttrImageFile, kCapsuleFileIcon)
      .Text(StyleOf(FileHeading), {kPanelText, 2, kPanelTextWidth}, kHeadingFont)
      .Text(StyleOf(NewModel), {kPanelText, 40, kPanelTextWidth}, kBodyFont)
      .Text(StyleOf(NewVersion), {kPanelText, 40 + kLineHeight, kPanelTextWidth}, kBodyFont)
      .Text(StyleOf(NewDate), {kPanelText, 40 + 2 * kLineHeight, kPanelTextWidth}, kBodyFont)
      .Place(StyleOf(HelpPanel), kHelpPanel)
      .Place(StyleOf(HelpIcon), {0, 4, kIconSide, kIconSide})
      .With(WidgetAttrImageFile, kHelpIcon)
      .Text(StyleOf(HelpHeading), {kIndent, 2, 400}, kHeadingFont)
      .Text(StyleOf(HelpKeys), {kIndent, 34, kContentWidth - kIndent}, kHelpFont)
      .With(widget_attr::kTextColor, kMutedText)
      .Text(StyleOf(ProgressLine), {kMargin + kIndent, 624, kContentWidth - kIndent}, kBodyFont)
      .Place(StyleOf(ProgressBar), {kMargin + kIndent, 656, kContentWidth - 2 * kIndent, 18})
      .Place(StyleOf(ExitPanel), kExitPanel)
      .Button(StyleOf(ExitButton), {0, 0, kExitPanel.width, kExitPanel.height}, kBodyFont);
  return styles.Table();
}

std::vector<StyleEntry> MethodPopupStyles() {
  constexpr uint32_t kWidth = 512;
  constexpr int32_t kBandTop = 254;
  constexpr uint32_t kBandHeight = 260;
  constexpr uint32_t kButtonWidth = 240;
  constexpr uint32_t kButtonHeight = 40;
  DialogStyles styles;
  styles.Place(StyleOf(MethodRoot), kScreen)
      .Backdrop(StyleOf(MethodBackdrop))
      .Band(StyleOf(MethodBand), kBandTop, kBandHeight)
      .Place(StyleOf(MethodContent), {256, kBandTop + 24, kWidth, 180})
      .With(attr::kSpacingY, 16)
      .Text(StyleOf(MethodTitle), {0, 0, kWidth}, kHeadingFont)
      .Text(StyleOf(MethodQuestion), {0, 0, kWidth}, kBodyFont)
      .Place(StyleOf(MethodSeparator), {0, 0, kWidth, 1})
      .With(widget_attr::kBackColor, dialog_look::kSeparatorColor)
      .Place(StyleOf(MethodButtons), {0, 0, kWidth, kButtonHeight})
      .With(attr::kSpacingX, 32)
      // Left and Right go between the two methods; Down goes on to Next.
      .With(GroupAttrFlowMode, static_cast<uint32_t>(GroupFlowMode::KeepTab))
      .Button(StyleOf(StorageMethod), {0, 0, kButtonWidth, kButtonHeight}, kBodyFont)
      .Place(StyleOf(InternetMark), {0, 0, 0, 0})
      .Button(StyleOf(InternetMethod), {0, 0, kButtonWidth, kButtonHeight}, kBodyFont)
      .Button(StyleOf(MethodNext), {638, kBandTop + kBandHeight - 56, 130, 35}, kBodyFont);
  return styles.Table();
}

}  // namespace flash_page
