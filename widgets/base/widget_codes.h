// The codes that widgets exchange: the notifications that a widget sends up to the nearest containing control (focus,
// pointer and navigation keys, which the container turns into moves), the names of the events that widgets report to
// their event sink, and the look states by which a widget chooses its colours and images.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gui/nodes/widget_events.h"

// Sent up the view tree with `CView::NotifyAncestor`; a container's `OnNotify` decides what each means.
enum class WidgetNotifyCode : uint32_t {
  None = 0,
  KeyLeft = 36870,
  KeyRight = 36871,
  KeyUp = 36872,
  KeyDown = 36873,
  ShowFocused = 36876,  // a container asks the ones above it to bring the focused widget into view
  KeyTab = 36877,
  KeyPageUp = 36880,
  KeyPageDown = 36881,
  KeyHome = 36882,
  KeyEnd = 36883,
  FocusIn = 65537,
  FocusOut = 65538,
  PointerIn = 65539,
  PointerOut = 65540,
};

// What the widgets of the text, button, switch, image and labelled-item families report to their event sink, by the
// codes that the setup tree's event handling reads.
namespace widget_event {
inline constexpr WidgetEventCode kActivated = WidgetEventCode{9};
inline constexpr WidgetEventCode kFocusGained = WidgetEventCode{26};
inline constexpr WidgetEventCode kFocusLost = WidgetEventCode{27};
inline constexpr WidgetEventCode kPointerEntered = WidgetEventCode{28};
inline constexpr WidgetEventCode kPointerLeft = WidgetEventCode{29};
inline constexpr WidgetEventCode kTextClicked = WidgetEventCode{32};
}  // namespace widget_event

// The looks of a widget. The order is that of the widget's colour, image and icon tables.
enum class LookState : uint8_t {
  Normal = 0,
  Focused = 1,
  Selected = 2,
  Hover = 3,
  HoverFocused = 4,
};
inline constexpr size_t kLookStateCount = 5;

constexpr size_t LookIndex(LookState look) { return static_cast<size_t>(look); }
