#include "widgets/dialogs/progress_dialog.h"

#include <algorithm>

#include "gui/tree/widget_needs.h"
#include "widgets/dialogs/dialog_look.h"

namespace {

using dialog_look::Box;
using dialog_look::PictureRecord;
using dialog_look::TextRecord;

enum ProgressObject : uint32_t { Root = 69, Backdrop, Band, Title, Message, Line, Bar };
enum ProgressStyle : uint32_t {
  RootStyle = 0x3000,
  BackdropStyle,
  BandStyle,
  TitleStyle,
  MessageStyle,
  LineStyle,
  BarStyle
};

constexpr ValueFormatKind kProgressValue{113};
constexpr NodeDataType kProgressData{212};
constexpr ItemSubKind kProgressRoot{0x10120};
constexpr ItemSubKind kProgressBar{0x10121};

// The placeholders that the first box's texts replace.
constexpr StringId kTitlePlaceholder = 118;
constexpr StringId kMessagePlaceholder = 119;

constexpr uint64_t kLastShownPercent = 99;
constexpr uint64_t kDone = 100;
constexpr uint8_t kMostDots = 3;

enum class Operation : uint8_t { Open = 1, Update = 2, Close = 3 };

constexpr PageItemRecord kProgressTable[] = {
    {.id = Root, .widget = WidgetTypeId::PageContainer, .style = NodeStyleId{RootStyle}},
    PictureRecord(Backdrop, Root, BackdropStyle),
    PictureRecord(Band, Root, BandStyle),
    TextRecord(Title, Root, TitleStyle),
    TextRecord(Message, Root, MessageStyle),
    TextRecord(Line, Root, LineStyle),
    {.id = Bar,
     .parent = Root,
     .widget = WidgetTypeId::ProgressBar,
     .format = kProgressValue,
     .style = NodeStyleId{BarStyle}},
};

constexpr PageObjectKind kProgressKinds[] = {
    {.id = Root, .subKind = kProgressRoot},
    {.id = Title, .subKind = kOwnTextById},
    {.id = Message, .subKind = kOwnTextById},
    {.id = Line, .subKind = kOwnTextById},
    {.id = Bar, .subKind = kProgressBar, .dataType = kProgressData},
};

std::vector<StyleEntry> ProgressStyles() {
  constexpr uint32_t kTitleFontSize = 18;
  constexpr uint32_t kBodyFontSize = 14;
  dialog_look::DialogStyles styles;
  styles.Place(RootStyle, {0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight})
      .Backdrop(BackdropStyle)
      .Band(BandStyle, 229, 350)
      .Text(TitleStyle, Box{225, 254, 600}, kTitleFontSize)
      .Text(MessageStyle, Box{225, 304, 600}, kBodyFontSize)
      .Text(LineStyle, Box{300, 404, 400}, kBodyFontSize)
      .Place(BarStyle, {300, 450, 400, 30});
  return styles.Table();
}

void SetString(SetupTreeNode* node, StringId id) {
  if (!node || !node->item || !node->item->OwnData()) return;
  node->item->OwnData()->value = id;
  node->RaiseTo(NodeUpdateLevel::ValueText);
}

}  // namespace

void ProgressDialog::DlgProgressBuild() {
  page_.TreePageFree(needs_.Tree());
  const std::vector<StyleEntry> styles = ProgressStyles();
  Result<BuiltPage> built =
      PageBuild({.records = kProgressTable, .kinds = kProgressKinds, .styles = styles}, needs_.Scale());
  if (built) page_ = std::move(*built);
}

String ProgressDialog::PercentageLine(uint64_t percentage) {
  String line = u"Progress: ";
  for (char digit : std::to_string(std::min(percentage, kLastShownPercent))) line.push_back(char16_t(digit));
  line.push_back(u'%');
  if (percentage >= kDone) {
    line.append(progressDots_, u'.');
    progressDots_ = progressDots_ == kMostDots ? 0 : progressDots_ + 1;
  }
  return line;
}

void ProgressDialog::DlgProgressSetTexts(const char16_t* title, const char16_t* message) {
  // A caller that passes no text keeps the one it gave before: its updates usually name only the percentage.
  if (title) titleToken_ = needs_.UpdateString(titleToken_ ? titleToken_ : kTitlePlaceholder, title);
  if (message) messageToken_ = needs_.UpdateString(messageToken_ ? messageToken_ : kMessagePlaceholder, message);
  if (!titleToken_) titleToken_ = kTitlePlaceholder;
  if (!messageToken_) messageToken_ = kMessagePlaceholder;
  SetString(page_.Find(Title), titleToken_);
  SetString(page_.Find(Message), messageToken_);
  if (SetupTreeNode* bar = page_.Find(Bar)) bar->RaiseTo(NodeUpdateLevel::Content);
}

void ProgressDialog::ShowAgain() {
  needs_.Tree().ShowPage(page_.Root(), nullptr);
  // The bar shows the percentage of the last call, as four little-endian bytes.
  SetupTreeNode* bar = page_.Find(Bar);
  if (TreeWidget* widget = bar ? bar->Widget() : nullptr) {
    const uint8_t bytes[] = {static_cast<uint8_t>(percentage_), static_cast<uint8_t>(percentage_ >> 8),
                             static_cast<uint8_t>(percentage_ >> 16), static_cast<uint8_t>(percentage_ >> 24)};
    widget->SetValueText(bytes);
    widget->Refresh();
  }
}

void ProgressDialog::ShowOnce() {
  ShowAgain();
  // One turn of the loop, whoever called: the box never waits for an answer.
  const bool singlePass = runs_.SinglePass();
  runs_.SetSinglePass(true);
  ModalRun run(*this);
  runs_.Run(run);
  runs_.SetSinglePass(singlePass);
}

Status ProgressDialog::DlgProgressBox(uint8_t operation, const char16_t* title, const char16_t* message,
                                      uint64_t percentage, void** box) {
  if (!page_) return EFI_NOT_READY;
  switch (static_cast<Operation>(operation)) {
    case Operation::Open:
      DlgProgressSetTexts(title, message);
      SetString(page_.Find(Line), 0);
      percentage_ = static_cast<uint32_t>(std::min<uint64_t>(percentage, UINT32_MAX));
      needs_.PointerVisible(false);
      ShowOnce();
      return EFI_SUCCESS;
    case Operation::Update:
      DlgProgressSetTexts(title, message);
      if (!box) return EFI_UNSUPPORTED;
      percentage_ = static_cast<uint32_t>(std::min<uint64_t>(percentage, UINT32_MAX));
      lineToken_ = needs_.UpdateString(lineToken_, PercentageLine(percentage));
      SetString(page_.Find(Line), lineToken_);
      ShowOnce();
      return EFI_SUCCESS;
    case Operation::Close:
      needs_.PointerVisible(true);
      runs_.ShowBehind();
      return EFI_SUCCESS;
  }
  return EFI_SUCCESS;
}
