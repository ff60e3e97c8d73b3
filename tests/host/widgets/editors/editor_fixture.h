// The editors on the widget screen: keys are typed on the host keyboard and read by the application object, which
// hands them to the focus manager as the main loop does; the editors sit under a view whose control logs the keys
// that reach it (those the editor did not take); the editors' needs are a fake that counts the range errors.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gui/nodes/control_nodes.h"
#include "tests/host/widgets/base/widget_fixture.h"
#include "tests/support/host_consoles.h"
#include "widgets/editors/editor_needs.h"

namespace editor_fixture {

// An ancestor of the editors that logs the keys they pass on.
class KeyLog final : public CControl {
 public:
  bool OnKey(KeyAction action) override {
    keys.push_back(action);
    return takes;
  }
  void OnNotify5(uint32_t code) override { codes.push_back(code); }
  std::vector<KeyAction> keys;
  std::vector<uint32_t> codes;
  bool takes = false;
};

// The events that the editors report, with a copy of the bytes of each edit (the event only lends them).
class EditLog final : public WidgetEventSink {
 public:
  void OnWidgetEvent(GuiItem&, const WidgetEvent& event) override {
    codes.push_back(event.code);
    if (const auto* edited = std::get_if<ValueEdited>(&event.value))
      edits.emplace_back(edited->bytes.begin(), edited->bytes.end());
    if (const auto* chosen = std::get_if<OptionChosen>(&event.value)) chosenRows.push_back(chosen->index);
    if (const auto* time = std::get_if<Time>(&event.value)) times.push_back(*time);
    if (const auto* tick = std::get_if<TickValue>(&event.value)) ticks.push_back(tick->value);
    if (const auto* key = std::get_if<KeyTyped>(&event.value)) keys.push_back(key->character);
    if (event.code == WidgetEventCode::ValueChanged && std::holds_alternative<std::monostate>(event.value))
      ++emptyChanges;
  }
  size_t Count(WidgetEventCode code) const { return static_cast<size_t>(std::ranges::count(codes, code)); }

  std::vector<WidgetEventCode> codes;
  std::vector<std::vector<uint8_t>> edits;
  std::vector<size_t> chosenRows;
  std::vector<Time> times;
  std::vector<uint64_t> ticks;
  std::vector<char16_t> keys;
  int emptyChanges = 0;
};

class FakeEditorNeeds final : public EditorNeeds {
 public:
  void ShowRangeError(GuiItem* item) override { rangeErrors.push_back(item); }
  GopOverlay* EnableOverlay() override { return nullptr; }
  GopOverlay* Overlay() override { return nullptr; }
  std::vector<GuiItem*> rangeErrors;
};

class EditorTest : public widget_fixture::WidgetTest {
 protected:
  EditorTest() {
    GuiAppGet().FindInputs();
    EditorNeedsInstall(&needs_);
    parent_ = &CView::Create(*container_);
    parent_->SetWidth(kScreenWidth);
    parent_->SetHeight(kScreenHeight);
    parent_->SetControl(keyLog_);
  }
  ~EditorTest() override { EditorNeedsInstall(nullptr); }

  // Typed keys, each read in a turn of its own.
  void Type(StringView text) {
    for (const char16_t character : text) {
      keyboard().Press(character);
      GuiAppGet().PollKeyboard();
    }
  }
  void Press(ScanCode scan) {
    keyboard().Press(scan);
    GuiAppGet().PollKeyboard();
  }
  void Enter() { Type(u"\r"); }
  void Backspace(size_t times = 1) {
    for (size_t i = 0; i < times; ++i) Type(u"\b");
  }

  // A widget as the tree sets one up: item, sink, data, format and value, editable and focusable, then focused.
  template <typename Widget>
  Widget& Show(Ref<Widget> widget, ValueFormatKind kind, NodeDataType type, std::unique_ptr<NodeData> record,
               std::span<const uint8_t> value) {
    widget->SetItemId(&item_);
    widget->SetEventSink(&edits_);
    widget->SetDataType(type);
    widget->SetData(std::move(record));
    widget->SetValueFormat(kind);
    widget->SetValueText(value);
    widget->SetEditable(true, &item_);
    widget->SetState(ItemState::Normal);
    widget->Refresh();
    Focus().SetFocus(*widget->GetView());
    return *widget;
  }

  HostKeyboard& keyboard() { return HostConsoles::Of(firmware_).keyboard(); }

  EditLog edits_;
  FakeEditorNeeds needs_;
  Ref<KeyLog> keyLog_ = MakeRef<KeyLog>();
  CView* parent_ = nullptr;
  GuiItem item_;
};

}  // namespace editor_fixture
