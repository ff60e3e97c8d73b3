// The chart family on the widget screen: attribute lists with byte records, and widgets made under the test's page
// view and told of an item and the event log, as the setup tree tells them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "gui/nodes/node_attr.h"
#include "tests/host/widgets/base/widget_fixture.h"

namespace charts_fixture {

// `Attrs().I32(301, 40).Struct(361, block)`.
class Attrs {
 public:
  Attrs& I32(int32_t id, int32_t value) { return U32(id, static_cast<uint32_t>(value)); }
  Attrs& U32(int32_t id, uint32_t value) { return Number(id, value, sizeof(uint32_t)); }
  Attrs& U16(int32_t id, uint16_t value) { return Number(id, value, sizeof(uint16_t)); }
  Attrs& Bytes(int32_t id, std::span<const uint8_t> bytes) {
    NodeAttrAppend(list_, id, bytes);
    return *this;
  }
  template <typename Record>
  Attrs& Struct(int32_t id, const Record& record) {
    return Bytes(id, {reinterpret_cast<const uint8_t*>(&record), sizeof(record)});
  }
  const NodeAttr& List() const { return *list_; }

 private:
  Attrs& Number(int32_t id, uint32_t value, size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    return Bytes(id, bytes);
  }
  std::unique_ptr<NodeAttr> list_;
};

class ChartTest : public widget_fixture::WidgetTest {
 protected:
  // A widget under `parent` (the page view when none), with the item and the event log.
  template <typename Widget>
  Widget& Make(const Attrs& attrs, CView* parent = nullptr) {
    Ref<Widget> widget = MakeRef<Widget>(parent ? *parent : *container_);
    widget->SetItemId(&item_);
    widget->SetEventSink(&events_);
    widget->ApplyAttributes(attrs.List());
    return *widget;
  }

  std::vector<uint32_t> Codes() const {
    std::vector<uint32_t> codes;
    for (const WidgetEvent& event : events_.events) codes.push_back(Raw(event.code));
    return codes;
  }

  GuiItem item_;
};

}  // namespace charts_fixture
