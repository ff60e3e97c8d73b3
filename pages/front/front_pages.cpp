#include "pages/front/front_pages.h"

#include <algorithm>
#include <string>

#include "engine/boot/boot_options.h"
#include "gui/tree/setup_tree.h"
#include "pages/actions/exit_actions.h"
#include "pages/page_look.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "widgets/dialogs/dialog_look.h"

namespace {

using dialog_look::Box;
using dialog_look::ButtonRecord;
using dialog_look::DialogStyles;
using dialog_look::PictureRecord;
using dialog_look::TextRecord;
namespace attr = dialog_look::attr;
using namespace page_look;

// ---- The objects of the three tables, and their styles.
namespace obj {
enum FrontObject : uint32_t {
  FrontRoot = 40,
  FrontBackground = 41,
  FrontStrip = 42,
  FrontNotice = 43,
  FrontTitle = 44,
  EnterSetupIcon = 45,
  LeaveIcon = 46,
  ShellIcon = 47,
  BootOrderIcon = 48,
  BbsMenuIcon = 49,
  BootOrderRoot = 50,
  BootOrderBackground = 51,
  BootOrderBack = 52,
  BootOrderTitle = 53,
  BootOrderColumn = 54,
  BootOrderColumnEntry = 55,
  BootOrderStrip = 56,
  BbsRoot = 57,
  BbsBackground = 58,
  BbsBack = 59,
  BbsTitle = 60,
  BbsList = 61,
};
}  // namespace obj
using namespace obj;

namespace style {
// The front page's, in table order.
constexpr uint32_t kFrontFirst = 0x100;
constexpr uint32_t Front(uint32_t object) { return kFrontFirst + (object - FrontRoot); }
// The boot-order page's, in table order, then its entries' by device class.
constexpr uint32_t kBootOrderFirst = 0x10000;
constexpr uint32_t BootOrder(uint32_t object) { return kBootOrderFirst + (object - BootOrderRoot); }
constexpr uint32_t kEntryOther = 0x10007;
constexpr uint32_t kEntryUsb = 0x10008;
constexpr uint32_t kEntryCdrom = 0x1000A;
constexpr uint32_t kEntryFloppy = 0x1000B;
// The BBS menu page's, in table order, then its entries'.
constexpr uint32_t kBbsFirst = 0x10;
constexpr uint32_t Bbs(uint32_t object) { return kBbsFirst + (object - BbsRoot); }
constexpr uint32_t kBbsEntry = 0x17;
}  // namespace style

// ---- The own items that the framework tells apart.
constexpr ItemSubKind kFrontRootItem{0x10037};
constexpr ItemSubKind kFrontStripItem{0x10031};
constexpr ItemSubKind kTextItem{0x10030};
// The buttons: a label by its string id, and a handler that the press reaches.
constexpr ItemSubKind kButtonItem{0x10015};
// The two pages' roots: their back event asks the confirm dialog's "Save configuration and exit?".
constexpr ItemSubKind kBootOrderRootItem{0x10050};
constexpr ItemSubKind kColumnItem{0x10052};
constexpr ItemSubKind kBootOrderStripItem{0x10053};
constexpr ItemSubKind kBbsRootItem{0x10071};
constexpr ItemSubKind kBbsListItem{0x10072};
// An entry of the BBS menu: its value holds its name's string id, then its index in the flat boot list.
constexpr ItemSubKind kBbsEntryItem{0x10073};
constexpr unsigned kBbsEntryIndexShift = 16;

constexpr ValueFormatKind kListFormat{202};
constexpr ValueFormatKind kTextFormat = dialog_look::kTextFormat;
constexpr NodeDataType kPageData{202};

FrontPages* gPages = nullptr;

void EnterSetupPressed(GuiItem&, uint64_t) {
  if (gPages) gPages->EnterSetup();
}
void LeavePressed(GuiItem&, uint64_t) {
  if (gPages) gPages->LeaveSetup();
}
void ShellPressed(GuiItem&, uint64_t) {
  if (gPages) gPages->LaunchShell();
}
void BootOrderPressed(GuiItem&, uint64_t) {
  if (gPages) gPages->BootOrderPageShow();
}
void BbsMenuPressed(GuiItem&, uint64_t) {
  if (gPages) gPages->BbsMenuPageShow();
}
void BootOrderBackPressed(GuiItem&, uint64_t) {
  if (gPages) gPages->AskBootOrderBack();
}
void BbsBackPressed(GuiItem&, uint64_t) {
  if (gPages) gPages->AskBbsMenuBack();
}
// The strips' handlers: the drag itself is kept by the framework.
void FrontStripDragged(GuiItem&, uint64_t) {}
void BootOrderStripDragged(GuiItem&, uint64_t);

constexpr PageItemRecord Icon(uint32_t id, StringId text, ItemCallback handler) {
  return ButtonRecord(id, FrontStrip, style::Front(id), text, handler);
}
constexpr PageItemRecord Strip(uint32_t id, uint32_t parent, uint32_t styleId, ItemCallback handler) {
  return {.id = id,
          .parent = parent,
          .widget = WidgetTypeId::HorizontalScroll,
          .format = kListFormat,
          .style = NodeStyleId{styleId},
          .handler = handler};
}
constexpr PageItemRecord Root(uint32_t id, uint32_t styleId) {
  return {.id = id, .widget = WidgetTypeId::PageContainer, .style = NodeStyleId{styleId}};
}

// The front page. Its icons are the records whose parent is the strip; their order may change.
constexpr PageItemRecord kFrontTable[] = {
    Root(FrontRoot, style::Front(FrontRoot)),
    PictureRecord(FrontBackground, FrontRoot, style::Front(FrontBackground)),
    Strip(FrontStrip, FrontRoot, style::Front(FrontStrip), FrontStripDragged),
    TextRecord(FrontNotice, FrontRoot, style::Front(FrontNotice), Str::FrontNotice),
    TextRecord(FrontTitle, FrontRoot, style::Front(FrontTitle), Str::FrontTitle),
    Icon(EnterSetupIcon, Str::FrontEnterSetup, EnterSetupPressed),
    Icon(LeaveIcon, Str::FrontLeaveSetup, LeavePressed),
    Icon(ShellIcon, Str::FrontShell, ShellPressed),
    Icon(BootOrderIcon, Str::FrontBootOrder, BootOrderPressed),
    Icon(BbsMenuIcon, Str::FrontBbsMenu, BbsMenuPressed),
};
constexpr PageObjectKind kFrontKinds[] = {
    {.id = FrontRoot, .subKind = kFrontRootItem, .dataType = kPageData},
    {.id = FrontStrip, .subKind = kFrontStripItem, .reportEdits = true},
    {.id = FrontNotice, .subKind = kTextItem},
    {.id = FrontTitle, .subKind = kTextItem},
    {.id = EnterSetupIcon, .subKind = kButtonItem},
    {.id = LeaveIcon, .subKind = kButtonItem},
    {.id = ShellIcon, .subKind = kButtonItem},
    {.id = BootOrderIcon, .subKind = kButtonItem},
    {.id = BbsMenuIcon, .subKind = kButtonItem},
};

constexpr PageItemRecord kBootOrderTable[] = {
    Root(BootOrderRoot, style::BootOrder(BootOrderRoot)),
    PictureRecord(BootOrderBackground, BootOrderRoot, style::BootOrder(BootOrderBackground)),
    ButtonRecord(BootOrderBack, BootOrderRoot, style::BootOrder(BootOrderBack), Str::FrontBack, BootOrderBackPressed),
    TextRecord(BootOrderTitle, BootOrderRoot, style::BootOrder(BootOrderTitle), Str::BootOrderTitle),
    {.id = BootOrderColumn,
     .parent = BootOrderRoot,
     .widget = WidgetTypeId::VerticalList,
     .style = NodeStyleId{style::BootOrder(BootOrderColumn)}},
    {.id = BootOrderColumnEntry,
     .parent = BootOrderColumn,
     .widget = WidgetTypeId::Button,
     .text = Str::FrontBootOrder,
     .format = kTextFormat,
     .style = NodeStyleId{style::BootOrder(BootOrderColumnEntry)}},
    Strip(BootOrderStrip, BootOrderRoot, style::BootOrder(BootOrderStrip), BootOrderStripDragged),
};
constexpr PageObjectKind kBootOrderKinds[] = {
    {.id = BootOrderRoot, .subKind = kBootOrderRootItem, .dataType = kPageData, .reportEdits = true},
    {.id = BootOrderBack, .subKind = kButtonItem},
    {.id = BootOrderTitle, .subKind = kTextItem},
    {.id = BootOrderColumn, .subKind = kColumnItem},
    {.id = BootOrderColumnEntry, .subKind = kTextItem},
    {.id = BootOrderStrip, .subKind = kBootOrderStripItem, .reportEdits = true},
};

constexpr PageItemRecord kBbsTable[] = {
    Root(BbsRoot, style::Bbs(BbsRoot)),
    PictureRecord(BbsBackground, BbsRoot, style::Bbs(BbsBackground)),
    ButtonRecord(BbsBack, BbsRoot, style::Bbs(BbsBack), Str::FrontBack, BbsBackPressed),
    TextRecord(BbsTitle, BbsRoot, style::Bbs(BbsTitle), Str::BbsMenuTitle),
    {.id = BbsList,
     .parent = BbsRoot,
     .widget = WidgetTypeId::VerticalList,
     .format = kListFormat,
     .style = NodeStyleId{style::Bbs(BbsList)}},
};
constexpr PageObjectKind kBbsKinds[] = {
    {.id = BbsRoot, .subKind = kBbsRootItem, .dataType = kPageData, .reportEdits = true},
    {.id = BbsBack, .subKind = kButtonItem},
    {.id = BbsTitle, .subKind = kTextItem},
    {.id = BbsList, .subKind = kBbsListItem},
};

// ---- The looks: the setup's dark screen, one margin, the accent on what has the focus.
constexpr int32_t kMargin = 90;
constexpr uint32_t kOn = 1;
constexpr uint32_t kTitleFont = 50;
constexpr uint32_t kPageTitleFont = 40;
constexpr uint32_t kIconFont = 18;
constexpr uint32_t kBodyFont = 16;
constexpr uint32_t kNoticeFont = 14;
constexpr uint32_t kEntryFont = 16;
// The strips' parameters: the axis (0 down, 1 across) and the spacing.
constexpr int32_t kStripAxis = WidgetAttrContainerParam;
constexpr int32_t kStripSpacing = WidgetAttrContainerParam + 7;
constexpr uint32_t kDown = 0;
constexpr uint32_t kAcross = 1;

constexpr uint32_t kIconCount = 5;
constexpr uint32_t kIconGap = 16;
constexpr uint32_t kStripWidth = dialog_look::kScreenWidth - 2 * kMargin;
constexpr uint32_t kIconWidth = (kStripWidth - (kIconCount - 1) * kIconGap) / kIconCount;
constexpr uint32_t kIconHeight = 196;

// A tile's picture, a file of the driver's firmware volume: its line icon in the upper half, drawn at the tile's
// size; the label stands at the tile's foot, under the icon.
struct TileArt {
  uint32_t icon;
  Guid file;
};
constexpr TileArt kTileArt[] = {
    {EnterSetupIcon, "6B1F0C3A-2E54-4D7B-A1C9-3F80E6D2B747"_guid},
    {LeaveIcon, "6B1F0C3A-2E54-4D7B-A1C9-3F80E6D2B748"_guid},
    {ShellIcon, "6B1F0C3A-2E54-4D7B-A1C9-3F80E6D2B749"_guid},
    {BootOrderIcon, "6B1F0C3A-2E54-4D7B-A1C9-3F80E6D2B74A"_guid},
    {BbsMenuIcon, "6B1F0C3A-2E54-4D7B-A1C9-3F80E6D2B74B"_guid},
};
constexpr uint32_t kLabelAtFoot = 2;
// The tile's content, picture and label, stands this far higher than the tile, so that the label at its foot keeps
// off the tile's lower edge; the picture's own top is empty.
constexpr int32_t kLabelLift = -14;

constexpr Box kBack{40, 80, 72, 48};
constexpr Box kEntry{0, 0, 530, 50};
constexpr int32_t kEntryTextLeft = 20;

// A large button: a raised panel whose fill and frame take the accent with the pointer or the focus.
DialogStyles& Tile(DialogStyles& styles, uint32_t id, Box box, uint32_t fontSize) {
  return styles.Place(id, box)
      .With(widget_attr::kFontSize, fontSize)
      .With(widget_attr::kTextColor, kTextColor)
      .With(attr::kTextFocused, kAccent)
      .With(attr::kTextHover, kAccent)
      .With(attr::kTextHoverFocused, kAccent)
      .With(attr::kHAlign, kOn)
      .With(attr::kVAlign, kOn)
      .With(attr::kDrawFill, kOn)
      .With(attr::kDrawFrame, kOn)
      .With(attr::kFillNormal, kRaisedColor)
      .With(attr::kFillHover, kAccentFill)
      .With(attr::kFillFocused, kAccentFill)
      .With(attr::kFillHoverFocused, kAccentFill)
      .With(attr::kFrameNormal, kLineColor)
      .With(attr::kFrameHover, kAccent)
      .With(attr::kFrameFocused, kAccent)
      .With(attr::kFrameHoverFocused, kAccent)
      .With(WidgetAttrReportHover, kOn)
      .With(WidgetAttrWrapText, kOn);
}

void Screen(DialogStyles& styles, uint32_t root, uint32_t background) {
  const Box screen{0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight};
  styles.Place(root, screen).With(widget_attr::kBackColor, kScreenColor);
  styles.Place(background, screen).With(widget_attr::kBackColor, kScreenColor);
}

std::vector<StyleEntry> FrontStyles() {
  DialogStyles styles;
  Screen(styles, style::Front(FrontRoot), style::Front(FrontBackground));
  styles.Text(style::Front(FrontTitle), {kMargin, 50, kStripWidth}, kTitleFont);
  constexpr int32_t kStripTop = 286;
  styles.Place(style::Front(FrontStrip), {kMargin, kStripTop, kStripWidth, kIconHeight})
      .With(kStripAxis, kAcross)
      .With(kStripSpacing, kIconGap);
  for (const TileArt& tile : kTileArt) {
    Tile(styles, style::Front(tile.icon), {0, 0, kIconWidth, kIconHeight}, kIconFont)
        .With(attr::kVAlign, kLabelAtFoot)
        .With(WidgetAttrInsetTop, kLabelLift);
    // The icon stays as the tile's look changes; the tile's fill and frame show the focus.
    for (const int32_t look :
         {WidgetAttrImageFile, WidgetAttrImageFileFocused, WidgetAttrImageFileHover, WidgetAttrImageFileHoverFocused})
      styles.With(look, tile.file);
  }
  styles.Text(style::Front(FrontNotice), {kMargin, 705, kStripWidth}, kNoticeFont)
      .With(widget_attr::kTextColor, kQuietText);
  return styles.Table();
}

// The back button and the title of the two lists' pages, and their list beside a column of one entry.
std::vector<StyleEntry> ListPageStyles(bool bootOrder) {
  DialogStyles styles;
  const uint32_t root = bootOrder ? style::BootOrder(BootOrderRoot) : style::Bbs(BbsRoot);
  Screen(styles, root, bootOrder ? style::BootOrder(BootOrderBackground) : style::Bbs(BbsBackground));
  Tile(styles, bootOrder ? style::BootOrder(BootOrderBack) : style::Bbs(BbsBack), kBack, kNoticeFont);
  styles.Text(bootOrder ? style::BootOrder(BootOrderTitle) : style::Bbs(BbsTitle), {128, 80, 600}, kPageTitleFont);
  constexpr Box kList{340, 140, 580, 568};
  if (bootOrder) {
    styles.Place(style::BootOrder(BootOrderColumn), {0, 140, 320, 568}).With(widget_attr::kBackColor, kPanelColor);
    styles.Place(style::BootOrder(BootOrderColumnEntry), {0, 0, 320, 40})
        .With(widget_attr::kFontSize, kBodyFont)
        .With(widget_attr::kTextColor, kAccent)
        .With(attr::kLabelLeft, kMargin - 50)
        .With(attr::kVAlign, kOn)
        .With(attr::kDrawFill, kOn)
        .With(attr::kFillNormal, kAccentFill);
    styles.Place(style::BootOrder(BootOrderStrip), kList).With(kStripAxis, kDown).With(kStripSpacing, 8);
    for (const uint32_t entry : {style::kEntryOther, style::kEntryUsb, style::kEntryCdrom, style::kEntryFloppy})
      Tile(styles, entry, kEntry, kEntryFont).With(attr::kHAlign, 0).With(WidgetAttrInsetLeft, kEntryTextLeft);
  } else {
    styles.Place(style::Bbs(BbsList), kList).With(attr::kSpacingY, 8);
    Tile(styles, style::kBbsEntry, kEntry, kEntryFont).With(attr::kHAlign, 0).With(WidgetAttrInsetLeft, kEntryTextLeft);
  }
  return styles.Table();
}

// The records of the icons, in table order.
std::vector<uint16_t> IconRecords() {
  std::vector<uint16_t> icons;
  for (size_t at = 0; at < std::size(kFrontTable); ++at)
    if (kFrontTable[at].parent == FrontStrip) icons.push_back(static_cast<uint16_t>(at));
  return icons;
}

// The numbers of an order in hexadecimal, for the debug log.
std::string OrderText(std::span<const uint16_t> order) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  constexpr unsigned kNibble = 4;
  constexpr uint16_t kNibbleMask = 0xF;
  std::string text;
  for (const uint16_t number : order) {
    if (!text.empty()) text += ' ';
    for (int shift = 3 * kNibble; shift >= 0; shift -= kNibble) text += kDigits[(number >> shift) & kNibbleMask];
  }
  return text;
}

