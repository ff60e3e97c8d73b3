#include "pages/popups/setting_popups.h"

#include <algorithm>

#include "gui/tree/setup_tree.h"
#include "pages/page_styles.h"
#include "protocols/board_stores.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "widgets/dialogs/dialog_look.h"

namespace {

using dialog_look::Box;
using dialog_look::DialogStyles;
namespace attr = dialog_look::attr;

// Each popup's two objects; the lighting popup's follow the language popup's.
enum PopupObject : uint32_t {
  LanguageRoot = 0x4E00,
  LanguageList = 0x4E01,
  LightingRoot = 0x4E10,
  LightingList = 0x4E11,
};
using page_styles::Styled;

constexpr NodeDataType kPopupData{202};
constexpr ItemSubKind kPopupRoot{0x10100};
// A list whose value is its current row, which it asks its callback for.
constexpr ItemSubKind kRowList{0x1002A};
constexpr ValueFormatKind kOptionText{106};
// What a list reports for a key that it did not use.
constexpr uint64_t kListKeyNotUsed = 0xFFFFFFFE;

constexpr uint32_t kListFontSize = 14;
// The lighting store's bytes that the popup reads and writes: the mode (0 off, 1 on) and its copy.
constexpr size_t kLightingMode = setup_led::kLightingOn;
constexpr size_t kLightingModeCopy = setup_led::kLightingOnCopy;
constexpr size_t kLightingStoreSize = kLightingModeCopy + 1;

SettingPopups* gPopups = nullptr;

void LanguageListEvent(GuiItem&, uint64_t code) {
  if (gPopups) gPopups->ListEvent(SettingPopups::Kind::Language, code);
}
void LightingListEvent(GuiItem&, uint64_t code) {
  if (gPopups) gPopups->ListEvent(SettingPopups::Kind::Lighting, code);
}

struct PopupShape {
  uint32_t root;
  uint32_t list;
  uint32_t width;
  uint32_t height;
};
constexpr PopupShape kLanguageShape{LanguageRoot, LanguageList, 250, 300};
constexpr PopupShape kLightingShape{LightingRoot, LightingList, 160, 300};

constexpr PageItemRecord kLanguagePopup[] = {
    {.id = LanguageRoot, .widget = WidgetTypeId::PageContainer, .style = NodeStyleId{Styled(LanguageRoot)}},
    {.id = LanguageList,
     .parent = LanguageRoot,
     .widget = WidgetTypeId::OptionList,
     .format = kOptionText,
     .style = NodeStyleId{Styled(LanguageList)}},
};
constexpr PageItemRecord kLightingPopup[] = {
    {.id = LightingRoot, .widget = WidgetTypeId::PageContainer, .style = NodeStyleId{Styled(LightingRoot)}},
    {.id = LightingList,
     .parent = LightingRoot,
     .widget = WidgetTypeId::OptionList,
     .format = kOptionText,
     .style = NodeStyleId{Styled(LightingList)}},
};
constexpr PageObjectKind kLanguageKinds[] = {
    {.id = LanguageRoot, .subKind = kPopupRoot, .dataType = kPopupData},
    {.id = LanguageList, .subKind = kRowList, .dataType = kPopupData, .reportEdits = true},
};
constexpr PageObjectKind kLightingKinds[] = {
    {.id = LightingRoot, .subKind = kPopupRoot, .dataType = kPopupData},
    {.id = LightingList, .subKind = kRowList, .dataType = kPopupData, .reportEdits = true},
};

// A dark list framed in the accent, its rows white and cyan where the focus and the selection are; it is as high as
// its rows, within the popup's box, which itself draws nothing.
std::vector<StyleEntry> PopupStyles(const PopupShape& shape) {
  constexpr uint32_t kOff = 0;
  DialogStyles styles;
  styles.Place(Styled(shape.root), Box{0, 0, shape.width, shape.height})
      .With(attr::kDrawFill, kOff)
      .With(attr::kDrawFrame, kOff)
      .List(Styled(shape.list), Box{0, 0, shape.width, shape.height}, kListFontSize)
      .With(widget_attr::kBackColor, dialog_look::kBandColor)
      .With(attr::kFrameNormal, dialog_look::kAccent)
      .With(attr::kFrameFocused, dialog_look::kAccent)
      .With(attr::kTextSelected, dialog_look::kAccent);
  return styles.Table();
}

}  // namespace

