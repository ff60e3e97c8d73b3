#include "update/internet/internet_popup.h"

#include "gui/app/application.h"
#include "gui/nodes/control_nodes.h"
#include "gui/nodes/own_fields.h"
#include "gui/tree/setup_tree.h"
#include "gui/tree/widget_needs.h"
#include "gui/view/view.h"
#include "resources/setup_strings.h"
#include "widgets/containers/page_container.h"
#include "widgets/dialogs/dialog_look.h"

namespace {

using dialog_look::Box;
using dialog_look::ButtonRecord;
using dialog_look::PictureRecord;
using dialog_look::TextRecord;
namespace attr = dialog_look::attr;

enum PopupObject : uint32_t {
  Root = 0xAB032,
  Backdrop,
  Band,
  TypePanel,  // 0xAB035
  TypeTitle,
  TypePrompt,
  TypeRule,
  TypeButtons,  // 0xAB039
  DhcpButton,
  PppoeButton,
  FixedButton,
  TypeNext,
  TypeCancel,
  PppoePanel,  // 0xAB03F
  PppoeTitle,
  PppoePrompt,
  PppoeRule,
  AccountLabel,
  AccountBox,  // 0xAB044
  PasswordLabel,
  PasswordBox,  // 0xAB046
  PppoeBack,
  PppoeOk,
  FixedPanel,  // 0xAB049
  FixedTitle,
  FixedPrompt,
  FixedRule,
  // Four rows of a label, four octet boxes and the three dots between them.
  FixedRows,  // 0xAB04D
  FixedBack = FixedRows + 4 * 8,
  FixedOk,
  NotePanel = 0xAB071,
  NoteImage,
  NoteTitle,
  NoteLatest,
  NoteFileName,  // 0xAB075
  NoteQuestion,
  NoteDownloading,
  NoteOk,
  NoteCancel,
  FailurePanel,  // 0xAB07A
  FailureHeadline,
  FailureText,
  FailureOk,
};
static_assert(FixedOk == 0xAB06E && FailureOk == 0xAB07D);

// Each object's style is its id plus this.
constexpr uint32_t kStyleOffset = 0x800;
constexpr uint32_t StyleOf(uint32_t id) { return id + kStyleOffset; }

constexpr ItemSubKind kPopupRoot{0x10100};
constexpr ItemSubKind kPopupButton{0x10015};
constexpr ItemSubKind kAccountItem{0x10039};
constexpr ItemSubKind kPasswordItem{0x1003A};
constexpr uint32_t kFirstOctetItem = 0x1003B;
constexpr NodeDataType kTextData{201};
// An own 16-bit field: the tree gives such a box the range of its value slot, without which it takes no digit.
constexpr NodeDataType kOctetData = node_data::kOwnField16;
constexpr ValueFormatKind kAccountFormat{105};
constexpr ValueFormatKind kPasswordFormat{114};
constexpr ValueFormatKind kOctetFormat{111};

InternetPopup* gPopup = nullptr;

InternetUpdate* Flow() { return gPopup ? gPopup->Flow() : nullptr; }

void CableButton(GuiItem&, uint64_t) {
  if (InternetUpdate* flow = Flow()) flow->InetCableButton();
}
void PppoeButtonPressed(GuiItem&, uint64_t) {
  if (InternetUpdate* flow = Flow()) flow->InetPppoeButton();
}
void StaticIpButton(GuiItem&, uint64_t) {
  if (InternetUpdate* flow = Flow()) flow->InetStaticIpButton();
}
void TypeEnterKey(GuiItem&, uint64_t) {
  if (InternetUpdate* flow = Flow()) flow->InetTypeEnterKey();
}
void BackButton(GuiItem&, uint64_t) {
  if (InternetUpdate* flow = Flow()) flow->InetBackButton();
}
void CheckIp4Config(GuiItem&, uint64_t) {
  if (InternetUpdate* flow = Flow()) (void)flow->InetUpdateCheckIp4Config();
}
void DownloadAndFlash(GuiItem&, uint64_t) {
  if (InternetUpdate* flow = Flow()) flow->InetUpdateDownloadAndFlash();
}
void FailureOkButton(GuiItem&, uint64_t) {
  if (InternetUpdate* flow = Flow()) flow->InetFailureOkButton();
}
void CancelButton(GuiItem&, uint64_t) {
  if (InternetUpdate* flow = Flow()) flow->InetCancelButton();
}

constexpr PageItemRecord Panel(uint32_t id) {
  return {.id = id, .parent = Root, .widget = WidgetTypeId::PageContainer, .style = NodeStyleId{StyleOf(id)}};
}
constexpr PageItemRecord Text(uint32_t id, uint32_t parent, StringId text) {
  return TextRecord(id, parent, StyleOf(id), text);
}
constexpr PageItemRecord Button(uint32_t id, uint32_t parent, StringId text, ItemCallback handler) {
  return ButtonRecord(id, parent, StyleOf(id), text, handler);
}
constexpr PageItemRecord Rule(uint32_t id, uint32_t parent) {
  return {.id = id, .parent = parent, .widget = WidgetTypeId::Shape, .style = NodeStyleId{StyleOf(id)}};
}
constexpr PageItemRecord EntryRecord(uint32_t id, uint32_t parent, ValueFormatKind format) {
  return {
      .id = id, .parent = parent, .widget = WidgetTypeId::EditBox, .format = format, .style = NodeStyleId{StyleOf(id)}};
}

constexpr StringId kRowLabels[kInetAddressCount] = {Str::InetIpAddress, Str::InetSubnetMask, Str::InetDefaultGateway,
                                                    Str::InetPrimaryDns};
constexpr uint32_t kRowRecords = 8;
constexpr uint32_t RowLabel(size_t row) { return FixedRows + row * kRowRecords; }
constexpr uint32_t OctetBox(size_t row, size_t octet) { return RowLabel(row) + 1 + octet * 2; }
constexpr uint32_t OctetDot(size_t row, size_t dot) { return OctetBox(row, dot) + 1; }

constexpr size_t kRecordCount = 74;

constexpr std::array<PageItemRecord, kRecordCount> PopupTable() {
  std::array<PageItemRecord, kRecordCount> table{};
  size_t at = 0;
  const auto add = [&](PageItemRecord record) { table[at++] = record; };
  add({.id = Root, .widget = WidgetTypeId::PopupPage, .style = NodeStyleId{StyleOf(Root)}});
  add(PictureRecord(Backdrop, Root, StyleOf(Backdrop)));
  add(PictureRecord(Band, Root, StyleOf(Band)));

  add(Panel(TypePanel));
  add(Text(TypeTitle, TypePanel, Str::InetNetworkConnection));
  add(Text(TypePrompt, TypePanel, Str::InetSelectType));
  add(Rule(TypeRule, TypePanel));
  add({.id = TypeButtons,
       .parent = TypePanel,
       .widget = WidgetTypeId::HorizontalList,
       .style = NodeStyleId{StyleOf(TypeButtons)}});
  add(Button(DhcpButton, TypeButtons, Str::InetDhcp, CableButton));
  add(Button(PppoeButton, TypeButtons, Str::InetPppoe, PppoeButtonPressed));
  add(Button(FixedButton, TypeButtons, Str::InetFixedIp, StaticIpButton));
  add(Button(TypeNext, TypePanel, Str::FlashNext, TypeEnterKey));
  add(Button(TypeCancel, TypePanel, Str::InetCancel, CancelButton));

  add(Panel(PppoePanel));
  add(Text(PppoeTitle, PppoePanel, Str::InetPppoeTitle));
  add(Text(PppoePrompt, PppoePanel, Str::InetPppoePrompt));
  add(Rule(PppoeRule, PppoePanel));
  add(Text(AccountLabel, PppoePanel, Str::InetAccount));
  add(EntryRecord(AccountBox, PppoePanel, kAccountFormat));
  add(Text(PasswordLabel, PppoePanel, Str::InetPassword));
  add(EntryRecord(PasswordBox, PppoePanel, kPasswordFormat));
  add(Button(PppoeBack, PppoePanel, Str::InetBack, BackButton));
  add(Button(PppoeOk, PppoePanel, Str::InetOk, CheckIp4Config));

  add(Panel(FixedPanel));
  add(Text(FixedTitle, FixedPanel, Str::InetFixedIpTitle));
  add(Text(FixedPrompt, FixedPanel, Str::InetFixedIpPrompt));
  add(Rule(FixedRule, FixedPanel));
  for (size_t row = 0; row < kInetAddressCount; ++row) {
    add(Text(RowLabel(row), FixedPanel, kRowLabels[row]));
    for (size_t octet = 0; octet < 4; ++octet) {
      add(EntryRecord(OctetBox(row, octet), FixedPanel, kOctetFormat));
      if (octet < 3) add(Text(OctetDot(row, octet), FixedPanel, Str::InetOctetDot));
    }
  }
  add(Button(FixedBack, FixedPanel, Str::InetBack, BackButton));
  add(Button(FixedOk, FixedPanel, Str::InetOk, CheckIp4Config));

  add(Panel(NotePanel));
  add(PictureRecord(NoteImage, NotePanel, StyleOf(NoteImage)));
  add(Text(NoteTitle, NotePanel, Str::InetNote));
  add(Text(NoteLatest, NotePanel, Str::InetLatestFile));
  add(Text(NoteFileName, NotePanel, Str::InetLatestFileName));
  add(Text(NoteQuestion, NotePanel, Str::InetDownloadQuestion));
  add(Text(NoteDownloading, NotePanel, Str::InetDownloading));
  add(Button(NoteOk, NotePanel, Str::InetNoteOk, DownloadAndFlash));
  add(Button(NoteCancel, NotePanel, Str::InetCancel, CancelButton));

  add(Panel(FailurePanel));
  add(Text(FailureHeadline, FailurePanel, Str::InetFailureHeadline));
  add(Text(FailureText, FailurePanel, Str::InetFailureText));
  add(Button(FailureOk, FailurePanel, Str::InetOk, FailureOkButton));
  return table;
}
constexpr std::array<PageItemRecord, kRecordCount> kPopupTable = PopupTable();
static_assert(kPopupTable.back().id == FailureOk, "the table holds every record of the popup");

constexpr uint32_t kButtons[] = {DhcpButton, PppoeButton, FixedButton, TypeNext, TypeCancel, PppoeBack,
                                 PppoeOk,    FixedBack,   FixedOk,     NoteOk,   NoteCancel, FailureOk};

std::vector<PageObjectKind> PopupKinds() {
  std::vector<PageObjectKind> kinds = {{.id = Root, .subKind = kPopupRoot, .reportEdits = true},
                                       {.id = AccountBox, .subKind = kAccountItem, .dataType = kTextData},
                                       {.id = PasswordBox, .subKind = kPasswordItem, .dataType = kTextData}};
  for (const uint32_t id : kButtons) kinds.push_back({.id = id, .subKind = kPopupButton, .reportEdits = true});
  uint32_t item = kFirstOctetItem;
  for (size_t row = 0; row < kInetAddressCount; ++row) {
    for (size_t octet = 0; octet < 4; ++octet) {
      kinds.push_back({.id = OctetBox(row, octet), .subKind = ItemSubKind{item++}, .dataType = kOctetData});
    }
  }
  return kinds;
}

// The design: a band across the middle of the screen, each panel in the same place on it.
std::vector<StyleEntry> PopupStyles() {
  constexpr uint32_t kTitleFontSize = 18;
  constexpr uint32_t kBodyFontSize = 14;
  constexpr int32_t kBandTop = 229;
  constexpr uint32_t kBandHeight = 410;
  constexpr Box kPanel{212, 244, 600, 380};
  constexpr uint32_t kWidth = kPanel.width;
  constexpr Box kButton{0, 0, 130, 35};
  constexpr int32_t kButtonsTop = 330;
  constexpr int32_t kLeftButton = 330;
  constexpr int32_t kRightButton = 470;
  constexpr int32_t kLabelLeft = 5;
  constexpr int32_t kFieldsLeft = 200;
  constexpr uint32_t kFieldHeight = 30;
  constexpr uint32_t kOctetWidth = 64;
  constexpr uint32_t kDotWidth = 16;
  constexpr int32_t kRowsTop = 110;
  constexpr int32_t kRowPitch = 46;
  constexpr int32_t kInset = 5;
  constexpr uint32_t kCentred = 1;
  // The edit box's own attribute: the first digit typed replaces the octet shown, and leaving the box commits it.
  constexpr int32_t kReportEachChange = 355;
  constexpr uint32_t kOn = 1;
  // Tab goes round the shown panel's boxes and buttons, as do Left and Right; the other panels are hidden.
  constexpr auto kTabRound = static_cast<uint32_t>(PageNavigation::LeftRightTab);

  dialog_look::DialogStyles styles;
  styles.Place(StyleOf(Root), {0, 0, dialog_look::kScreenWidth, dialog_look::kScreenHeight})
      .Backdrop(StyleOf(Backdrop))
      .Band(StyleOf(Band), kBandTop, kBandHeight);
  const auto header = [&](uint32_t panel, uint32_t title, uint32_t prompt) {
    styles.Place(StyleOf(panel), kPanel)
        .With(attr::kNavigationMode, kTabRound)
        .Text(StyleOf(title), Box{0, 0, kWidth}, kTitleFontSize)
        .Text(StyleOf(prompt), Box{0, 36, kWidth}, kBodyFontSize);
  };
  const auto rule = [&](uint32_t id) {
    styles.Place(StyleOf(id), {0, 70, kWidth, 1}).With(widget_attr::kBackColor, dialog_look::kSeparatorColor);
  };
  const auto pair = [&](uint32_t left, uint32_t right) {
    styles.Button(StyleOf(left), Box{kLeftButton, kButtonsTop, kButton.width, kButton.height}, kBodyFontSize)
        .Button(StyleOf(right), Box{kRightButton, kButtonsTop, kButton.width, kButton.height}, kBodyFontSize);
  };

  header(TypePanel, TypeTitle, TypePrompt);
  rule(TypeRule);
  styles.Place(StyleOf(TypeButtons), {0, 130, kWidth, kButton.height}).With(attr::kSpacingX, 20);
  for (const uint32_t id : {DhcpButton, PppoeButton, FixedButton})
    styles.Button(StyleOf(id), Box{0, 0, 186, kButton.height}, kBodyFontSize);
  pair(TypeNext, TypeCancel);

  header(PppoePanel, PppoeTitle, PppoePrompt);
  rule(PppoeRule);
  for (const auto [label, box, top] : {std::tuple{AccountLabel, AccountBox, 120}, {PasswordLabel, PasswordBox, 180}}) {
    styles.Text(StyleOf(label), Box{0, top + kInset, kFieldsLeft}, kBodyFontSize)
        .Entry(StyleOf(box), Box{kFieldsLeft, top, kWidth - kFieldsLeft, kFieldHeight}, kBodyFontSize, kLabelLeft)
        .With(widget_attr::kInsetLeft, kInset)
        .With(attr::kVAlign, kCentred);
  }
  pair(PppoeBack, PppoeOk);

  header(FixedPanel, FixedTitle, FixedPrompt);
  rule(FixedRule);
  for (size_t row = 0; row < kInetAddressCount; ++row) {
    const int32_t top = kRowsTop + static_cast<int32_t>(row) * kRowPitch;
    styles.Text(StyleOf(RowLabel(row)), Box{0, top + kInset, kFieldsLeft}, kBodyFontSize);
    for (size_t octet = 0; octet < 4; ++octet) {
      const int32_t left = kFieldsLeft + static_cast<int32_t>(octet * (kOctetWidth + kDotWidth));
      styles.Entry(StyleOf(OctetBox(row, octet)), Box{left, top, kOctetWidth, kFieldHeight}, kBodyFontSize, kLabelLeft)
          .With(attr::kVAlign, kCentred)
          .With(kReportEachChange, kOn);
      if (octet < 3) {
        styles
            .Text(StyleOf(OctetDot(row, octet)), Box{left + static_cast<int32_t>(kOctetWidth), top + kInset, kDotWidth},
                  kBodyFontSize)
            .With(attr::kHAlign, 1);
      }
    }
  }
  pair(FixedBack, FixedOk);

  // The note's line icon, a file of the driver's firmware volume, before its title.
  constexpr Guid kDownloadIcon = "9C3E51A7-4D20-4B8E-8F16-0A7D2C59E105"_guid;
  constexpr uint32_t kIconSide = 22;
  constexpr int32_t kTitleIndent = 32;
  styles.Place(StyleOf(NotePanel), kPanel)
      .With(attr::kNavigationMode, kTabRound)
      .Place(StyleOf(NoteImage), {0, 1, kIconSide, kIconSide})
      .With(WidgetAttrImageFile, kDownloadIcon)
      .Text(StyleOf(NoteTitle), Box{kTitleIndent, 0, kWidth - kTitleIndent}, kTitleFontSize)
      .Text(StyleOf(NoteLatest), Box{0, 60, kWidth}, kBodyFontSize)
      .Text(StyleOf(NoteFileName), Box{0, 90, kWidth}, kTitleFontSize)
      .With(widget_attr::kTextColor, dialog_look::kAccent)
      .Text(StyleOf(NoteQuestion), Box{0, 140, kWidth}, kBodyFontSize)
      .Text(StyleOf(NoteDownloading), Box{0, 220, kWidth}, kBodyFontSize)
      .With(widget_attr::kTextColor, dialog_look::kAccent);
  pair(NoteOk, NoteCancel);

  styles.Place(StyleOf(FailurePanel), kPanel)
      .With(attr::kNavigationMode, kTabRound)
      .Text(StyleOf(FailureHeadline), Box{0, 0, kWidth}, kTitleFontSize)
      .Text(StyleOf(FailureText), Box{0, 60, kWidth}, kBodyFontSize)
      .Button(StyleOf(FailureOk), Box{kRightButton, kButtonsTop, kButton.width, kButton.height}, kBodyFontSize);
  return styles.Table();
}

uint32_t PanelObject(InetPanel panel) {
  switch (panel) {
    case InetPanel::ConnectionType: return TypePanel;
    case InetPanel::Pppoe: return PppoePanel;
    case InetPanel::FixedAddress: return FixedPanel;
    case InetPanel::Note: return NotePanel;
    case InetPanel::Failure: return FailurePanel;
  }
  return TypePanel;
}

uint32_t FocusObject(InetFocus focus) {
  switch (focus) {
    case InetFocus::DhcpButton: return DhcpButton;
    case InetFocus::AccountBox: return AccountBox;
    case InetFocus::FirstOctetBox: return OctetBox(0, 0);
    case InetFocus::NoteOk: return NoteOk;
    case InetFocus::FailureOk: return FailureOk;
  }
  return DhcpButton;
}

void ViewShown(SetupTreeNode* node, bool shown) {
  CView* view = node ? node->View() : nullptr;
  if (view == nullptr) return;
  view->SetVisible(shown);
  if (shown) {
    view->BringToFront();
  } else {
    view->SendToBack();
  }
}

}  // namespace