// A button's press reaches its item's `onEvent`: it is the handler.
void ButtonsHearPresses(const BuiltPage& page) {
  if (!page.Root()) return;
  TreeForEach(*page.Root(), [](SetupTreeNode& node) {
    if (!node.item || node.item->subKind != kButtonItem) return;
    if (OwnItemData* own = node.item->OwnData()) own->onEvent = own->handler;
  });
}

}  // namespace

std::vector<uint16_t> FrontPageIconOrder(std::optional<std::span<const uint16_t>> stored,
                                         std::span<const uint16_t> icons) {
  std::vector<uint16_t> own(icons.begin(), icons.end());
  if (!stored || stored->size() != icons.size()) return own;
  std::vector<uint16_t> sortedStored(stored->begin(), stored->end());
  std::ranges::sort(sortedStored);
  std::vector<uint16_t> sortedIcons = own;
  std::ranges::sort(sortedIcons);
  if (sortedStored != sortedIcons) {
    DebugPrint("Setup: FPLayoutOrder names the icons otherwise than once each; the icons keep their own order");
    return own;
  }
  return std::vector<uint16_t>(stored->begin(), stored->end());
}

namespace {
void BootOrderStripDragged(GuiItem&, uint64_t) {
  if (gPages) gPages->BootOrderDragged();
}
}  // namespace