SettingPopups::SettingPopups(SettingPopupNeeds& needs) : needs_(needs) {
  gPopups = this;
  language_.rows.onValue = LanguageListEvent;
  lighting_.rows.onValue = LightingListEvent;
}

SettingPopups::~SettingPopups() {
  if (gPopups == this) gPopups = nullptr;
}

void SettingPopups::PagesFree(SetupTree& tree) {
  language_.page.TreePageFree(tree);
  lighting_.page.TreePageFree(tree);
}

void SettingPopups::Open(Kind kind, ScreenBox under) {
  PopupState& popup = Of(kind);
  SetupTree& tree = needs_.Tree();
  popup.page.TreePageFree(tree);
  const bool language = kind == Kind::Language;
  const PopupShape& shape = language ? kLanguageShape : kLightingShape;
  const std::vector<StyleEntry> styles = PopupStyles(shape);
  const PageLayout layout{.records = language ? std::span<const PageItemRecord>(kLanguagePopup) : kLightingPopup,
                          .kinds = language ? std::span<const PageObjectKind>(kLanguageKinds) : kLightingKinds,
                          .styles = styles};
  Result<BuiltPage> built = PageBuild(layout, needs_.Scale());
  if (!built) {
    DebugPrint("Setup: the %a popup could not be built", language ? "language" : "lighting");
    return;
  }
  popup.page = *std::move(built);
  if (SetupTreeNode* list = popup.page.Find(shape.list)) list->item->data = &popup.rows;
  Fill(kind);
  tree.ShowPage(popup.page.Root(), nullptr);
  if (CView* view = popup.page.Root()->View()) {
    // Under its button, but never past the screen's right edge.
    const CView* screen = view->GetParent();
    const int32_t rightmost = screen ? screen->GetWidth() - view->GetWidth() : under.left;
    view->SetLeft(std::max(0, std::min(under.left, rightmost)));
    view->SetTop(under.top);
    view->Invalidate();
  }
  DebugPrint("Setup: the %a popup is open", language ? "language" : "lighting");
}

void SettingPopups::LumioHotKey() {
  const std::optional<ScreenBox> button = needs_.LightingButton();
  if (!button) return;
  constexpr int32_t kBelowButton = 3;
  LumioPopupOpen({button->left, button->top + button->height + kBelowButton, 0, 0});
}

void SettingPopups::ListEvent(Kind kind, uint64_t code) {
  if (code == OwnListData::kListRefresh) return Fill(kind);
  if (code == kListKeyNotUsed) return;
  Pick(kind, code);
}

void SettingPopups::Fill(Kind kind) {
  PopupState& popup = Of(kind);
  popup.texts.clear();
  uint16_t current = 0;
  if (kind == Kind::Language) {
    popup.texts = needs_.LanguageNames();
    current = needs_.LanguagePosition().value_or(0);
  } else if (const MutableBytes store = needs_.LightingStore(); store.size() >= kLightingStoreSize) {
    popup.texts = {needs_.OwnString(Str::LumioOff), needs_.OwnString(Str::LumioOn)};
    current = store[kLightingMode];
  }
  // A stored byte names a row only when the list has it.
  if (current >= popup.texts.size()) current = 0;
  popup.rows.options.clear();
  for (const String& text : popup.texts) popup.rows.options.push_back(text.c_str());
  popup.rows.current = current;
}

void SettingPopups::Pick(Kind kind, uint64_t row) {
  if (kind == Kind::Language) {
    if (row >= needs_.LanguageNames().size()) return;
    needs_.LanguageChoose(static_cast<uint16_t>(row));
    DebugPrint("Setup: the language is now the list's row %u", static_cast<uint32_t>(row));
  } else {
    const MutableBytes store = needs_.LightingStore();
    constexpr uint64_t kLightingModes = 2;
    if (store.size() < kLightingStoreSize || row >= kLightingModes) return;
    store[kLightingMode] = static_cast<uint8_t>(row);
    store[kLightingModeCopy] = static_cast<uint8_t>(row);
    DebugPrint("Setup: the lighting is switched %a", row == 0 ? "off" : "on");
  }
  needs_.PopupBackToWorkPage();
}
