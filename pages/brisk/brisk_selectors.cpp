#include "pages/brisk/brisk_selectors.h"

#include <algorithm>

#include "protocols/board_info.h"

MemoryProfileChoices MemoryProfileChoicesFor(std::optional<uint8_t> mode) {
  MemoryProfileChoices result;
  switch (mode.value_or(memory_profile::kNone)) {
    case memory_profile::kProfile1: result.choices = {MemoryChoice::Profile1}; break;
    case memory_profile::kProfile2: result.choices = {MemoryChoice::Profile2}; break;
    case memory_profile::kBoth: result.choices = {MemoryChoice::Profile1, MemoryChoice::Profile2}; break;
    default: break;
  }
  result.choices.push_back(MemoryChoice::Disabled);
  return result;
}

uint8_t MemoryProfileIndex(const MemoryProfileChoices& choices, uint8_t active) {
  if (active == memory_profile::kNoActiveProfile || active >= choices.DisabledIndex()) return choices.DisabledIndex();
  return active;
}

void TuningSelector::Load(std::optional<TuningChoice> choice) {
  if (!choice) return;
  count_ = std::clamp<uint8_t>(choice->count, 1, SystemTuning::kProfileCount);
  if (!Chosen()) selected_ = std::min<uint8_t>(choice->profile, static_cast<uint8_t>(count_ - 1));
}

void TuningSelector::Pick(uint8_t profile) {
  selected_ = profile;
  chosen_ = profile;
}

void TuningSelector::Next(bool noPowerSaving) {
  const uint8_t powerSaving = static_cast<uint8_t>(TuningProfile::PowerSaving);
  uint8_t next = selected_ + 1 < Pickable() ? static_cast<uint8_t>(selected_ + 1) : powerSaving;
  if (noPowerSaving && next == powerSaving && Pickable() > 1) next = powerSaving + 1;
  Pick(next);
}

void TuningSelector::Previous(bool noPowerSaving) {
  const uint8_t powerSaving = static_cast<uint8_t>(TuningProfile::PowerSaving);
  const uint8_t last = static_cast<uint8_t>(Pickable() - 1);
  const uint8_t lowest = noPowerSaving && Pickable() > 1 ? powerSaving + 1 : powerSaving;
  // A profile past the pickable ones (Customized) steps back to the last pickable one.
  uint8_t previous = selected_ > last ? last : selected_ > lowest ? static_cast<uint8_t>(selected_ - 1) : last;
  Pick(previous);
}

uint8_t TuningSelector::Shown(std::optional<TuningChoice> current) const {
  if (Chosen() || !current) return selected_;
  return std::min<uint8_t>(current->profile, static_cast<uint8_t>(count_ - 1));
}