FrontPages::FrontPages(FrontPagesNeeds& needs) : needs_(needs) { gPages = this; }

FrontPages::~FrontPages() {
  if (gPages == this) gPages = nullptr;
}

void FrontPages::FrontPageBuild() {
  SetupTree& tree = needs_.Tree();
  front_.TreePageFree(tree);
  const std::vector<uint16_t> icons = IconRecords();
  std::optional<std::vector<uint16_t>> storedOrder;
  if (Result<PoolBuffer> stored = kFrontPageLayoutOrder.Read()) storedOrder = BootOrderWords(Bytes(*stored));
  std::vector<uint16_t>& order = needs_.OwnValues().tokens;
  order =
      FrontPageIconOrder(storedOrder ? std::optional<std::span<const uint16_t>>(*storedOrder) : std::nullopt, icons);
  // The icons' slots take their records in the stored order; the builder links them in table order.
  std::vector<PageItemRecord> records(std::begin(kFrontTable), std::end(kFrontTable));
  for (size_t slot = 0; slot < icons.size(); ++slot) records[icons[slot]] = kFrontTable[order[slot]];
  const std::vector<StyleEntry> styles = FrontStyles();
  Result<BuiltPage> built = PageBuild(
      {.records = records, .kinds = kFrontKinds, .styles = styles, .texts = PageTextRule::EveryText}, needs_.Scale());
  if (!built) {
    DebugPrint("Setup: the front page could not be built");
    order.clear();
    return;
  }
  front_ = std::move(*built);
  ButtonsHearPresses(front_);
  orderLoaded_ = true;
}

