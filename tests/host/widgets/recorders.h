// What stands around a widget in its tests: a parent control that records the notifications reaching it, as a
// container would, and an event sink that records what the widget reports.
#pragma once

#include <vector>

#include "gui/nodes/widget_events.h"
#include "gui/view/view.h"

namespace recorders {

class RecordingParent final : public ViewController {
 public:
  void Attach(CView*) override {}
  void OnNotify5(uint32_t code) override { codes.push_back(code); }
  std::vector<uint32_t> codes;
};

class RecordingSink final : public WidgetEventSink {
 public:
  void OnWidgetEvent(GuiItem&, const WidgetEvent& event) override { events.push_back(event); }
  std::vector<WidgetEventCode> Codes() const {
    std::vector<WidgetEventCode> codes;
    for (const WidgetEvent& event : events) codes.push_back(event.code);
    return codes;
  }
  std::vector<WidgetEvent> events;
};

}  // namespace recorders
