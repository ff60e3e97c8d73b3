// The pieces that the setup's own full-screen pages are written with: a layout record of an object that shows a
// string, a button's record whose handler the page sets after the build, and the two looks of the pages' buttons.
#pragma once

#include <cstdint>

#include "gui/tree/page_items.h"
#include "pages/page_look.h"
#include "widgets/base/widget_attributes.h"
#include "widgets/dialogs/dialog_look.h"

namespace page_styles {

// A page object's style id is its object id plus this (the rule of the dialogs' and the pages' tables).
inline constexpr uint32_t kObjectStyleOffset = 0x800;
constexpr uint32_t Styled(uint32_t id) { return id + kObjectStyleOffset; }

inline constexpr ValueFormatKind kTextFormat{105};
inline constexpr uint32_t kButtonFont = 13;

constexpr PageItemRecord PageItem(uint32_t id, uint32_t parent, WidgetTypeId widget, uint32_t styleId,
                                  StringId text = 0, ItemCallback handler = nullptr) {
  return {.id = id,
          .parent = parent,
          .widget = widget,
          .text = text,
          .format = text ? kTextFormat : ValueFormatKind::None,
          .style = NodeStyleId{styleId},
          .handler = handler};
}

// A handler for a button whose page replaces it with its own after the build; the record carries one so that the
// builder keeps its kind and marks it as reporting.
inline void PendingHandler(GuiItem&, uint64_t) {}
constexpr PageItemRecord PendingButton(uint32_t id, uint32_t parent, uint32_t styleId, StringId text) {
  return PageItem(id, parent, WidgetTypeId::Button, styleId, text, PendingHandler);
}

// A button: light text on a raised fill that takes the accent with the pointer or the focus.
inline dialog_look::DialogStyles& RaisedButton(dialog_look::DialogStyles& styles, uint32_t style, dialog_look::Box box,
                                               uint32_t fontSize = kButtonFont) {
  using namespace page_look;
  namespace attr = dialog_look::attr;
  constexpr uint32_t kOn = 1;
  return styles.Place(style, box)
      .With(widget_attr::kFontSize, fontSize)
      .With(widget_attr::kTextColor, kTextColor)
      .With(attr::kTextHover, kAccent)
      .With(attr::kTextFocused, kScreenColor)
      .With(attr::kTextHoverFocused, kScreenColor)
      .With(attr::kHAlign, kOn)
      .With(attr::kVAlign, kOn)
      .With(attr::kDrawFill, kOn)
      .With(attr::kFillNormal, kRaisedColor)
      .With(attr::kFillHover, kAccentFill)
      .With(attr::kFillFocused, kAccent)
      .With(attr::kFillHoverFocused, kAccent);
}

// A quiet text button of a header or a bottom bar: light text that turns to the accent with the pointer or the
// focus, on a faint accent fill; it tells the pointer's comings and goings.
inline dialog_look::DialogStyles& QuietButton(dialog_look::DialogStyles& styles, uint32_t style, dialog_look::Box box) {
  using namespace page_look;
  namespace attr = dialog_look::attr;
  constexpr uint32_t kOn = 1;
  return styles.Place(style, box)
      .With(widget_attr::kFontSize, kButtonFont)
      .With(widget_attr::kTextColor, kTextColor)
      .With(attr::kTextHover, kAccent)
      .With(attr::kTextFocused, kAccent)
      .With(attr::kTextHoverFocused, kAccent)
      .With(attr::kHAlign, kOn)
      .With(attr::kVAlign, kOn)
      .With(attr::kDrawFill, kOn)
      .With(attr::kFillNormal, kPanelColor)
      .With(attr::kFillHover, kAccentFill)
      .With(attr::kFillFocused, kAccentFill)
      .With(attr::kFillHoverFocused, kAccentFill)
      .With(WidgetAttrReportHover, kOn);
}

}  // namespace page_styles
