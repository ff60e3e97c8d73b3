// `COptionRow`, one entry of an option list: a text row whose colours the list sets for each look, which shows the
// highlight as its focused look without telling any container (the list moves the highlight itself).
#pragma once

#include <optional>

#include "widgets/text/text_item_widget.h"

class COptionRow final : public CTextItemWidget {
 public:
  COptionRow(CView& parent, int32_t width) : CTextItemWidget(parent, width) {}

  // The row's text and background colour of one look; 0 keeps the view's current colour.
  void SetLookColors(LookState look, uint32_t text, uint32_t back) {
    colors_.text[LookIndex(look)] = text;
    colors_.back[LookIndex(look)] = back;
  }
  void SetFont(const std::optional<Guid>& font, uint32_t size) {
    if (font) Label().font = font;
    if (size != 0) Label().fontSize = static_cast<int32_t>(size);
  }

  void OnBlur() override {
    SetFocused(false);
    ApplyStateLook();
  }
};
