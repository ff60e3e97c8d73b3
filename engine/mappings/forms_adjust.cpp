#include "engine/mappings/forms_adjust.h"

#include "engine/setup_engine.h"

namespace {

bool Matches(const SetupData& setup, const Page& page, const FormAdjustRecord& record) {
  if (page.form != record.form) return false;
  if (record.hii && record.hii != page.hii) return false;
  return page.formSet < setup.formSets.size() && setup.formSets[page.formSet].guid == record.formSet;
}

template <typename Change>
void ForEachMatch(SetupData& setup, std::span<const FormAdjustRecord> records, Change change) {
  for (const FormAdjustRecord& record : records) {
    for (Page& page : setup.pages) {
      if (Matches(setup, page, record)) change(page);
    }
  }
}

}  // namespace

void FormsAdjust(SetupData& setup, std::span<const FormAdjustRecord> unparent, std::span<const FormAdjustRecord> show) {
  ForEachMatch(setup, unparent, [](Page& page) { page.parent = kRootPage; });
  ForEachMatch(setup, show, [](Page& page) {
    page.flags.offTopLevel = true;
    page.flags.outsideTop = false;
  });
}

void SetupFormsAdjust(SetupEngine& engine) { FormsAdjust(engine.setupData(), kUnparentForms, kShowForms); }
