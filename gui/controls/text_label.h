// `CTextLabel`, the control that draws text into its view: it measures, wraps and draws through the text layout,
// sizes its view to the text when the view asks for it (auto-size, auto-height, auto-width), aligns the text in the
// view, and draws a soft glow behind it when the view has a frame shadow.
#pragma once

#include <optional>

#include "gui/controls/control.h"
#include "gui/kit/text_paint.h"
#include "gui/text/text_layout.h"
#include "uefi/guid.h"

enum class LabelVerticalAlign : uint8_t { Top = 0, Centre = 1, Bottom = 2 };
enum class LabelHorizontalAlign : uint8_t { Left = 0, Centre = 1, Right = 2 };

inline constexpr ControlClass kTextLabelClass{"CTextLabel"};

class CTextLabel final : public CControl {
 public:
  static constexpr int32_t kDefaultFontSize = 18;
  static constexpr float kDefaultSpacingExtra = 4;
  static constexpr int32_t kDefaultFrameMargin = 4;
  static constexpr uint32_t kDefaultGlowColor = 0xFF000000;

  // A label in a new view under `parent`, which holds the view; the view holds the label.
  static CTextLabel& Create(CView& parent);
  // Use `Create`: a label needs its view.
  CTextLabel() = default;

  // Keeps its own copy of the text (up to a terminating 0, if any), lays it out, sizes the view to it when the view
  // asks for that, and repaints. An empty text after an empty text changes nothing.
  void SetText(StringView text);
  StringView Text() const { return text_; }

  void Draw(Canvas& canvas) override;

  // What the widgets set; each takes effect at the next `SetText` or `Draw`.
  int32_t fontSize = kDefaultFontSize;  // pixels; 0 or less keeps the paint's default
  int32_t insetX = 0;
  int32_t insetY = 0;
  bool glow = false;  // draws the text itself blurred by `glowRadius`
  int32_t glowRadius = 0;
  LabelVerticalAlign verticalAlign = LabelVerticalAlign::Centre;
  LabelHorizontalAlign horizontalAlign = LabelHorizontalAlign::Left;
  bool multiLine = true;
  bool wordWrap = true;
  float spacingFactor = 1;
  float spacingExtra = kDefaultSpacingExtra;
  int32_t frameMargin = kDefaultFrameMargin;
  int32_t rightReduction = 0;  // taken off the width that the text may use
  int32_t leftOffset = 0;      // added to the text's x
  uint32_t glowColor = kDefaultGlowColor;
  std::optional<Guid> font;  // the font file; none for the first loaded font

  // The box that the last `Draw` laid the text out in.
  const RectF& TextBox() const { return textBox_; }
  const TextLayout& Layout() const { return layout_; }

 private:
  // The layout mode that the multi-line and word-wrap flags choose.
  TextLayoutMode FlagsMode() const;
  void PreparePaint();
  int32_t WholeWidth() const;
  int32_t ParentWidth() const;
  int32_t ParentHeight() const;
  void Fit(CView& view);
  // Moves the box for the vertical alignment and sets the layout's vertical mode for it.
  void AlignVertically(RectF& box, TextLayout& layout) const;
  void DrawGlow(Canvas& canvas, CView& view);

  String text_;
  TextPaint paint_;
  RectF textBox_;
  TextLayout layout_;
};