InternetPopup::InternetPopup(InternetPopupNeeds& needs) : needs_(needs) { gPopup = this; }

InternetPopup::~InternetPopup() {
  if (gPopup == this) gPopup = nullptr;
}

Status InternetPopup::Build(std::u16string& account, std::u16string& password,
                            std::array<uint16_t, kInetOctetCount>& octets) {
  DialogNeeds& dialogs = needs_.Dialogs();
  page_.TreePageFree(dialogs.Tree());
  const std::vector<PageObjectKind> kinds = PopupKinds();
  const std::vector<StyleEntry> styles = PopupStyles();
  page_ = TRY(PageBuild({.records = kPopupTable, .kinds = kinds, .styles = styles, .texts = PageTextRule::EveryText},
                        dialogs.Scale()));
  // Buttons of this kind report to their page's event callback.
  for (const uint32_t id : kButtons)
    if (OwnItemData* data = page_.DataOf(id)) data->onEvent = data->handler;
  account_ = &account;
  password_ = &password;
  octets_ = &octets;
  // The boxes start from what the flow holds, within the limits of the fields.
  PageOwnValues& values = dialogs.OwnValues();
  for (const auto& [subKind, text] : {std::pair{kAccountItem, &account}, {kPasswordItem, &password}}) {
    if (const std::optional<size_t> field = OwnTextField(subKind)) {
      values.texts[*field].limit = kInetTextBoxLength;
      values.texts[*field].text = text->substr(0, kInetTextBoxLength);
    }
  }
  for (size_t octet = 0; octet < kInetOctetCount; ++octet) {
    if (const std::optional<size_t> slot = OwnValueSlot(ItemSubKind{kFirstOctetItem + static_cast<uint32_t>(octet)}))
      values.slots[*slot] = octets[octet];
  }
  return EFI_SUCCESS;
}

