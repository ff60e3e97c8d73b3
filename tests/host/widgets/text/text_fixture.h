// Widgets of the text family on a screen-sized view tree with the setup's fonts loaded: a page view with a control
// that logs the notifications its widgets send up, an item, and a sink that logs the events they report.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/controls/control.h"
#include "gui/nodes/node_attr.h"
#include "gui/nodes/widget_events.h"
#include "tests/host/gui/controls/controls_fixture.h"
#include "widgets/base/widget_attributes.h"

namespace text_fixture {

// An event as the sink heard it: its code and, for the events that carry a number, that number.
struct Heard {
  uint32_t code = 0;
  std::optional<uint64_t> payload;
  bool operator==(const Heard&) const = default;
};

class RecordingSink final : public WidgetEventSink {
 public:
  void OnWidgetEvent(GuiItem&, const WidgetEvent& event) override {
    Heard heard{Raw(event.code), std::nullopt};
    if (const auto* edited = std::get_if<ValueEdited>(&event.value)) {
      uint64_t number = 0;
      for (size_t i = 0; i < edited->bytes.size() && i < sizeof(number); ++i)
        number |= uint64_t{edited->bytes[i]} << (8 * i);
      heard.payload = number;
    }
    events.push_back(heard);
  }
  std::vector<Heard> events;
};

// The page's control: it logs every notification code that reaches it.
class NoticeLog final : public CControl {
 public:
  void OnNotify5(uint32_t code) override { codes.push_back(code); }
  std::vector<uint32_t> codes;
};

// Builds attribute lists: `Attrs().U32(305, colour).Flag(392)`.
class Attrs {
 public:
  Attrs& U32(int32_t id, uint32_t value) { return Add(id, value, sizeof(uint32_t)); }
  Attrs& U16(int32_t id, uint16_t value) { return Add(id, value, sizeof(uint16_t)); }
  Attrs& Byte(int32_t id, uint8_t value) { return Add(id, value, 1); }
  Attrs& Flag(int32_t id, bool on = true) { return Byte(id, on ? 1 : 0); }
  const NodeAttr& List() const { return *list_; }
  bool Empty() const { return !list_; }
  std::unique_ptr<NodeAttr>& Head() { return list_; }

 private:
  Attrs& Add(int32_t id, uint32_t value, size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    NodeAttrAppend(list_, id, bytes);
    return *this;
  }
  std::unique_ptr<NodeAttr> list_;
};

class TextWidgetTest : public ControlsFixture {
 protected:
  TextWidgetTest() {
    page_.SetControl(notices_);
    page_.SetWidth(kScreenWidth);
    page_.SetHeight(kScreenHeight);
  }

  // A widget of `Widget` on the page, told of the item and the sink as the setup tree tells it.
  template <typename Widget, typename... Arguments>
  Widget& Make(Arguments&&... arguments) {
    Ref<Widget> widget = MakeRef<Widget>(page_, std::forward<Arguments>(arguments)...);
    widget->SetItemId(&item_);
    widget->SetEventSink(&sink_);
    return *widget;
  }

  static std::vector<uint8_t> Text(StringView text) {
    std::vector<uint8_t> bytes;
    for (char16_t unit : text) {
      bytes.push_back(static_cast<uint8_t>(unit));
      bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    bytes.insert(bytes.end(), 2, 0);
    return bytes;
  }

  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const Heard& heard : sink_.events) codes.push_back(heard.code);
    return codes;
  }

  CView& page_ = CView::Create(*root_);
  Ref<NoticeLog> notices_ = MakeRef<NoticeLog>();
  GuiItem item_;
  RecordingSink sink_;
};

}  // namespace text_fixture
