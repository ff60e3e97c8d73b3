#include "widgets/dialogs/dialog_look.h"

#include "gui/nodes/node_attr.h"

namespace dialog_look {

namespace {
constexpr uint32_t kOn = 1;
}  // namespace

void DialogStyles::Close() {
  if (open_ != 0) entries_.push_back(StyleEnd(open_));
  open_ = 0;
}

void DialogStyles::Open(uint32_t style, Box box) {
  Close();
  open_ = style;
  entries_.push_back(StyleInt(style, widget_attr::kLeft, static_cast<uint32_t>(box.left)));
  entries_.push_back(StyleInt(style, widget_attr::kTop, static_cast<uint32_t>(box.top)));
  if (box.width != 0) entries_.push_back(StyleInt(style, widget_attr::kWidth, box.width));
  if (box.height != 0) entries_.push_back(StyleInt(style, widget_attr::kHeight, box.height));
}

DialogStyles& DialogStyles::With(int32_t attribute, uint32_t value) {
  entries_.push_back(StyleInt(open_, attribute, value));
  return *this;
}

DialogStyles& DialogStyles::With(int32_t attribute, const Guid& guid) {
  entries_.push_back(StyleGuid(open_, attribute, guid));
  return *this;
}

DialogStyles& DialogStyles::Place(uint32_t style, Box box) {
  Open(style, box);
  return *this;
}

DialogStyles& DialogStyles::Backdrop(uint32_t style) {
  Open(style, {0, 0, kScreenWidth, kScreenHeight});
  return With(widget_attr::kBackColor, kBackdropColor).With(widget_attr::kAlpha, kBackdropAlpha);
}

DialogStyles& DialogStyles::Band(uint32_t style, int32_t top, uint32_t height) {
  Open(style, {0, top, kScreenWidth, height});
  return With(widget_attr::kBackColor, kBandColor);
}

DialogStyles& DialogStyles::Text(uint32_t style, Box box, uint32_t fontSize) {
  Open(style, box);
  entries_.push_back(StyleGuid(style, widget_attr::kFont, kDialogFont));
  return With(widget_attr::kFontSize, fontSize).With(widget_attr::kTextColor, kTextColor).With(attr::kAutoHeight, kOn);
}

DialogStyles& DialogStyles::Button(uint32_t style, Box box, uint32_t fontSize) {
  Open(style, box);
  entries_.push_back(StyleGuid(style, widget_attr::kFont, kDialogFont));
  return With(widget_attr::kFontSize, fontSize)
      .With(widget_attr::kTextColor, kTextColor)
      .With(attr::kTextHover, kAccent)
      .With(attr::kTextFocused, kTextColor)
      .With(attr::kTextHoverFocused, kTextColor)
      .With(attr::kTextSelected, kGreyed)
      .With(attr::kHAlign, kOn)
      .With(attr::kVAlign, kOn)
      .With(attr::kDrawFill, kOn)
      .With(attr::kDrawFrame, kOn)
      .With(attr::kDrawShadow, kOn)
      .With(attr::kFrameNormal, kTextColor)
      .With(attr::kFrameFocused, kAccentSoft)
      .With(attr::kFrameSelected, kGreyed)
      .With(attr::kFrameHover, kAccentSoft)
      .With(attr::kFrameHoverFocused, kAccentSoft)
      .With(attr::kFillNormal, kOn)
      .With(attr::kFillFocused, kAccentSoft)
      .With(attr::kFillSelected, kOn)
      .With(attr::kFillHover, kOn)
      .With(attr::kFillHoverFocused, kAccentSoft);
}

DialogStyles& DialogStyles::Entry(uint32_t style, Box box, uint32_t fontSize, int32_t labelLeft) {
  Open(style, box);
  entries_.push_back(StyleGuid(style, widget_attr::kFont, kDialogFont));
  return With(widget_attr::kFontSize, fontSize)
      .With(attr::kLabelLeft, static_cast<uint32_t>(labelLeft))
      .With(widget_attr::kTextColor, kTextColor)
      .With(attr::kTextFocused, kAccent)
      .With(attr::kTextSelected, kGreyed)
      .With(attr::kDrawFrame, kOn)
      .With(attr::kFrameNormal, kTextColor)
      .With(attr::kFrameFocused, kAccentSoft)
      .With(attr::kFrameSelected, kGreyed)
      .With(attr::kFrameHover, kAccentSoft)
      .With(attr::kFrameHoverFocused, kAccentSoft);
}

std::vector<StyleEntry> DialogStyles::Table() const {
  DialogStyles copy = *this;
  copy.Close();
  copy.entries_.push_back(StyleEnd(0));
  return copy.entries_;
}

}  // namespace dialog_look