SetupTreeNode* InternetPopup::PanelNode(InetPanel panel) const { return page_.Find(PanelObject(panel)); }
SetupTreeNode* InternetPopup::FocusNode(InetFocus focus) const { return page_.Find(FocusObject(focus)); }

void InternetPopup::ShowPopup() {
  if (!page_) return;
  SetupTreeNode* focus = FocusNode(InetFocus::DhcpButton);
  needs_.Dialogs().Tree().ShowPage(page_.Root(), focus ? focus->item.get() : nullptr);
  ViewShown(PanelNode(InetPanel::ConnectionType), true);
}

void InternetPopup::ShowPanel(InetPanel panel, InetFocus focus, InetPanel hide) {
  ViewShown(PanelNode(panel), true);
  if (SetupTreeNode* node = FocusNode(focus); node && node->View()) needs_.Dialogs().App().SetFocus(*node->View());
  if (hide != panel) ViewShown(PanelNode(hide), false);
}

void InternetPopup::HidePanel(InetPanel panel) {
  SetupTreeNode* node = PanelNode(panel);
  if (node && node->View()) node->View()->SetVisible(false);
}

void InternetPopup::ShowDownloadingLine(bool shown) {
  SetupTreeNode* node = page_.Find(NoteDownloading);
  if (node && node->View()) node->View()->SetVisible(shown);
}

