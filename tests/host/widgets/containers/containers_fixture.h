// Pages of real containers and plain widgets on a host firmware life: the screen's root view with the root control's
// page view under it, the driver's application object, focus manager, animation and timer managers on the virtual
// clock, and an event sink that records what the widgets report.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "gui/app/application.h"
#include "gui/app/pointer_dispatcher.h"
#include "gui/controls/root_control.h"
#include "gui/time/animation.h"
#include "gui/time/clock.h"
#include "gui/time/timer_manager.h"
#include "gui/time/update_queue.h"
#include "tests/host/gui/view/view_fixture.h"
#include "widgets/base/focus_reporter.h"
#include "widgets/base/widget.h"

namespace containers_fixture {

struct Reported {
  GuiItem* item;
  WidgetEvent event;
};

class RecordingSink final : public WidgetEventSink {
 public:
  void OnWidgetEvent(GuiItem& item, const WidgetEvent& event) override { events.push_back({&item, event}); }
  size_t Count(WidgetEventCode code) const {
    size_t count = 0;
    for (const Reported& reported : events) count += reported.event.code == code ? 1 : 0;
    return count;
  }
  std::vector<Reported> events;
};

// Reports the states that a test queues, one a read.
class QueuedPointer final : public PointerDevice {
 public:
  Status GetState(PointerState& state) override {
    if (states.empty()) return EFI_NOT_READY;
    state = states.front();
    states.erase(states.begin());
    return EFI_SUCCESS;
  }
  void Service() override {}
  std::vector<PointerState> states;
};

class ContainersTest : public view_fixture::ViewTest {
 protected:
  ContainersTest() {
    ClockUseSource(nullptr);
    TscTicksPerSecond();
    CPointerDispatcherGet();
    AnimationManagerGet();
    TimerManagerGet();
    GuiAppGet().ClearFocus();
    GuiAppGet().SetPointerDevice(&pointer_);
    CPointerDispatcherGet().PushHitTestRoot(root_.Get());
    SetFocusReporterView(nullptr);
    root_->SetWidth(kDesignWidth);
    root_->SetHeight(kDesignHeight);
    pages_ = &CView::Create(*root_);
    pages_->SetWidth(kDesignWidth);
    pages_->SetHeight(kDesignHeight);
    pages_->SetControl(Ref<ViewController>(&RootControlGet()));
  }
  ~ContainersTest() override {
    CPointerDispatcherGet().PopHitTestRoot();
    GuiAppGet().SetPointerDevice(nullptr);
    GuiAppGet().ClearFocus();
    SetFocusReporterView(nullptr);
  }

  static constexpr int32_t kDesignWidth = 1024;
  static constexpr int32_t kDesignHeight = 768;

  // A widget of `Widget` under `parent` at the given place, enabled and visible; its view holds it.
  template <typename Widget>
  Widget& Make(CView& parent, int32_t left, int32_t top, int32_t width, int32_t height) {
    Ref<Widget> widget = MakeRef<Widget>(parent);
    CView& view = *widget->GetView();
    view.SetEnabled(true);
    view.SetLeft(left);
    view.SetTop(top);
    view.SetWidth(width);
    view.SetHeight(height);
    return *widget;
  }
  // A plain focusable widget, registered with the focus manager in its state.
  CWidgetBase& Item(CView& parent, int32_t left, int32_t top, int32_t width, int32_t height,
                    ItemState state = ItemState::Normal) {
    CWidgetBase& item = Make<CWidgetBase>(parent, left, top, width, height);
    item.SetState(state);
    item.Refresh();
    return item;
  }
  // A widget with an item and the recording sink.
  void Wire(CWidgetBase& widget) {
    items_.emplace_back(std::make_unique<GuiItem>());
    widget.SetItemId(items_.back().get());
    widget.SetEventSink(&sink_);
  }

  void Key(KeyAction action) { CPointerDispatcherGet().FocusManager()->OnKey(action); }
  CView* Focused() { return CPointerDispatcherGet().FocusManager()->FocusedView(); }
  void Focus(CWidgetBase& widget) { GuiAppGet().SetFocus(*widget.GetView()); }

  // Runs the animations for `ms` in frames of 20 ms.
  void Animate(uint64_t ms) {
    constexpr uint64_t kFrameMs = 20;
    for (uint64_t done = 0; done < ms; done += kFrameMs) {
      firmware_.Advance(Milliseconds(kFrameMs));
      AnimationManagerGet().Tick();
    }
  }
  void RunUpdates() { UpdateQueueGet().Run(); }
  // The application reads one pointer state, at screen coordinates.
  void Pointer(PointerState state) {
    pointer_.states.push_back(state);
    GuiAppGet().PollPointer();
  }
  void SetPointer(int32_t x, int32_t y) { Pointer({.x = x, .y = y}); }

  QueuedPointer pointer_;
  CView* pages_ = nullptr;
  RecordingSink sink_;
  std::vector<std::unique_ptr<GuiItem>> items_;
};

// A list of attributes built from {id, bytes} pairs.
class Attrs {
 public:
  Attrs& Add(int32_t id, std::vector<uint8_t> bytes) {
    NodeAttrAppend(list_, id, bytes);
    return *this;
  }
  Attrs& Byte(int32_t id, uint8_t value) { return Add(id, {value}); }
  Attrs& U32(int32_t id, uint32_t value) {
    return Add(id, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                    static_cast<uint8_t>(value >> 24)});
  }
  const NodeAttr& First() const { return *list_; }

 private:
  std::unique_ptr<NodeAttr> list_;
};

}  // namespace containers_fixture