void FrontPages::FrontPageOrderSave() {
  if (!orderLoaded_) return;
  const std::vector<uint16_t>& order = needs_.OwnValues().tokens;
  if (order.size() != IconRecords().size()) return;
  const std::vector<uint8_t> bytes = BootOrderBytes(order);
  if (const Status written = kFrontPageLayoutOrder.Write(kVariableNvBootRuntime, bytes); Failed(written))
    DebugPrint("Setup: FPLayoutOrder was not written: %r", written);
}

void FrontPages::BootOrderPageBuild() {
  SetupTree& tree = needs_.Tree();
  bootList_.Free(tree);
  bootOrder_.TreePageFree(tree);
  const std::vector<StyleEntry> styles = ListPageStyles(true);
  Result<BuiltPage> built = PageBuild(
      {.records = kBootOrderTable, .kinds = kBootOrderKinds, .styles = styles, .texts = PageTextRule::EveryText},
      needs_.Scale());
  if (!built) {
    DebugPrint("Setup: the boot-order page could not be built");
    return;
  }
  bootOrder_ = std::move(*built);
  ButtonsHearPresses(bootOrder_);
  if (const Status listed = BootOrderListBuild(); Failed(listed))
    DebugPrint("Setup: the boot-order page lists nothing: %r", listed);
}