void InternetPopup::CommitEdits(InetPanel panel) {
  // Each box hands over what was typed in it as it does on Enter.
  const auto commit = [this](uint32_t id) {
    SetupTreeNode* node = page_.Find(id);
    if (node && node->Widget()) (void)node->Widget()->Controller().OnKey(KeyAction::Enter);
  };
  if (panel == InetPanel::Pppoe) {
    commit(AccountBox);
    commit(PasswordBox);
  }
  if (panel == InetPanel::FixedAddress) {
    for (size_t row = 0; row < kInetAddressCount; ++row)
      for (size_t octet = 0; octet < 4; ++octet) commit(OctetBox(row, octet));
  }
  PageOwnValues& values = needs_.Dialogs().OwnValues();
  if (panel == InetPanel::Pppoe && account_ && password_) {
    if (const auto field = OwnTextField(kAccountItem)) *account_ = values.texts[*field].text;
    if (const auto field = OwnTextField(kPasswordItem)) *password_ = values.texts[*field].text;
  }
  if (panel == InetPanel::FixedAddress && octets_) {
    for (size_t octet = 0; octet < kInetOctetCount; ++octet) {
      const auto slot = OwnValueSlot(ItemSubKind{kFirstOctetItem + static_cast<uint32_t>(octet)});
      if (slot) (*octets_)[octet] = std::min(values.slots[*slot], OwnSlotLimit(*slot));
    }
  }
}

void InternetPopup::Redraw(uint32_t objectId) {
  if (SetupTreeNode* node = page_.Find(objectId)) needs_.Dialogs().Tree().UpdateContent(*node);
}

void InternetPopup::SetFailureText(StringId headline, StringId explanation) {
  DialogNeeds& dialogs = needs_.Dialogs();
  dialogs.UpdateString(Str::InetFailureHeadline, dialogs.GetString(nullptr, headline).ValueOr(String()));
  dialogs.UpdateString(Str::InetFailureText, dialogs.GetString(nullptr, explanation).ValueOr(String()));
  Redraw(FailureHeadline);
  Redraw(FailureText);
}

void InternetPopup::SetLatestFileName(const String& name) {
  needs_.Dialogs().UpdateString(Str::InetLatestFileName, name);
  Redraw(NoteFileName);
}
