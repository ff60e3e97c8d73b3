// `CFaceWidget`, what the button and the labelled item share: a face view that shows the look's image (or lets the
// widget's background through), the text label on it, an icon view beside or above it, the attributes that place
// and style these three, and how a look applies to them.
#pragma once

#include "gui/controls/text_label.h"
#include "widgets/base/widget.h"
#include "widgets/text/text_look.h"

// Where the icon goes against the text.
enum class IconLayout : uint8_t { TextOnly = 0, IconLeft = 1, IconRight = 2, IconAbove = 3 };

class CFaceWidget : public CWidgetBase {
 public:
  static constexpr int32_t kDesignFontSize = 20;
  static constexpr int32_t kDefaultLabelWidth = 200;
  static constexpr uint32_t kLabelTextColor = 0xFF404040;

  void SetState(ItemState state) override;
  CView* GetChildView() override { return faceView_.Get(); }
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void OnFocusMarkChanged() override;

  const String& DisplayText() const { return displayText_; }
  CTextLabel& Label() const { return *label_; }
  CView* FaceView() const { return faceView_.Get(); }
  CView* IconView() const { return iconView_.Get(); }

 protected:
  // The face and the icon in the content view, the label on the face; the view can be used from the start.
  explicit CFaceWidget(CView& parent);

  // The ids that both widgets read alike; false for any other id.
  bool ApplyFaceAttribute(const NodeAttr& attr);
  // After the list: the look-image flags, the label's font, the normal backgrounds taken from the views where the
  // style set none, and the face's alpha that the looks restore.
  void FinishFaceAttributes();
  // The look by the base's precedence, with the focus mark alone as a look of its own.
  FaceLook CurrentFaceLook(bool markedIsSelected) const;
  // The face's picture or background, the label's colours and the face's alpha for `look`; the focus mark alone
  // sets the face's alpha to `focusMarkAlpha` when there is one, and leaves it otherwise.
  void ApplyFaceLook(FaceLook look, uint32_t textColor, std::optional<uint8_t> focusMarkAlpha);
  bool IconBeside() const { return iconLayout_ == IconLayout::IconLeft || iconLayout_ == IconLayout::IconRight; }
  // With an icon beside the text: the button's width holds icon, face and their gaps, and both sit centred.
  void PlaceBesideIcon(bool sizeToLabel);
  bool IgnoresPointer() const { return GetState() != ItemState::Normal; }
  // Views that the view tree may have let go; every handler checks them.
  bool HasViews() const { return GetView() && faceView_.Get() && iconView_.Get() && label_->GetView(); }

  String displayText_;
  Ref<CTextLabel> label_;
  WeakRef<CView> faceView_;
  WeakRef<CView> iconView_;
  IconLayout iconLayout_ = IconLayout::TextOnly;
  int32_t labelWidth_ = kDefaultLabelWidth;
  bool activateOnFocus_ = false;
  uint32_t focusedLabelBack_ = 0;
  uint32_t normalLabelBack_ = 0;
  uint8_t savedFaceAlpha_ = 0;

 private:
  bool MayShowImage(LookState look) const;
};
