// The walks over a page and the pages below it that carry out a driver's form-level requests: applying the page's
// values to storage, or bringing the stored values back into the cache. Also the lookups of a page's controls.
#pragma once

#include <vector>

#include "forms/config/config_storage.h"
#include "forms/config/question_fields.h"
#include "forms/config/variable_cache_access.h"

class PageTree {
 public:
  PageTree(SetupData& setup, VariableCacheAccess& cache, QuestionFields& fields, ConfigStorage& storage);

  // Writes the cached value of every question of the page tree into storage. Every question is tried; the first
  // failure is returned.
  Status PageTreeSubmit(PageIndex page);
  // Puts the stored value of every question of the page tree back into the cache; storage is not written.
  Status PageTreeDiscard(PageIndex page);

  // EFI_NOT_FOUND for a page that belongs to no form set.
  Result<Control*> PageControlGet(PageIndex page, uint32_t position);
  Result<uint32_t> PageControlCount(PageIndex page);

  // The pages that the current walk has met; the caller of a walk empties the list afterwards.
  bool PageVisited(PageIndex page) const;
  void PageVisitedAdd(PageIndex page);
  void PageVisitedClear() { visited_.clear(); }

 private:
  enum class Walk { Submit, Discard };

  Status WalkTree(PageIndex page, Walk walk);
  Status SubmitControl(const Control& control);
  Status DiscardControl(const Control& control);
  // The question's range in its stored value; nothing when it lies outside.
  std::optional<std::pair<uint32_t, uint32_t>> RangeIn(const Control& control, size_t storedSize);

  SetupData& setup_;
  VariableCacheAccess& cache_;
  QuestionFields& fields_;
  ConfigStorage& storage_;
  std::vector<PageIndex> visited_;
};
