// What the text, button, switch and labelled-item widgets share: colours that change only when they are set and
// differ, face images and icons by look, the label's font from the widget's attributes, font sizes of the 1024 x 768
// design scaled to the screen, and the numbers that their events carry.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "gui/controls/text_label.h"
#include "gui/nodes/widget_events.h"
#include "gui/view/view.h"
#include "uefi/guid.h"
#include "widgets/base/widget_codes.h"

// The last value of a label alignment attribute (right, or bottom); larger ones are taken as it.
inline constexpr uint8_t kLastAlign = 2;

// A font size of the design, scaled by the screen's vertical factor and truncated.
int32_t ScaledFontSize(int32_t designSize);
// A nonzero font size and a font file of the widget's attributes become the label's.
void ApplyLabelFont(CTextLabel& label, uint32_t fontSize, const std::optional<Guid>& font);

// A look colour of 0 is not set: the view keeps its colour. `evenZero` applies it whenever it differs, for the
// normal look's background, which may clear it.
void ApplyTextColor(CView& view, uint32_t argb);
void ApplyBackColor(CView& view, uint32_t argb, bool evenZero = false);

struct WidgetImageRef;

// Shows a look's face image on `face`: its firmware file when it has one, else its image of the image set when the
// id is set. False, and the face left as it is, when the look has neither.
bool ShowFaceImage(CView& face, const std::optional<Guid>& file, const WidgetImageRef& source);
// An icon is shown only when its id is set; otherwise the icon view keeps its picture.
void ShowIcon(CView& icon, const WidgetImageRef& image);

// The looks of a widget with a face (the button, the labelled item): the base's five, and the focus mark without
// the focus, which shows the focused look faintly.
enum class FaceLook { Selected, HoverFocused, Hover, Focused, FocusMarkOnly, Normal };
// The look whose colours, images and icons a face look uses.
LookState LookOfFace(FaceLook look);
// The focused background's alpha on a face that only carries the focus mark.
inline constexpr uint32_t kFocusMarkAlpha = 0x14;
// Shows the look's face picture when the look may have one; otherwise the look's background goes on the widget's
// view (faintly for the focus mark alone), and the normal look without a picture hides the face's.
void ApplyFace(CView& view, CView& face, FaceLook look, bool imageAllowed, const std::optional<Guid>& file,
               const WidgetImageRef& source, uint32_t back);

// A number carried by a widget event, as the four little-endian bytes of the event's value. The value names the
// payload's bytes: it is for the call that reports it.
class EventPayload {
 public:
  explicit EventPayload(uint32_t value);
  operator WidgetEventValue() const { return ValueEdited{bytes_}; }

 private:
  std::array<uint8_t, sizeof(uint32_t)> bytes_;
};
