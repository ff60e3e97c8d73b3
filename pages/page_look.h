// The colours and the grid that the setup's own full-screen pages share: calm and dark, with the dialogs' one accent.
#pragma once

#include <cstdint>

#include "widgets/dialogs/dialog_look.h"

namespace page_look {

inline constexpr uint32_t kScreenColor = 0xFF0D1116;
inline constexpr uint32_t kPanelColor = 0xFF151B23;
inline constexpr uint32_t kRaisedColor = 0xFF1C2430;
inline constexpr uint32_t kLineColor = 0xFF2A3442;
inline constexpr uint32_t kTextColor = 0xFFE8EDF2;
// On the panel colour this grey keeps a contrast above 7:1.
inline constexpr uint32_t kQuietText = 0xFFA9B4C0;
inline constexpr uint32_t kAccent = dialog_look::kAccent;
inline constexpr uint32_t kAccentFill = 0x331CECFE;

// The one grid of the full-screen pages: 8 pixels, margins of two, a header band at the top and a bottom bar.
inline constexpr int32_t kGrid = 8;
inline constexpr int32_t kMargin = 2 * kGrid;
inline constexpr uint32_t kHeaderHeight = 56;
inline constexpr uint32_t kBottomHeight = 40;
inline constexpr int32_t kBottomTop = static_cast<int32_t>(dialog_look::kScreenHeight - kBottomHeight);
inline constexpr int32_t kBodyTop = static_cast<int32_t>(kHeaderHeight) + kGrid;

}  // namespace page_look
