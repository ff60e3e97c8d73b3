#include "gui/nodes/default_styles.h"

#include <cstdint>

#include "gui/text/font_table.h"

namespace {

namespace id = widget_attr;
using namespace row_style;

// Attribute ids of the rows that the widgets read beside the common ones.
constexpr int32_t kSelectedColor = 314;
constexpr int32_t kHoverColor = 316;
constexpr int32_t kHoverFocusedColor = 317;
constexpr int32_t kDisabledColor = 315;
constexpr int32_t kTextAlign = 312;
constexpr int32_t kRowKind = 330;
constexpr int32_t kWraps = 328;
constexpr int32_t kEditFrame = 355;
constexpr int32_t kEditPadding = 333;
constexpr int32_t kRowSpacing = 342;
constexpr int32_t kRowMarginTop = 343;
constexpr int32_t kRowMarginBottom = 344;
constexpr int32_t kRowIndent = 345;
constexpr int32_t kRowHoverColor = 336;
constexpr int32_t kRowFocusColor = 337;
constexpr int32_t kLineHeight = 402;
constexpr int32_t kCheckImageFirst = 549;

// The palette: white text, a dim grey for what cannot be changed now, the accent for what the pointer or the focus
// is on, and a lighter grey for help.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kDim = 0xFF727271;
constexpr uint32_t kAccent = 0xFF1CECFE;
constexpr uint32_t kHelpGrey = 0xFFA7A7A7;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRowHover = 0x55FFFFFF;
constexpr uint32_t kRowFocus = 0x20FFFFFF;
constexpr uint32_t kEditBack = 0x26FFFFFF;

constexpr uint32_t kOn = 1;
constexpr uint32_t kAlignStart = 0;
constexpr uint32_t kValueInset = 5;
constexpr uint32_t kRowGap = 50;
constexpr uint32_t kRowTop = 5;
constexpr uint32_t kRowBottom = 0;
constexpr uint32_t kRowStart = 10;
constexpr uint32_t kBodySize = 14;
constexpr uint32_t kRowHeight = 25;
constexpr uint32_t kValueHeight = 28;
constexpr uint32_t kPromptWidth = 500;
constexpr uint32_t kValueWidth = 250;
constexpr uint32_t kCheckWidth = 188;
constexpr uint32_t kHelpWidth = 550;
constexpr uint32_t kRowWidth = 816;
// The checkbox's images by look state, in the image set's order.
constexpr uint32_t kCheckImageIdFirst = 256;
constexpr uint32_t kCheckImageCount = 10;

constexpr uint32_t S(NodeStyleId style) { return static_cast<uint32_t>(style); }

// The state colours of a value that can be edited: disabled, focused, normal, hover, pressed, background, then the
// frame's look.
#define SETUP_STATE_COLORS(style)                                                                                 \
  StyleInt(style, id::kStateColorsFirst + 0, kDim), StyleInt(style, id::kStateColorsFirst + 1, kAccent),          \
      StyleInt(style, id::kStateColorsFirst + 2, kDim), StyleInt(style, id::kStateColorsFirst + 3, kAccent),      \
      StyleInt(style, id::kStateColorsFirst + 4, kAccent), StyleInt(style, id::kStateColorsFirst + 5, kEditBack), \
      StyleInt(style, id::kStateColorsFirst + 6, kBlack), StyleInt(style, id::kStateColorsFirst + 7, kOn),        \
      StyleInt(style, id::kStateColorsFirst + 8, kBlack), StyleInt(style, id::kStateColorsFirst + 9, kBlack)

#define SETUP_VALUE_COLORS(style)                                                          \
  StyleInt(style, id::kTextColor, kWhite), StyleInt(style, kSelectedColor, kWhite),        \
      StyleInt(style, kHoverColor, kAccent), StyleInt(style, kHoverFocusedColor, kAccent), \
      StyleInt(style, kDisabledColor, kDim)

#define SETUP_PROMPT(style, width)                                                                            \
  StyleInt(style, id::kTextColor, kWhite), StyleInt(style, kDisabledColor, kDim),                             \
      StyleInt(style, id::kFontSize, kBodySize), StyleInt(style, id::kHeight, kRowHeight),                    \
      StyleInt(style, kLineHeight, kRowHeight), StyleInt(style, kRowKind, kOn), StyleInt(style, kWraps, kOn), \
      StyleInt(style, kTextAlign, kAlignStart), StyleGuid(style, id::kFont, kGuiFontText),                    \
      StyleInt(style, id::kWidth, width)

#define SETUP_VALUE(style, width)                                                             \
  StyleInt(style, id::kInsetLeft, kValueInset), StyleInt(style, id::kInsetTop, kValueInset),  \
      StyleInt(style, kEditFrame, kOn), StyleInt(style, id::kFontSize, kBodySize),            \
      StyleGuid(style, id::kFont, kGuiFontText), StyleInt(style, id::kWidth, width),          \
      StyleInt(style, id::kHeight, kValueHeight), StyleInt(style, kEditPadding, kValueInset), \
      SETUP_VALUE_COLORS(style)

constexpr StyleEntry kCheckImages[] = {
#define SETUP_CHECK_IMAGE(i) StyleInt(S(kCheckboxValue), kCheckImageFirst + (i), kCheckImageIdFirst + (i))
    SETUP_CHECK_IMAGE(0), SETUP_CHECK_IMAGE(8), SETUP_CHECK_IMAGE(6), SETUP_CHECK_IMAGE(4), SETUP_CHECK_IMAGE(2),
    SETUP_CHECK_IMAGE(1), SETUP_CHECK_IMAGE(9), SETUP_CHECK_IMAGE(7), SETUP_CHECK_IMAGE(5), SETUP_CHECK_IMAGE(3),
#undef SETUP_CHECK_IMAGE
};
static_assert(std::size(kCheckImages) == kCheckImageCount);

constexpr StyleEntry kTable[] = {
    // The row of a control: its width, spacing and the wash under the pointer and the focus.
    StyleInt(S(kControlRow), kRowKind, kOn),
    StyleInt(S(kControlRow), id::kWidth, kRowWidth),
    StyleInt(S(kControlRow), kRowSpacing, kRowGap),
    StyleInt(S(kControlRow), kRowMarginTop, kRowTop),
    StyleInt(S(kControlRow), kRowMarginBottom, kRowBottom),
    StyleInt(S(kControlRow), kRowIndent, kRowStart),
    StyleInt(S(kControlRow), kRowHoverColor, kRowHover),
    StyleInt(S(kControlRow), kRowFocusColor, kRowFocus),
    StyleEnd(S(kControlRow)),

    SETUP_PROMPT(S(kPrompt), kPromptWidth),
    StyleEnd(S(kPrompt)),
    // A submenu is a prompt that leads somewhere: the accent under the pointer.
    SETUP_PROMPT(S(kSubmenu), kPromptWidth),
    StyleInt(S(kSubmenu), kHoverColor, kAccent),
    StyleEnd(S(kSubmenu)),

    StyleInt(S(kHelp), kRowKind, kOn),
    StyleInt(S(kHelp), id::kTextColor, kHelpGrey),
    StyleInt(S(kHelp), kDisabledColor, kHelpGrey),
    StyleInt(S(kHelp), id::kFontSize, kBodySize),
    StyleGuid(S(kHelp), id::kFont, kGuiFontText),
    StyleInt(S(kHelp), id::kWidth, kHelpWidth),
    StyleEnd(S(kHelp)),

    StyleInt(S(kCheckboxValue), id::kLeft, kAlignStart),
    StyleInt(S(kCheckboxValue), id::kTop, kAlignStart),
    StyleInt(S(kCheckboxValue), id::kWidth, kCheckWidth),
    StyleInt(S(kCheckboxValue), id::kHeight, kRowHeight),
    kCheckImages[0],
    kCheckImages[1],
    kCheckImages[2],
    kCheckImages[3],
    kCheckImages[4],
    kCheckImages[5],
    kCheckImages[6],
    kCheckImages[7],
    kCheckImages[8],
    kCheckImages[9],
    SETUP_VALUE_COLORS(S(kCheckboxValue)),
    StyleEnd(S(kCheckboxValue)),

    // A subtitle heads a group of rows: the accent, no wrapping.
    StyleInt(S(kSubtitlePrompt), id::kTextColor, kAccent),
    StyleInt(S(kSubtitlePrompt), kDisabledColor, kAccent),
    StyleInt(S(kSubtitlePrompt), id::kFontSize, kBodySize),
    StyleInt(S(kSubtitlePrompt), id::kHeight, kRowHeight),
    StyleGuid(S(kSubtitlePrompt), id::kFont, kGuiFontText),
    StyleInt(S(kSubtitlePrompt), id::kWidth, kRowWidth),
    StyleEnd(S(kSubtitlePrompt)),

    SETUP_PROMPT(S(kTextPrompt), kPromptWidth),
    StyleEnd(S(kTextPrompt)),
    // The second text of a text statement reads like a value that cannot be changed.
    StyleInt(S(kTextValue), id::kTextColor, kHelpGrey),
    StyleInt(S(kTextValue), kDisabledColor, kDim),
    StyleInt(S(kTextValue), id::kFontSize, kBodySize),
    StyleGuid(S(kTextValue), id::kFont, kGuiFontText),
    StyleInt(S(kTextValue), id::kWidth, kValueWidth),
    StyleInt(S(kTextValue), id::kHeight, kRowHeight),
    StyleEnd(S(kTextValue)),

    SETUP_PROMPT(S(kCheckboxPrompt), kPromptWidth),
    StyleEnd(S(kCheckboxPrompt)),
    SETUP_VALUE(S(kOneOfValue), kValueWidth),
    SETUP_STATE_COLORS(S(kOneOfValue)),
    StyleEnd(S(kOneOfValue)),
    SETUP_PROMPT(S(kOneOfPrompt), kPromptWidth),
    StyleEnd(S(kOneOfPrompt)),
    SETUP_VALUE(S(kPasswordValue), kValueWidth),
    SETUP_STATE_COLORS(S(kPasswordValue)),
    StyleEnd(S(kPasswordValue)),
    SETUP_VALUE(S(kDateValue), kValueWidth),
    StyleEnd(S(kDateValue)),
    SETUP_VALUE(S(kTimeValue), kValueWidth),
    StyleEnd(S(kTimeValue)),
    SETUP_VALUE(S(kEditValue), kValueWidth),
    SETUP_STATE_COLORS(S(kEditValue)),
    StyleEnd(S(kEditValue)),

    StyleEntry{},
};

#undef SETUP_VALUE
#undef SETUP_PROMPT
#undef SETUP_VALUE_COLORS
#undef SETUP_STATE_COLORS

}  // namespace

std::span<const StyleEntry> DefaultStyleTable() { return kTable; }
