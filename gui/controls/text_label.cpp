#include "gui/controls/text_label.h"

#include <algorithm>

#include "forms/text/text_screen.h"
#include "gui/kit/blur.h"
#include "gui/kit/canvas.h"
#include "gui/kit/glyph_painter.h"
#include "gui/text/font_table.h"

namespace {

// Room below the text of an auto-sized label, so that descenders are not cut.
constexpr int32_t kFitSlack = 4;
// The glow lies this much inside the frame margin, and is blurred by the rest of it.
constexpr int32_t kGlowInset = 2;

// Draws the layout blurred by `radius` onto the canvas: into a bitmap of the canvas's size first, which is then
// blurred and laid over.
void DrawBlurred(Canvas& canvas, const TextLayout& layout, int32_t radius) {
  if (canvas.Width() <= 0 || canvas.Height() <= 0) return;
  auto soft = Bitmap::Allocate(static_cast<uint32_t>(canvas.Width()), static_cast<uint32_t>(canvas.Height()));
  if (!soft) return;
  {
    BitmapGlyphPainter painter(*soft);
    TextLayoutDraw(layout, painter);
  }
  SoftBlur(*soft, radius);
  canvas.DrawBitmap(*soft, 0, 0);
}

void DrawLayout(Canvas& canvas, const TextLayout& layout) {
  if (layout.paint.blurRadius >= 1) return DrawBlurred(canvas, layout, static_cast<int32_t>(layout.paint.blurRadius));
  CanvasGlyphPainter painter(canvas);
  TextLayoutDraw(layout, painter);
}

}  // namespace

CTextLabel& CTextLabel::Create(CView& parent) {
  CView& view = CView::Create(parent);
  Ref<CTextLabel> label = MakeRef<CTextLabel>();
  label->SetClassTag(&kTextLabelClass);
  CTextLabel& created = *label;
  view.SetControl(std::move(label));
  parent.NotifyChildAdded(view);
  return created;
}

TextLayoutMode CTextLabel::FlagsMode() const {
  if (multiLine) return wordWrap ? TextLayoutMode::WrapLines : TextLayoutMode::CutLines;
  return wordWrap ? TextLayoutMode::WrapOneLine : TextLayoutMode::CutOneLine;
}

void CTextLabel::PreparePaint() {
  paint_.antiAlias = true;
  paint_.color = TextPaint::kBlack;
  paint_.size = fontSize > 0 ? static_cast<float>(fontSize) : TextPaint::kDefaultSize;
  paint_.typeface = GuiFontFind(font ? &*font : nullptr);
}

int32_t CTextLabel::WholeWidth() const {
  const String working = StrStripEscapes(text_);
  return TextMeasureRange(working, 0, working.size(), paint_);
}

int32_t CTextLabel::ParentWidth() const {
  const CView* view = GetView();
  return view != nullptr && view->GetParent() != nullptr ? view->GetParent()->GetWidth() : 0;
}

int32_t CTextLabel::ParentHeight() const {
  const CView* view = GetView();
  return view != nullptr && view->GetParent() != nullptr ? view->GetParent()->GetHeight() : 0;
}

void CTextLabel::SetText(StringView text) {
  const size_t terminator = text.find(u'\0');
  const StringView given = text.substr(0, terminator);
  if (given.empty() && text_.empty()) return;
  text_ = String(given);
  PreparePaint();
  CView* view = GetView();
  if (view == nullptr) return;
  Fit(*view);
  view->Invalidate();
}

void CTextLabel::Fit(CView& view) {
  const int32_t frame = view.GetFrameShadow() ? 2 * frameMargin : 0;
  const auto setLayoutText = [&](float right) {
    layout_.vertical = TextVerticalMode::Bottom;
    layout_.lineSpacingFactor = spacingFactor;
    layout_.lineSpacingExtra = spacingExtra;
    TextLayoutSetText(layout_, text_, text_.size(), paint_);
    const float left = static_cast<float>(leftOffset + insetX);
    layout_.box = {left, static_cast<float>(insetY), left + right,
                   static_cast<float>(insetY + (ParentHeight() - 2 * insetY))};
  };
  const auto fittedHeight = [&] {
    return static_cast<int32_t>(TextLayoutLineMetrics(layout_) + static_cast<float>(2 * insetY + kFitSlack)) + frame;
  };

  if (view.GetAutoSize()) {
    setLayoutText(static_cast<float>(ParentWidth() - 2 * insetX - rightReduction));
    const int32_t height = fittedHeight();
    const int32_t width = 2 * insetX + WholeWidth() - rightReduction + frame;
    view.SetHeight(height);
    view.SetWidth(width);
  } else if (view.GetAutoHeight()) {
    layout_.mode = FlagsMode();
    setLayoutText(static_cast<float>(view.GetWidth() - rightReduction));
    view.SetHeight(fittedHeight());
  } else if (view.GetAutoWidth()) {
    view.SetWidth(2 * insetX + WholeWidth() - rightReduction + frame);
  }
}

