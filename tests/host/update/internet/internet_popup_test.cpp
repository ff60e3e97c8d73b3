// The network-settings popup over the real setup tree: its panels take turns on the screen with the focus where the
// flow asks, the boxes hand over what was typed (an octet never above its limit), the failure and file-name lines
// take their texts, and the buttons reach the flow.
#include "update/internet/internet_popup.h"

#include "gui/nodes/control_nodes.h"
#include "gui/nodes/own_fields.h"
#include "gui/view/view.h"
#include "resources/setup_strings.h"
#include "tests/host/widgets/dialogs/dialog_fixture.h"

namespace {

using dialog_fixture::DialogTest;
using dialog_fixture::FakeWidget;

constexpr uint32_t kDhcpButton = 0xAB03A;
constexpr uint32_t kAccountBox = 0xAB044;
constexpr uint32_t kFirstOctetBox = 0xAB04E;
constexpr uint32_t kPopupRecords = 74;

// The flow is never asked for anything that would reach its needs.
struct UnusedNeeds : InternetUpdateNeeds {
  NetClient NetClientRecords() override { return {}; }
  Handle ImageHandle() override { return nullptr; }
  String Text(StringId) override { return {}; }
  uint64_t RunningFirmwareVersion() override { return 0; }
  void SetInternetButtonOnline(bool) override {}
  void ModalPass() override {}
  bool ConfirmNetworkStackEnable() override { return false; }
  void ShowNetworkStackFailed() override {}
  Status FlashCheckAndWrite(Bytes, StringView) override { return EFI_UNSUPPORTED; }
};

// Remembers the view that the application object was last asked to focus.
struct FocusRecorder : KeyListener {
  void OnKey(KeyAction) override {}
  void Register(CView&, bool) override {}
  void FocusFirst() override {}
  void Clear() override {}
  void SetFocus(CView& view) override { focused = &view; }
  void EnsureFocus() override {}
  CView* FocusedView() override { return focused; }
  CView* focused = nullptr;
};

class InternetPopupTest : public DialogTest, public InternetPopupNeeds {
 protected:
  InternetPopupTest() {
    app_.AddKeyListener(keys_);
    popup_.Attach(flow_);
    strings_[{nullptr, Str::InetFileNotFound}] = u"File not found!";
    strings_[{nullptr, Str::InetServerConnectionFailed}] = u"Server connection failed.";
  }
  ~InternetPopupTest() override { app_.ForgetKeyListener(keys_); }
  DialogNeeds& Dialogs() override { return *this; }
  void ShowWorkPage() override { ++workPageShows_; }

  bool Visible(InetPanel panel) {
    SetupTreeNode* node = popup_.PanelNode(panel);
    return node && node->View() && node->View()->GetVisible();
  }
  void BuildAndShow() {
    ASSERT_EQ(popup_.Build(account_, password_, octets_), EFI_SUCCESS);
    popup_.ShowPopup();
    for (InetPanel panel : {InetPanel::Pppoe, InetPanel::FixedAddress, InetPanel::Note, InetPanel::Failure})
      popup_.HidePanel(panel);
  }

  FocusRecorder keys_;
  UnusedNeeds unused_;
  InternetPopup popup_{*this};
  InternetUpdate flow_{unused_, popup_, InetDefaultServerSettings()};
  std::u16string account_ = u"earlier";
  std::u16string password_;
  std::array<uint16_t, kInetOctetCount> octets_{};
  int workPageShows_ = 0;
};

TEST_F(InternetPopupTest, OnePanelAtATimeWithTheFocusWhereTheFlowAsks) {
  BuildAndShow();
  size_t records = 0;
  TreeForEach(*popup_.Page().Root(), [&](SetupTreeNode&) { ++records; });
  EXPECT_EQ(records, kPopupRecords);
  EXPECT_EQ(tree_.LastShown(), popup_.Page().Root());
  EXPECT_TRUE(Visible(InetPanel::ConnectionType));
  EXPECT_FALSE(Visible(InetPanel::Pppoe));

  popup_.ShowPanel(InetPanel::Pppoe, InetFocus::AccountBox, InetPanel::ConnectionType);
  EXPECT_TRUE(Visible(InetPanel::Pppoe));
  EXPECT_FALSE(Visible(InetPanel::ConnectionType));
  EXPECT_EQ(keys_.focused, FindShown(kAccountBox)->View());

  popup_.ShowPanel(InetPanel::FixedAddress, InetFocus::FirstOctetBox, InetPanel::Pppoe);
  EXPECT_TRUE(Visible(InetPanel::FixedAddress));
  EXPECT_FALSE(Visible(InetPanel::Pppoe));
  EXPECT_EQ(keys_.focused, FindShown(kFirstOctetBox)->View());

  // The boxes start from what the flow held.
  EXPECT_EQ(ownValues_.texts[*OwnTextField(ItemSubKind{0x10039})].text, u"earlier");
  // Each octet box is a number field of its own value slot, which gives it the slot's range to type digits in.
  constexpr uint32_t kRowRecords = 8;
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t octet = 0; octet < 4; ++octet) {
      const SetupTreeNode* box = FindShown(kFirstOctetBox + row * kRowRecords + 2 * octet);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->dataType, node_data::kOwnField16) << row << " " << octet;
    }
  }
}

TEST_F(InternetPopupTest, TheBoxesHandOverWhatWasTypedOnEnter) {
  BuildAndShow();
  int enters = 0;
  static_cast<FakeWidget*>(FindShown(kAccountBox)->Widget())->onKey = [&](KeyAction key) {
    if (key != KeyAction::Enter) return false;
    ++enters;
    ownValues_.texts[*OwnTextField(ItemSubKind{0x10039})].text = u"dsl-user";
    return true;
  };
  ownValues_.texts[*OwnTextField(ItemSubKind{0x1003A})].text = u"secret";
  popup_.CommitEdits(InetPanel::Pppoe);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(account_, u"dsl-user");
  EXPECT_EQ(password_, u"secret");

  // The first octet of the address, the gateway and the DNS server stop at 223, every other at 255.
  ownValues_.slots.fill(300);
  popup_.CommitEdits(InetPanel::FixedAddress);
  for (size_t octet = 0; octet < kInetOctetCount; ++octet) {
    const bool narrow = octet == 0 || octet == 8 || octet == 12;
    EXPECT_EQ(octets_[octet], narrow ? 223 : 255) << octet;
  }
}

TEST_F(InternetPopupTest, TheLinesTakeTheirTextsAndTheButtonsReachTheFlow) {
  BuildAndShow();
  popup_.SetFailureText(Str::InetFileNotFound, Str::InetServerConnectionFailed);
  EXPECT_EQ(Text(Str::InetFailureHeadline), u"File not found!");
  EXPECT_EQ(Text(Str::InetFailureText), u"Server connection failed.");
  popup_.SetLatestFileName(u"K0220.CAP");
  EXPECT_EQ(Text(Str::InetLatestFileName), u"K0220.CAP");

  popup_.ShowDownloadingLine(false);
  SetupTreeNode* line = FindShown(0xAB077);
  ASSERT_TRUE(line && line->View());
  EXPECT_FALSE(line->View()->GetVisible());

  // One press only selects.
  SetupTreeNode* dhcp = FindShown(kDhcpButton);
  dhcp->item->OwnData()->handler(*dhcp->item, 0);
  EXPECT_EQ(flow_.TypeChoice(), InetConnection::Dhcp);
  SetupTreeNode* cancel = FindShown(0xAB03E);
  cancel->item->OwnData()->handler(*cancel->item, 0);
  EXPECT_EQ(workPageShows_, 1);
}

}  // namespace
