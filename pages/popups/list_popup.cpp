#include "pages/popups/list_popup.h"

#include "widgets/dialogs/confirm_dialog.h"
#include "widgets/dialogs/dialog_look.h"

namespace list_popup {

namespace {

using dialog_look::Box;
using dialog_look::DialogStyles;
namespace attr = dialog_look::attr;

// Each object's style is its id plus this.
constexpr uint32_t kStyleOffset = 16;
constexpr uint32_t Styled(uint32_t id) { return id + kStyleOffset; }

constexpr ValueFormatKind kOptionText{106};
constexpr NodeDataType kPopupData{202};

std::vector<StyleEntry> ListPopupStyles() {
  constexpr uint32_t kWidth = 512;
  constexpr uint32_t kTitleFontSize = 18;
  constexpr uint32_t kBodyFontSize = 14;
  constexpr int32_t kBandTop = 229;
  constexpr uint32_t kBandHeight = 410;
  constexpr uint32_t kRowSpacing = 5;
  constexpr uint32_t kSeparatorHeight = 10;
  constexpr Box kContent{256, 239, kWidth, 340};
  constexpr Box kListBox{0, 0, kWidth, 300};
  constexpr Box kCancelButton{638, 594, 130, 35};
  DialogStyles styles;
  styles.Place(Styled(Root), {0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight})
      .Backdrop(Styled(Backdrop))
      .Band(Styled(Band), kBandTop, kBandHeight)
      .Place(Styled(Content), kContent)
      .With(attr::kSpacingY, kRowSpacing)
      .Text(Styled(Title), Box{0, 0, kWidth}, kTitleFontSize)
      .Place(Styled(Separator), {0, 0, kWidth, kSeparatorHeight})
      .With(widget_attr::kBackColor, dialog_look::kSeparatorColor)
      .List(Styled(List), kListBox, kBodyFontSize)
      .Button(Styled(Cancel), kCancelButton, kBodyFontSize);
  return styles.Table();
}

}  // namespace

Result<BuiltPage> ListPopupBuild(const ListPopupShape& shape, OwnListData& rows, StyleScale scale) {
  using dialog_look::ButtonRecord;
  using dialog_look::PictureRecord;
  using dialog_look::TextRecord;
  const PageItemRecord records[] = {
      {.id = Root, .widget = WidgetTypeId::PopupPage, .style = NodeStyleId{Styled(Root)}},
      PictureRecord(Backdrop, Root, Styled(Backdrop)),
      PictureRecord(Band, Root, Styled(Band)),
      {.id = Content, .parent = Root, .widget = WidgetTypeId::Group, .style = NodeStyleId{Styled(Content)}},
      TextRecord(Title, Content, Styled(Title), shape.title),
      {.id = Separator, .parent = Content, .widget = WidgetTypeId::Shape, .style = NodeStyleId{Styled(Separator)}},
      {.id = List,
       .parent = Content,
       .widget = WidgetTypeId::OptionList,
       .format = kOptionText,
       .style = NodeStyleId{Styled(List)}},
      ButtonRecord(Cancel, Root, Styled(Cancel), confirm_strings::kCancel, shape.cancel),
  };
  const auto kind = [](uint32_t id, ItemSubKind subKind = ItemSubKind::None, bool reports = false) {
    return PageObjectKind{.id = id, .subKind = subKind, .dataType = kPopupData, .reportEdits = reports};
  };
  const PageObjectKind kinds[] = {
      kind(Root, shape.rootKind, shape.rootReports),
      kind(Backdrop),
      kind(Band),
      kind(Content),
      kind(Title, kOwnTextById),
      kind(Separator),
      kind(List, shape.listKind, true),
      kind(Cancel, kOwnTextById, true),
  };
  const std::vector<StyleEntry> styles = ListPopupStyles();
  BuiltPage page = TRY(PageBuild({.records = records, .kinds = kinds, .styles = styles}, scale));
  if (SetupTreeNode* list = page.Find(List)) list->item->data = &rows;
  return page;
}

}  // namespace list_popup
