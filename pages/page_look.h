// The colours that the setup's own full-screen pages share: calm and dark, with the dialogs' one accent.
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

}  // namespace page_look
