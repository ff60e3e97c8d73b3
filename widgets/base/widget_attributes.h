// The attribute ids of the widgets' attribute lists, and small readers for their data. Every widget applies the base
// ids (`CWidgetBase::WidgetApplyAttributes`); the ids of the text, button and labelled-item widgets follow. Containers
// and editors name theirs beside their classes.
//
// An attribute's data is little-endian: numbers and colours four bytes, flags one byte (nonzero is on), image ids two
// bytes, GUIDs sixteen. Positions and sizes arrive scaled to the screen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "gui/nodes/node_attr.h"
#include "uefi/guid.h"

enum WidgetAttrId : int32_t {
  // ---- Read by every widget.
  WidgetAttrLeft = 301,
  WidgetAttrTop = 302,
  WidgetAttrWidth = 303,
  WidgetAttrHeight = 304,
  WidgetAttrTextColor = 305,
  WidgetAttrBackColor = 306,
  WidgetAttrNote = 308,
  WidgetAttrFont = 309,
  WidgetAttrFontSize = 310,
  WidgetAttrHAlign = 312,
  WidgetAttrImageFile = 313,
  WidgetAttrTextColorFocused = 314,
  WidgetAttrTextColorSelected = 315,
  WidgetAttrTextColorHover = 316,
  WidgetAttrTextColorHoverFocused = 317,
  WidgetAttrInsetLeft = 322,
  WidgetAttrInsetTop = 323,
  WidgetAttrImageFileFocused = 324,
  WidgetAttrImageFileHover = 326,
  WidgetAttrImageFileHoverFocused = 327,
  WidgetAttrAlpha = 329,
  WidgetAttrAutoHeight = 330,
  WidgetAttrAutoWidth = 331,
  WidgetAttrAutoSize = 332,
  WidgetAttrEnabled = 335,
  WidgetAttrBackColorFocused = 336,
  WidgetAttrBackColorHover = 337,
  WidgetAttrBackColorHoverFocused = 338,
  WidgetAttrBackColorSelected = 339,
  WidgetAttrContainerParam = 340,  // eight of them, 340-347
  WidgetAttrTracksFocusMark = 366,
  WidgetAttrImageGuid = 367,
  WidgetAttrImageGuidFocused = 368,
  WidgetAttrImageGuidSelected = 369,  // accepted and ignored
  WidgetAttrImageGuidHover = 370,
  WidgetAttrImageGuidHoverFocused = 371,
  WidgetAttrImageId = 372,
  WidgetAttrImageIdFocused = 373,
  WidgetAttrImageIdSelected = 374,  // accepted and ignored
  WidgetAttrImageIdHover = 375,
  WidgetAttrImageIdHoverFocused = 376,
  WidgetAttrIconGuid = 377,  // five of them, 377-381: normal, focused, hover, hover-focused, selected
  WidgetAttrIconId = 382,    // five of them, 382-386, in the same order
  WidgetAttrDrawFill = 393,
  WidgetAttrDrawFrame = 394,
  WidgetAttrDrawShadow = 395,
  WidgetAttrKeyRedirect = 409,
  WidgetAttrStateColors = 1000,      // frame colours, 1000-1004: normal, focused, selected, hover, hover-focused
  WidgetAttrStateFillColors = 1005,  // fill colours, 1005-1009, in the same order
  WidgetAttrFocusMarkTextColor = 1024,

  // ---- Read by the text, button and labelled-item widgets after the base pass.
  WidgetAttrVAlign = 328,
  WidgetAttrLabelLeft = 333,
  WidgetAttrFaceAutoSize = 349,
  WidgetAttrIconSize = 350,
  WidgetAttrButtonWidth = 351,
  WidgetAttrIconLayout = 352,
  WidgetAttrActivateOnFocus = 392,
  WidgetAttrLabelBackColor = 396,
  WidgetAttrLabelBackColorFocused = 397,
  WidgetAttrReportWhenDisabled = 399,
  WidgetAttrReportHover = 401,
  WidgetAttrRowHeight = 402,
  WidgetAttrWrapText = 406,
  WidgetAttrBadgeImage = 604,
  WidgetAttrBadgeImageHover = 605,
};

inline constexpr int32_t kWidgetAttrContainerParamCount = 8;
inline constexpr int32_t kWidgetAttrIconCount = 5;
inline constexpr int32_t kWidgetAttrStateColorCount = 5;

// Readers for one attribute's data. Each is empty when the data is too short for its kind, so that a short record is
// skipped rather than read past.
std::optional<uint32_t> AttrU32(const NodeAttr& attr);
std::optional<int32_t> AttrI32(const NodeAttr& attr);
std::optional<uint16_t> AttrU16(const NodeAttr& attr);
std::optional<uint8_t> AttrByte(const NodeAttr& attr);
// A flag: its first byte, nonzero for on.
std::optional<bool> AttrFlag(const NodeAttr& attr);
// Sixteen bytes in the UEFI byte order.
std::optional<Guid> AttrGuid(const NodeAttr& attr);
std::optional<Guid> GuidFromBytes(std::span<const uint8_t> bytes);