Status FrontPages::BootOrderListBuild() {
  SetupTreeNode* strip = bootOrder_.Find(BootOrderStrip);
  if (!strip) return EFI_NOT_READY;
  const std::vector<uint8_t> cached = needs_.CachedBootOrder();
  const std::vector<uint16_t> shown = BootListShownOptions(BootOrderWords(cached), needs_.BootOptionRecords());
  std::vector<BootListEntry> entries;
  for (const uint16_t number : shown) {
    const BootOption* option = needs_.BootOptionRecords().BootOptionFind(number);
    entries.push_back({number, option ? BootOptionDeviceClass(option->devicePath) : BootDeviceClass::Other});
  }
  const std::vector<StyleEntry> styles = ListPageStyles(true);
  BootListFill(bootList_, needs_.Tree(), *strip, entries,
               {NodeStyleId{style::kEntryFloppy}, NodeStyleId{style::kEntryOther}, NodeStyleId{style::kEntryCdrom},
                NodeStyleId{style::kEntryUsb}},
               styles, needs_.Scale());
  needs_.Tree().MarkChanged(*strip);
  DebugPrint("Setup: the boot-order page lists %u options", static_cast<uint32_t>(entries.size()));
  DebugPrint("Setup: BootOrder of the boot-order page: %a", OrderText(BootOrderWords(cached)).c_str());
  return cached.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
}

