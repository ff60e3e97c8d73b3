#include "forms/setup_data.h"

void SetupData::RestoreCompiled() {
  pages = compiled_.pages;
  controls = compiled_.controls;
  variables = compiled_.variables;
  formSets = compiled_.formSets;
  pagesReady = false;
}

void SetupData::KeepAsCompiled() {
  compiled_ = {pages, controls, variables, formSets};
  pagesReady = true;
}

Result<Page*> SetupData::PageAt(PageIndex index) {
  if (index >= pages.size()) return EFI_INVALID_PARAMETER;
  if (!pagesReady) return EFI_NOT_READY;
  return &pages[index];
}

Result<Control*> SetupData::ControlAt(PageIndex page, uint32_t position) {
  Page* found = TRY(PageAt(page));
  if (position >= found->controls.size() || found->controls[position] >= controls.size()) {
    return EFI_INVALID_PARAMETER;
  }
  return &controls[found->controls[position]];
}

VariableRecord* SetupData::VariableAt(VariableIndex index) {
  return index < variables.size() ? &variables[index] : nullptr;
}
