#include "forms/browser/page_tree.h"

#include <algorithm>

#include "forms/config/question_width.h"
#include "uefi/variable.h"

PageTree::PageTree(SetupData& setup, VariableCacheAccess& cache, QuestionFields& fields, ConfigStorage& storage)
    : setup_(setup), cache_(cache), fields_(fields), storage_(storage) {}

Status PageTree::PageTreeSubmit(PageIndex page) { return WalkTree(page, Walk::Submit); }

Status PageTree::PageTreeDiscard(PageIndex page) { return WalkTree(page, Walk::Discard); }

Status PageTree::WalkTree(PageIndex page, Walk walk) {
  const Page* found = TRY(setup_.PageAt(page));
  PageVisitedAdd(page);
  Status first = EFI_SUCCESS;
  const auto keep = [&](Status status) {
    if (Succeeded(first) && Failed(status)) first = status;
  };
  // The page's control list is copied: a recursion may not change it, but the walk must not depend on that.
  const std::vector<ControlIndex> controls = found->controls;
  for (ControlIndex index : controls) {
    if (index >= setup_.controls.size()) continue;
    const Control& control = setup_.controls[index];
    if (!control.op) continue;
    const bool submenu = control.type == ControlType::Submenu || control.type == ControlType::CompiledSubmenu;
    if (submenu) {
      if (control.destinationPage != kNoPage && !PageVisited(control.destinationPage)) {
        keep(WalkTree(control.destinationPage, walk));
      }
      continue;
    }
    keep(walk == Walk::Submit ? SubmitControl(control) : DiscardControl(control));
  }
  return first;
}

std::optional<std::pair<uint32_t, uint32_t>> PageTree::RangeIn(const Control& control, size_t storedSize) {
  const uint32_t offset = fields_.VarOffset(control);
  const uint32_t width = StoredValueWidth(control, fields_);
  if (width == 0 || offset > storedSize || width > storedSize - offset) return std::nullopt;
  return std::pair{offset, width};
}

Status PageTree::SubmitControl(const Control& control) {
  VariableRecord* record = setup_.VariableAt(control.variable);
  if (!record || record->flags.neverWritten) return EFI_SUCCESS;
  auto read = cache_.VarReadByIndex(control.variable);
  if (!read) return EFI_SUCCESS;
  PoolBuffer& stored = *read;
  const auto range = RangeIn(control, stored.size());
  if (!range) return EFI_SUCCESS;
  if (Failed(cache_.VarCacheGetValue(control.variable, range->first,
                                     MutableBytes(stored).subspan(range->first, range->second)))) {
    return EFI_SUCCESS;
  }
  if (VarIsNvram(control.variable, *record)) {
    return Variable{record->name.c_str(), record->vendor}.Write(record->AttributesOrDefault(), stored);
  }
  return storage_.HiiConfigWrite(*record, stored);
}

Status PageTree::DiscardControl(const Control& control) {
  if (!setup_.VariableAt(control.variable)) return EFI_SUCCESS;
  const auto stored = cache_.VarReadByIndex(control.variable);
  if (!stored) return EFI_SUCCESS;
  const auto range = RangeIn(control, stored->size());
  if (!range) return EFI_SUCCESS;
  return cache_.VarCacheWrite(control.variable, range->first, Bytes(*stored).subspan(range->first, range->second));
}

Result<Control*> PageTree::PageControlGet(PageIndex page, uint32_t position) {
  const Page* found = TRY(setup_.PageAt(page));
  if (position >= found->controls.size()) return EFI_INVALID_PARAMETER;
  if (!found->hii) return EFI_NOT_FOUND;
  return setup_.ControlAt(page, position);
}

Result<uint32_t> PageTree::PageControlCount(PageIndex page) {
  const Page* found = TRY(setup_.PageAt(page));
  return static_cast<uint32_t>(found->controls.size());
}

bool PageTree::PageVisited(PageIndex page) const {
  return std::find(visited_.begin(), visited_.end(), page) != visited_.end();
}

void PageTree::PageVisitedAdd(PageIndex page) {
  if (!PageVisited(page)) visited_.push_back(page);
}