void FrontPages::BootOrderDragged() {
  const std::vector<uint16_t> dragged = BootOrderWords(needs_.OwnValues().order);
  const std::vector<uint8_t> cached = needs_.CachedBootOrder();
  std::optional<std::vector<uint16_t>> order = BootOrderShownReordered(BootOrderWords(cached), dragged);
  if (!order) {
    DebugPrint("Setup: the dragged boot list does not fit BootOrder; it is left as it was");
    return;
  }
  needs_.PendingOrder().Set(BootOrderBytes(*order), cached);
  DebugPrint("Setup: the boot list was reordered; BootOrder waits for the way back");
}

void FrontPages::BbsMenuPageBuild() {
  SetupTree& tree = needs_.Tree();
  bbsList_.Free(tree);
  bbsMenu_.TreePageFree(tree);
  const std::vector<StyleEntry> styles = ListPageStyles(false);
  Result<BuiltPage> built = PageBuild(
      {.records = kBbsTable, .kinds = kBbsKinds, .styles = styles, .texts = PageTextRule::EveryText}, needs_.Scale());
  if (!built) {
    DebugPrint("Setup: the BBS menu page could not be built");
    return;
  }
  bbsMenu_ = std::move(*built);
  ButtonsHearPresses(bbsMenu_);
}

