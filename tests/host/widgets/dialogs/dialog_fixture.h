// The dialogs over the real setup tree and application object, with widgets that only remember what they were told.
// A scripted user acts once a turn of whichever modal loop runs: presses a button of the page on the screen (as the
// widget events do for an activated button), presses Escape, or opens another box from inside the one that is up,
// as a driver's callback would.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "gui/app/application.h"
#include "gui/time/clock.h"
#include "gui/tree/focus_manager.h"
#include "gui/tree/setup_tree.h"
#include "gui/tree/widget_needs.h"
#include "tests/host/gui/view/view_fixture.h"
#include "widgets/dialogs/gui_dialogs.h"

namespace dialog_fixture {

class FakeWidget : public ViewController, public TreeWidget {
 public:
  void Attach(CView* view) override { view_ = view; }
  ViewController& Controller() override { return *this; }
  CView* View() override { return view_.Get(); }
  CView* ContentView() override { return view_.Get(); }
  void SetItemId(GuiItem*) override {}
  void ApplyAttributes(const NodeAttr&) override {}
  void SetEventSink(WidgetEventSink*) override {}
  void SetValueFormat(ValueFormatKind) override {}
  void SetValueText(std::span<const uint8_t> bytes) override { value.assign(bytes.begin(), bytes.end()); }
  void SetDataType(NodeDataType) override {}
  void SetData(std::unique_ptr<NodeData>) override {}
  void SetEditable(bool, GuiItem*) override {}
  void SetState(ItemState on) override { state = on; }
  void ShowMarked(bool on) override { marked = on; }
  void Refresh() override {}
  bool OnKey(KeyAction key) override { return onKey && onKey(key); }

  std::vector<uint8_t> value;
  // What the widget does with a key; none takes no key.
  std::function<bool(KeyAction)> onKey;
  ItemState state = ItemState::Normal;
  bool marked = false;

 private:
  WeakRef<CView> view_;
};

// A password question's store: a value of `width` bytes, encoded by adding one to each byte when asked to.
class FakePasswords final : public PasswordNeeds {
 public:
  uint16_t ValueWidth(const Control&) override { return static_cast<uint16_t>(stored.size()); }
  uint16_t MinimumLength(const Control&) override { return minimum; }
  uint16_t MaximumLength(const Control&) override { return maximum; }
  Status ReadStored(const Control&, MutableBytes out) override {
    std::copy_n(stored.begin(), std::min(out.size(), stored.size()), out.begin());
    return EFI_SUCCESS;
  }
  Status WriteStored(const Control&, Bytes value) override {
    ++writes;
    if (Failed(writeStatus)) return writeStatus;
    stored.assign(value.begin(), value.end());
    return EFI_SUCCESS;
  }
  bool CaseInsensitive(const Control&) override { return caseInsensitive; }
  bool StoresEncoded(const Control&) override { return encoded; }
  Result<std::vector<uint8_t>> Encode(Bytes password) override {
    std::vector<uint8_t> out(password.begin(), password.end());
    for (uint8_t& byte : out) byte = static_cast<uint8_t>(byte + 1);
    return out;
  }
  bool IsDiskQuestion(const Control&) override { return disk; }
  // A disk checks a password only while its security is on; the final check asks the disk itself.
  bool DiskCheck(const Control&, StringView password, bool final) override {
    return disk && diskSecured && (!final || password == diskPassword);
  }
  Status DiskTake(const Control&, StringView password) override {
    if (!disk) return EFI_UNSUPPORTED;
    if (diskRefuses) return EFI_DEVICE_ERROR;
    diskPassword = String(password);
    diskSecured = true;
    return EFI_SUCCESS;
  }
  void DiskPageRefresh() override {}
  void BackupValues(const Control&, Bytes) override {}
  void ValueUpdate(const Control&) override { ++updates; }
  void RefreshWorkPage() override { ++pageRefreshes; }

