// The engine's commits over the variable cache: saving every engine variable (with BootOrder, DriverOrder and
// LegacyDevOrder turned back from their cached form), discarding the pending changes, loading defaults, and
// deleting a boot or driver option until the next save. Each commit is announced to other drivers and to the hooks.
#pragma once

#include <vector>

#include "engine/save/commit_needs.h"
#include "forms/config/question_callbacks.h"
#include "forms/config/question_fields.h"
#include "forms/config/variable_cache_access.h"

// Announcements to other drivers, each a GUID installed and at once removed.
namespace save_signal {
inline constexpr Guid kBeforeSave = "F7AE935C-E0CF-42C6-A634-E92D73AEB107"_guid;
inline constexpr Guid kAfterSave = "D84BEFF0-159A-4B60-9AB9-AC5C474BD3B1"_guid;
inline constexpr Guid kBootOrderChanged = "1B6BC809-C986-4937-934F-1EA58622FE50"_guid;
inline constexpr Guid kDefaultsLoaded = "855FBEB3-0535-4A69-9B6C-2A90E5739707"_guid;
inline constexpr Guid kChangesDiscarded = "AD138458-C1BF-4D2A-A806-6DFDA004024F"_guid;
}  // namespace save_signal

struct SetupSaveParts {
  SetupData& setup;
  VariableCacheAccess& cache;
  QuestionFields& fields;
  QuestionCallbacks& callbacks;
  BootOptionList& options;
  LegacyBootGroups& legacy;
  CommitHooks& hooks;
  CommitForms& forms;
};

// A cache-shaped array of default values, one for each engine variable; an empty one has none.
using DefaultValues = std::span<const PoolBuffer>;

class SetupSave {
 public:
  explicit SetupSave(const SetupSaveParts& parts);

  // The machine is reset when setup ends while this is set.
  bool setupResetRequired = false;
  // Changes were saved during this run of setup.
  bool setupChangesSaved = false;

  // Writes every engine variable, trying each even when one fails. EFI_ABORTED, with nothing written, when a
  // no-submit-if holds; else the first failure, in which case the save is not announced as done.
  Status SaveChangesGraphical();
  // Writes LegacyDevOrder and DisabledDevs from the cached image, and gives the cache the rebuilt image.
  Status LegacyDevOrderSave(Bytes cached);
  // Drops the pending changes, deleted options included, and reads every variable from storage again.
  Status DiscardChanges();
  // Applies the defaults to every question whose driver does not take them itself.
  void LoadDefaults(DefaultValues defaults);
  // Take an option out of the engine's arrays and the cached order; its variable goes at the next save.
  void BootOptionDelete(uint16_t number);
  void DriverOptionDelete(uint16_t number);

 private:
  struct Deletion {
    OptionKind kind;
    uint16_t number;
  };

  // The current value; empty when there is none.
  PoolBuffer Cached(VariableIndex index);
  Status WriteVariable(VariableIndex index);
  Status OrderSave(OptionKind kind);
  Status DeletionsSave();
  void ApplyDefault(const Control& control, DefaultValues defaults);
  void OptionDelete(OptionKind kind, uint16_t number);
  void LegacySelectionRestore(std::optional<uint16_t> number);

  SetupSaveParts parts_;
  std::vector<Deletion> deletions_;
};
