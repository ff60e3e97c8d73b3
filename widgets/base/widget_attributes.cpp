// The base pass over a widget's attribute list: the ids that every widget understands.
#include "widgets/base/widget_attributes.h"

#include "uefi/bytes.h"
#include "widgets/base/widget.h"

namespace {

// The value at the front of the data; empty when the data is shorter than the value.
template <typename T>
std::optional<T> Front(Bytes bytes) {
  const Result<T> value = ReadAt<T>(bytes, 0);
  if (!value) return std::nullopt;
  return *value;
}

// The look whose entry an id of a run of five fills, for runs in the order normal, focused, selected, hover,
// hover-focused.
constexpr LookState kLookOrder[] = {LookState::Normal, LookState::Focused, LookState::Selected, LookState::Hover,
                                    LookState::HoverFocused};
// The icons' runs leave the selected look for last.
constexpr LookState kIconOrder[] = {LookState::Normal, LookState::Focused, LookState::Hover, LookState::HoverFocused,
                                    LookState::Selected};

}  // namespace

std::optional<uint32_t> AttrU32(const NodeAttr& attr) { return Front<uint32_t>(attr.data); }
std::optional<int32_t> AttrI32(const NodeAttr& attr) { return Front<int32_t>(attr.data); }
std::optional<uint16_t> AttrU16(const NodeAttr& attr) { return Front<uint16_t>(attr.data); }
std::optional<uint8_t> AttrByte(const NodeAttr& attr) { return Front<uint8_t>(attr.data); }

std::optional<bool> AttrFlag(const NodeAttr& attr) {
  const std::optional<uint8_t> value = AttrByte(attr);
  if (!value) return std::nullopt;
  return *value != 0;
}

std::optional<Guid> GuidFromBytes(Bytes bytes) { return Front<Guid>(bytes); }
std::optional<Guid> AttrGuid(const NodeAttr& attr) { return GuidFromBytes(attr.data); }

void CWidgetBase::ApplyAttributes(const NodeAttr& first) { WidgetApplyAttributes(&first); }

void CWidgetBase::ShowSourceImage(const WidgetImageRef& image) {
  if (image.id == 0) return;
  if (CView* view = GetView()) view->SetImageById(image.source, image.id);
}