  std::vector<uint8_t> stored = std::vector<uint8_t>(8, 0);
  uint16_t minimum = 0;
  uint16_t maximum = 4;
  bool caseInsensitive = false;
  bool encoded = false;
  Status writeStatus = EFI_SUCCESS;
  bool disk = false;
  bool diskSecured = false;
  bool diskRefuses = false;
  String diskPassword;
  int writes = 0;
  int updates = 0;
  int pageRefreshes = 0;
};

class DialogTest : public view_fixture::ViewTest,
                   public DialogNeeds,
                   TreeAppNeeds,
                   TreeNodeValues,
                   TreePageNeeds,
                   TreeWidgetFactory,
                   PeriodicTimer {
 protected:
  DialogTest() : holder_(CView::Create(*root_)), tree_({this, this, this, this}) {
    ClockUseSource(nullptr);
    TscTicksPerSecond();
    app_.Init();
    app_.AddPeriodicTimer(*this, 0);
    app_.SetWidgets(&dialogs_);
    work_ = std::make_unique<SetupTreeNode>();
    work_->widgetType = WidgetTypeId::SetupPage;
    work_->item = std::make_unique<GuiItem>();
    tree_.SetCurrentRoot(work_.get());
  }
  ~DialogTest() override { app_.ForgetPeriodicTimer(*this); }

  // ---- The scripted user.
  void Then(std::function<void()> step) { script_.push_back(std::move(step)); }
  // The button `id` of the page on the screen.
  void Press(uint32_t id) {
    Then([this, id] {
      SetupTreeNode* node = FindShown(id);
      ASSERT_NE(node, nullptr) << "no object " << id << " on the screen";
      OwnItemData* own = node->item->OwnData();
      ASSERT_TRUE(own && own->handler);
      own->handler(*node->item, 0);
    });
  }
  void Escape() {
    Then([this] { dialogs_.ModalQuit(); });
  }
  SetupTreeNode* FindShown(uint32_t id) {
    SetupTreeNode* shown = tree_.LastShown();
    SetupTreeNode* found = nullptr;
    if (shown)
      TreeForEach(*shown, [&](SetupTreeNode& node) {
        if (!found && node.objectId == id) found = &node;
      });
    return found;
  }
  // The string id that the shown object's item shows.
  StringId ShownString(uint32_t id) {
    SetupTreeNode* node = FindShown(id);
    return node && node->item && node->item->OwnData() ? node->item->OwnData()->FirstWord() : 0;
  }

  // A text of the program's own package.
  String Text(StringId id) { return strings_[{nullptr, id}]; }

  // ---- DialogNeeds.
  SetupTree& Tree() override { return tree_; }
  GuiApplication& App() override { return app_; }
  StyleScale Scale() override { return {}; }
  Result<String> GetString(HiiHandle hii, StringId id) override {
    auto found = strings_.find({hii, id});
    if (found == strings_.end()) return EFI_NOT_FOUND;
    return found->second;
  }
  StringId UpdateString(StringId id, StringView text) override {
    if (id == 0) id = nextToken_++;
    strings_[{nullptr, id}] = String(text);
    return id;
  }
  PageOwnValues& OwnValues() override { return ownValues_; }
  void PointerVisible(bool visible) override { pointerShown_.push_back(visible); }
  void ConfirmAction(uint32_t action, bool accepted) override { actions_.push_back({action, accepted}); }

  // ---- The tree's neighbours.
  CView* PageHolderView() override { return &holder_; }
  void ClearFocus() override { focus_.Clear(); }
  void SetFocus(CView& view) override { focus_.SetFocus(view); }
  void EnsureFocus() override { focus_.Ensure(); }
  void ResetPointer() override {}
  void CancelPointer() override {}
  int32_t TakeViewTimer(CView&, uint32_t, uint32_t) override { return -1; }
  void PointViewTimer(int32_t, CView*) override {}
  bool OverlayEnabled() override { return false; }
  void OverlayToggle() override {}
  void OverlayToFront() override {}
  std::unique_ptr<NodeData> BuildNodeData(SetupTreeNode&) override { return nullptr; }
  std::vector<uint8_t> BuildValueText(GuiItem&) override { return {}; }
  ItemState EvalState(GuiItem& item) override { return item.state; }
  void SyncPageControls(SetupTreeNode&, const ::Page&) override {}
  WidgetEventSink* EventSink() override { return nullptr; }
  SetupTreeNode* FrontPageRoot() override { return nullptr; }
  SetupTreeNode* BootOrderPageRoot() override { return nullptr; }
  SetupTreeNode* BbsMenuPageRoot() override { return nullptr; }
  SetupTreeNode* AdvPageRoot() override { return nullptr; }
  std::span<SetupTreeNode* const> AdvPageNodes() override { return {}; }
  bool AdvPageExcluded(const SetupTreeNode&) override { return false; }
  bool OverlayFreePage(const SetupTreeNode&) override { return true; }
  void GuiPagesRefresh() override {}
  TreeWidget* CreateWidget(WidgetTypeId, CView& parent) override {
    Ref<FakeWidget> widget = MakeRef<FakeWidget>();
    CView::Create(parent).SetControl(widget);
    return widget.Get();
  }

  // A turn of a modal loop: the next step of the script. A dialog left waiting with nothing to do is a failure, and
  // ends so that the test does not hang; the single turn of a progress call needs no step.
  void OnTick() override {
    ++turns_;
    if (!dialogs_.DialogModal()) return;
    // A box that turns the loop once waits for nobody.
    if (script_.empty() && dialogs_.ModalSinglePass()) return;
    if (script_.empty()) {
      ADD_FAILURE() << "a dialog waited with nothing left to do";
      dialogs_.ModalQuit();
      return;
    }
    std::function<void()> step = std::move(script_.front());
    script_.pop_front();
    step();
  }

  CView& holder_;
  CFocusManager focus_;
  GuiApplication app_;
  SetupTree tree_;
  FakePasswords passwords_;
  GuiDialogs dialogs_{*this, passwords_};
  std::unique_ptr<SetupTreeNode> work_;
  std::map<std::pair<HiiHandle, StringId>, String> strings_;
  StringId nextToken_ = 1000;
  PageOwnValues ownValues_;
  std::vector<bool> pointerShown_;
  std::vector<std::pair<uint32_t, bool>> actions_;
  std::deque<std::function<void()>> script_;
  int turns_ = 0;
};

}  // namespace dialog_fixture
