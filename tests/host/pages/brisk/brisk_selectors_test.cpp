#include "pages/brisk/brisk_selectors.h"

#include <gtest/gtest.h>

#include "protocols/board_info.h"

namespace {

using enum MemoryChoice;

TEST(BriskMemoryProfile, TheChoicesFollowTheBoardsModeAndDisabledIsLast) {
  struct Case {
    std::optional<uint8_t> mode;
    std::vector<MemoryChoice> choices;
  };
  const Case cases[] = {
      {std::nullopt, {Disabled}},
      {memory_profile::kNone, {Disabled}},
      {memory_profile::kProfile1, {Profile1, Disabled}},
      {memory_profile::kProfile2, {Profile2, Disabled}},
      {memory_profile::kBoth, {Profile1, Profile2, Disabled}},
      // A mode byte that names no set offers nothing to choose.
      {uint8_t{7}, {Disabled}},
  };
  for (const Case& test : cases) {
    const MemoryProfileChoices choices = MemoryProfileChoicesFor(test.mode);
    EXPECT_EQ(choices.choices, test.choices);
    EXPECT_EQ(choices.choices[choices.DisabledIndex()], Disabled);
  }
}

TEST(BriskMemoryProfile, AnActiveIndexPastTheProfilesShowsDisabled) {
  const MemoryProfileChoices both = MemoryProfileChoicesFor(memory_profile::kBoth);
  EXPECT_EQ(MemoryProfileIndex(both, 1), 1);
  EXPECT_EQ(MemoryProfileIndex(both, memory_profile::kNoActiveProfile), 2);
  EXPECT_EQ(MemoryProfileIndex(both, 2), 2);
  EXPECT_EQ(MemoryProfileIndex(both, 200), 2);
  const MemoryProfileChoices none = MemoryProfileChoicesFor(std::nullopt);
  EXPECT_EQ(MemoryProfileIndex(none, 1), 0);
}

std::vector<uint8_t> Cycle(TuningSelector& selector, bool right, bool noPowerSaving, size_t steps) {
  std::vector<uint8_t> shown;
  for (size_t i = 0; i < steps; ++i) {
    right ? selector.Next(noPowerSaving) : selector.Previous(noPowerSaving);
    shown.push_back(selector.Selected());
  }
  return shown;
}

TEST(BriskTuning, TheArrowsCycleThroughThePickableProfilesAndNeverToCustomized) {
  TuningSelector selector;
  selector.Load(TuningChoice{.profile = 0, .count = 4});
  EXPECT_FALSE(selector.Chosen());
  EXPECT_EQ(Cycle(selector, true, false, 4), (std::vector<uint8_t>{1, 2, 0, 1}));
  EXPECT_TRUE(selector.Chosen());
  EXPECT_EQ(Cycle(selector, false, false, 4), (std::vector<uint8_t>{0, 2, 1, 0}));
}

TEST(BriskTuning, ABoardWithoutPowerSavingNeverShowsIt) {
  TuningSelector selector;
  selector.Load(TuningChoice{.profile = 1, .count = 4});
  EXPECT_EQ(Cycle(selector, true, true, 4), (std::vector<uint8_t>{2, 1, 2, 1}));
  EXPECT_EQ(Cycle(selector, false, true, 3), (std::vector<uint8_t>{2, 1, 2}));
}

TEST(BriskTuning, StoredBytesPastTheTableAreBroughtInside) {
  TuningSelector selector;
  // A stored profile past the count becomes the last profile; a count past the table is cut to it.
  selector.Load(TuningChoice{.profile = 9, .count = 200});
  EXPECT_EQ(selector.Count(), SystemTuning::kProfileCount);
  EXPECT_EQ(selector.Selected(), SystemTuning::kProfileCount - 1);
  EXPECT_LT(selector.Shown(TuningChoice{.profile = 250, .count = 200}), SystemTuning::kProfileCount);
  // Customized steps back to the last pickable profile, and forward to the first.
  selector.Previous(false);
  EXPECT_EQ(selector.Selected(), 2);
  TuningSelector empty;
  empty.Load(TuningChoice{.profile = 0, .count = 0});
  empty.Next(false);
  EXPECT_EQ(empty.Selected(), 0);
}

TEST(BriskTuning, BeforeAChoiceTheBoardsProfileIsShownAfterItThePickedOne) {
  TuningSelector selector;
  selector.Load(TuningChoice{.profile = 2, .count = 4});
  EXPECT_EQ(selector.Shown(TuningChoice{.profile = 3, .count = 4}), 3);
  selector.Next(false);
  EXPECT_EQ(selector.Shown(TuningChoice{.profile = 3, .count = 4}), 0);
  // A later load keeps the user's pick.
  selector.Load(TuningChoice{.profile = 1, .count = 4});
  EXPECT_EQ(selector.Selected(), 0);
}

}  // namespace
