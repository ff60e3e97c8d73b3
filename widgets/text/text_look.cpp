#include "widgets/text/text_look.h"

#include "gui/controls/root_control.h"
#include "widgets/base/widget.h"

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

EventPayload::EventPayload(uint32_t value) {
  for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<uint8_t>(value >> (8 * i));
}