void CWidgetBase::WidgetApplyAttributes(const NodeAttr* first) {
  note_.clear();
  for (std::optional<Guid>& file : images_.files) file.reset();
  font_.reset();
  attributes_ = first;
  CView* view = GetView();
  if (!view) return;
  CView& content = InnerView();

  for (const NodeAttr* attr = first; attr; attr = attr->next.get()) {
    const int32_t id = attr->id;
    // The runs of five by look state, and the container parameters.
    if (id >= WidgetAttrStateColors && id < WidgetAttrStateColors + kWidgetAttrStateColorCount) {
      if (auto colour = AttrU32(*attr)) colors_.frame[LookIndex(kLookOrder[id - WidgetAttrStateColors])] = *colour;
      continue;
    }
    if (id >= WidgetAttrStateFillColors && id < WidgetAttrStateFillColors + kWidgetAttrStateColorCount) {
      if (auto colour = AttrU32(*attr)) colors_.fill[LookIndex(kLookOrder[id - WidgetAttrStateFillColors])] = *colour;
      continue;
    }
    if (id >= WidgetAttrContainerParam && id < WidgetAttrContainerParam + kWidgetAttrContainerParamCount) {
      if (auto value = AttrI32(*attr)) containerParams_[id - WidgetAttrContainerParam] = *value;
      continue;
    }
    if (id >= WidgetAttrIconGuid && id < WidgetAttrIconGuid + kWidgetAttrIconCount) {
      if (auto guid = AttrGuid(*attr)) images_.icons[LookIndex(kIconOrder[id - WidgetAttrIconGuid])].source = *guid;
      continue;
    }
    if (id >= WidgetAttrIconId && id < WidgetAttrIconId + kWidgetAttrIconCount) {
      if (auto image = AttrU16(*attr)) images_.icons[LookIndex(kIconOrder[id - WidgetAttrIconId])].id = *image;
      continue;
    }

    auto textColour = [&](LookState look) {
      if (auto colour = AttrU32(*attr)) colors_.text[LookIndex(look)] = *colour;
    };
    auto backColour = [&](LookState look) {
      if (auto colour = AttrU32(*attr)) colors_.back[LookIndex(look)] = *colour;
    };
    auto imageFile = [&](LookState look) {
      const std::optional<Guid> file = AttrGuid(*attr);
      if (!file) return;
      images_.files[LookIndex(look)] = *file;
      view->SetImageById(*file, 0);
    };
    auto imageGuid = [&](LookState look) {
      const std::optional<Guid> guid = AttrGuid(*attr);
      if (!guid) return;
      WidgetImageRef& image = images_.sources[LookIndex(look)];
      image.source = *guid;
      ShowSourceImage(image);
    };
    auto imageId = [&](LookState look) {
      const std::optional<uint16_t> number = AttrU16(*attr);
      if (!number) return;
      WidgetImageRef& image = images_.sources[LookIndex(look)];
      image.id = *number;
      ShowSourceImage(image);
    };
    auto flag = [&](void (CView::*set)(bool)) {
      if (auto on = AttrFlag(*attr)) (view->*set)(*on);
    };

    switch (id) {
      case WidgetAttrLeft:
        if (auto value = AttrI32(*attr)) view->SetLeft(*value);
        break;
      case WidgetAttrTop:
        if (auto value = AttrI32(*attr)) view->SetTop(*value);
        break;
      case WidgetAttrWidth:
        if (auto value = AttrI32(*attr)) view->SetWidth(*value);
        break;
      case WidgetAttrHeight:
        if (auto value = AttrI32(*attr)) view->SetHeight(*value);
        break;
      case WidgetAttrTextColor:
        if (auto colour = AttrU32(*attr)) {
          colors_.text[LookIndex(LookState::Normal)] = *colour;
          view->SetTextColor(*colour);
        }
        break;
      case WidgetAttrBackColor:
        if (auto colour = AttrU32(*attr)) {
          colors_.back[LookIndex(LookState::Normal)] = *colour;
          view->SetBackColor(*colour);
        }
        break;
      case WidgetAttrNote: note_ = attr->data; break;
      case WidgetAttrFont: font_ = AttrGuid(*attr); break;
      case WidgetAttrFontSize:
        if (auto size = AttrU32(*attr)) fontSize_ = *size;
        break;
      case WidgetAttrHAlign:
        if (auto align = AttrByte(*attr)) horizontalAlign_ = *align;
        break;
      case WidgetAttrImageFile: imageFile(LookState::Normal); break;
      case WidgetAttrImageFileFocused: imageFile(LookState::Focused); break;
      case WidgetAttrImageFileHover: imageFile(LookState::Hover); break;
      case WidgetAttrImageFileHoverFocused: imageFile(LookState::HoverFocused); break;
      case WidgetAttrTextColorFocused: textColour(LookState::Focused); break;
      case WidgetAttrTextColorSelected: textColour(LookState::Selected); break;
      case WidgetAttrTextColorHover: textColour(LookState::Hover); break;
      case WidgetAttrTextColorHoverFocused: textColour(LookState::HoverFocused); break;
      case WidgetAttrInsetLeft:
        if (auto inset = AttrI32(*attr)) {
          view->SetHorizontalMargin(*inset);
          content.SetHorizontalMargin(*inset);
          content.SetLeft(*inset);
        }
        break;
      case WidgetAttrInsetTop:
        if (auto inset = AttrI32(*attr)) {
          view->SetVerticalMargin(*inset);
          content.SetVerticalMargin(*inset);
          content.SetTop(*inset);
        }
        break;
      case WidgetAttrAlpha:
        if (auto alpha = AttrByte(*attr)) view->SetAlpha(*alpha);
        break;
      case WidgetAttrAutoHeight: flag(&CView::SetAutoHeight); break;
      case WidgetAttrAutoWidth: flag(&CView::SetAutoWidth); break;
      case WidgetAttrAutoSize: flag(&CView::SetAutoSize); break;
      case WidgetAttrEnabled: flag(&CView::SetEnabled); break;
      case WidgetAttrBackColorFocused: backColour(LookState::Focused); break;
      case WidgetAttrBackColorHover: backColour(LookState::Hover); break;
      case WidgetAttrBackColorHoverFocused: backColour(LookState::HoverFocused); break;
      case WidgetAttrBackColorSelected: backColour(LookState::Selected); break;
      case WidgetAttrTracksFocusMark: flag(&CView::SetTracksFocus); break;
      case WidgetAttrImageGuid: imageGuid(LookState::Normal); break;
      case WidgetAttrImageGuidFocused: imageGuid(LookState::Focused); break;
      case WidgetAttrImageGuidHover: imageGuid(LookState::Hover); break;
      case WidgetAttrImageGuidHoverFocused: imageGuid(LookState::HoverFocused); break;
      case WidgetAttrImageId: imageId(LookState::Normal); break;
      case WidgetAttrImageIdFocused: imageId(LookState::Focused); break;
      case WidgetAttrImageIdHover: imageId(LookState::Hover); break;
      case WidgetAttrImageIdHoverFocused: imageId(LookState::HoverFocused); break;
      case WidgetAttrDrawFill: flag(&CView::SetFrameFill); break;
      case WidgetAttrDrawFrame: flag(&CView::SetFrameStroke); break;
      case WidgetAttrDrawShadow: flag(&CView::SetFrameShadow); break;
      case WidgetAttrKeyRedirect: flag(&CView::SetKeyRedirect); break;
      case WidgetAttrFocusMarkTextColor:
        if (auto colour = AttrU32(*attr)) colors_.focusMarkText = *colour;
        break;
      default: break;  // another widget's id, or none
    }
  }
}