void CTextLabel::AlignVertically(RectF& box, TextLayout& layout) const {
  layout.box = box;
  switch (verticalAlign) {
    case LabelVerticalAlign::Top: layout.vertical = TextVerticalMode::Top; break;
    case LabelVerticalAlign::Centre:
      layout.vertical = TextVerticalMode::Bottom;
      box.top += (box.Height() - TextLayoutLineMetrics(layout)) * 0.5f;
      break;
    case LabelVerticalAlign::Bottom: box.top = box.bottom - TextLayoutLineMetrics(layout); break;
  }
  layout.box = box;
}

void CTextLabel::DrawGlow(Canvas& canvas, CView& view) {
  TextLayout glowLayout = layout_;
  glowLayout.lineSpacingFactor = spacingFactor;
  glowLayout.lineSpacingExtra = spacingExtra;
  glowLayout.mode = multiLine ? TextLayoutMode::WrapLines : TextLayoutMode::WrapOneLine;
  TextPaint glowPaint = paint_;
  glowPaint.color = glowColor;
  glowPaint.blurRadius = static_cast<float>(std::max(frameMargin - kGlowInset, 0));
  TextLayoutSetText(glowLayout, text_, text_.size(), glowPaint);
  const float left = static_cast<float>(insetX + frameMargin + leftOffset - kGlowInset);
  const float top = static_cast<float>(insetY + frameMargin - kGlowInset);
  RectF box{left, top, left + static_cast<float>(view.GetWidth() - 2 * insetX - rightReduction),
            top + static_cast<float>(view.GetHeight() - 2 * insetY)};
  AlignVertically(box, glowLayout);
  DrawBlurred(canvas, glowLayout, static_cast<int32_t>(glowPaint.blurRadius));
}

void CTextLabel::Draw(Canvas& canvas) {
  CView* view = GetView();
  if (text_.empty() || view == nullptr) return;
  PreparePaint();
  if (view->GetFrameShadow()) DrawGlow(canvas, *view);

  paint_.blurRadius = glow ? static_cast<float>(glowRadius) : 0;
  paint_.color = view->GetTextColor();
  const float left = static_cast<float>(insetX + leftOffset);
  RectF box{left, static_cast<float>(insetY), left + static_cast<float>(view->GetWidth() - 2 * insetX - rightReduction),
            static_cast<float>(insetY + view->GetHeight() - 2 * insetY)};
  layout_.lineSpacingFactor = spacingFactor;
  layout_.lineSpacingExtra = spacingExtra;
  layout_.mode = FlagsMode();
  TextLayoutSetText(layout_, text_, text_.size(), paint_);
  AlignVertically(box, layout_);

  const int32_t whole = WholeWidth();
  // The whole width is counted in whole pixels, below the glyphs' true sum: a box of exactly that width would push
  // the last character to a line of its own. Aligned text, and text in a view sized to it, keep one pixel more.
  const bool fitted = view->GetAutoSize() || view->GetAutoWidth();
  if (horizontalAlign != LabelHorizontalAlign::Left) {
    box.left = horizontalAlign == LabelHorizontalAlign::Centre
                   ? static_cast<float>(view->GetWidth() / 2) - static_cast<float>(whole) * 0.5f
                   : static_cast<float>(view->GetWidth() - whole);
  }
  if (horizontalAlign != LabelHorizontalAlign::Left || fitted)
    box.right = std::max(box.right, box.left + static_cast<float>(whole + 1));
  layout_.box = box;
  textBox_ = box;
  DrawLayout(canvas, layout_);
}