void FrontPages::BbsMenuListBuild() {
  SetupTreeNode* list = bbsMenu_.Find(BbsList);
  if (!list) return;
  SetupTree& tree = needs_.Tree();
  bbsList_.Start(tree, *list);
  const std::vector<StyleEntry> styles = ListPageStyles(false);
  const size_t count = needs_.BootEntryCount();
  for (size_t entry = 0; entry < count; ++entry) {
    const String* name = needs_.BootOptionName(entry);
    if (!name) break;
    const uint64_t value = uint64_t{needs_.NewString(*name)} | uint64_t{entry} << kBbsEntryIndexShift;
    bbsList_.Add(kBbsEntryItem, value, NodeStyleId{style::kBbsEntry}, styles, needs_.Scale());
  }
  tree.MarkChanged(*list);
  DebugPrint("Setup: the BBS menu page lists %u devices", static_cast<uint32_t>(bbsList_.Count()));
}

void FrontPages::FrontPageShow() {
  SetupTreeNode* root = front_.Root();
  if (!root) return;
  SetupTree& tree = needs_.Tree();
  tree.SetCurrentRoot(root);
  tree.SetCurrentFocusItem(root->item.get());
  tree.MarkChanged(*root);
  tree.ShowPage(root, nullptr);
  DebugPrint("Setup: the front page is shown");
}

void FrontPages::BootOrderPageShow() {
  SetupTreeNode* root = bootOrder_.Root();
  if (!root) return;
  SetupTree& tree = needs_.Tree();
  // A reordering still pending shows as it was left; otherwise the list follows the cache.
  if (!needs_.PendingOrder().Pending()) BootOrderListBuild();
  tree.SetCurrentRoot(root);
  tree.ShowPage(root, nullptr);
}

void FrontPages::BbsMenuPageShow() {
  SetupTreeNode* root = bbsMenu_.Root();
  if (!root) return;
  BbsMenuListBuild();
  SetupTree& tree = needs_.Tree();
  tree.SetCurrentRoot(root);
  tree.ShowPage(root, nullptr);
}

void FrontPages::PagesFree(SetupTree& tree) {
  bootList_.Free(tree);
  bbsList_.Free(tree);
  front_.TreePageFree(tree);
  bootOrder_.TreePageFree(tree);
  bbsMenu_.TreePageFree(tree);
}
