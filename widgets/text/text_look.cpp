#include "widgets/text/text_look.h"

#include "gui/controls/root_control.h"
#include "widgets/base/widget.h"

namespace {

constexpr uint32_t kColorBits = 0x00FFFFFF;
constexpr unsigned kAlphaShift = 24;
constexpr unsigned kBitsPerByte = 8;

}  // namespace

int32_t ScaledFontSize(int32_t designSize) { return static_cast<int32_t>(GuiScaleY() * designSize); }

void ApplyLabelFont(CTextLabel& label, uint32_t fontSize, const std::optional<Guid>& font) {
  if (fontSize != 0) label.fontSize = static_cast<int32_t>(fontSize);
  if (font) label.font = font;
}

void ApplyTextColor(CView& view, uint32_t argb) {
  if (argb != 0 && argb != view.GetTextColor()) view.SetTextColor(argb);
}

void ApplyBackColor(CView& view, uint32_t argb, bool evenZero) {
  if ((argb != 0 || evenZero) && argb != view.GetBackColor()) view.SetBackColor(argb);
}

bool ShowFaceImage(CView& face, const std::optional<Guid>& file, const WidgetImageRef& source) {
  if (!file && source.id == 0) return false;
  face.SetShowImage(true);
  if (file)
    face.SetImageById(*file, 0);
  else
    face.SetImageById(source.source, source.id);
  return true;
}

void ShowIcon(CView& icon, const WidgetImageRef& image) {
  if (image.id == 0) return;
  icon.SetShowImage(true);
  icon.SetImageById(image.source, image.id);
}

LookState LookOfFace(FaceLook look) {
  switch (look) {
    case FaceLook::Selected: return LookState::Selected;
    case FaceLook::HoverFocused: return LookState::HoverFocused;
    case FaceLook::Hover: return LookState::Hover;
    case FaceLook::Focused:
    case FaceLook::FocusMarkOnly: return LookState::Focused;
    case FaceLook::Normal: break;
  }
  return LookState::Normal;
}

void ApplyFace(CView& view, CView& face, FaceLook look, bool imageAllowed, const std::optional<Guid>& file,
               const WidgetImageRef& source, uint32_t back) {
  if (imageAllowed && ShowFaceImage(face, file, source)) return;
  if (look == FaceLook::FocusMarkOnly) back = (back & kColorBits) | kFocusMarkAlpha << kAlphaShift;
  if (look == FaceLook::Normal) face.SetShowImage(false);
  ApplyBackColor(view, back, look == FaceLook::Normal);
}

EventPayload::EventPayload(uint32_t value) {
  for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<uint8_t>(value >> (kBitsPerByte * i));
}
