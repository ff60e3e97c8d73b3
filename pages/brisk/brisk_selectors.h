// The Brisk page's two selectors as state: the memory-profile drop-down's choices for what the board offers, and
// the "Brisk System Tuning" cycle through its profiles. The bytes that index their tables come from the board and
// from stored settings, so each is checked against its table before it is used.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "pages/info/system_tuning.h"
#include "uefi/base.h"

// ---- The memory profiles.

// The drop-down's choices: the profiles that the board offers, then "Disabled", always last.
enum class MemoryChoice : uint8_t { Profile1, Profile2, Disabled };
struct MemoryProfileChoices {
  std::vector<MemoryChoice> choices;
  uint8_t DisabledIndex() const { return static_cast<uint8_t>(choices.size() - 1); }
};
// The choices for the board's mode byte; a mode that names no known set offers "Disabled" alone.
MemoryProfileChoices MemoryProfileChoicesFor(std::optional<uint8_t> mode);
// The index of the active profile among the choices: "Disabled" for none (0xFF) and for an index past the profiles.
uint8_t MemoryProfileIndex(const MemoryProfileChoices& choices, uint8_t active);

// ---- The tuning profiles.

struct TuningLook {
  TuningProfile profile;
  uint32_t color;
};
inline constexpr std::array<TuningLook, SystemTuning::kProfileCount> kTuningLooks = {{
    {TuningProfile::PowerSaving, 0xFF6CE55A},
    {TuningProfile::Normal, 0xFFFFFFFF},
    {TuningProfile::OrbaOptimal, 0xFFFF0037},
    {TuningProfile::Customized, 0xFF1CECFE},
}};

class TuningSelector {
 public:
  static constexpr uint8_t kUnchosen = 0xFF;

  // Takes the board's profile and count; a count past the table is cut to it and a profile past the count becomes
  // the last one.
  void Load(std::optional<TuningChoice> choice);
  // The right and left arrows: through the profiles the user may pick (never Customized, which only a change by
  // hand makes), Power Saving left out where the board or processor has none.
  void Next(bool noPowerSaving);
  void Previous(bool noPowerSaving);

  uint8_t Selected() const { return selected_; }
  uint8_t Count() const { return count_; }
  // The user has picked a profile on this page since the firmware started.
  bool Chosen() const { return chosen_ != kUnchosen; }
  // The profile to show: the board's before the first choice, else the one picked.
  uint8_t Shown(std::optional<TuningChoice> current) const;

 private:
  // How many profiles the arrows cycle through.
  uint8_t Pickable() const { return count_ > 1 ? static_cast<uint8_t>(count_ - 1) : 1; }
  void Pick(uint8_t profile);

  uint8_t selected_ = static_cast<uint8_t>(TuningProfile::Normal);
  uint8_t count_ = SystemTuning::kProfileCount;
  uint8_t chosen_ = kUnchosen;
};
