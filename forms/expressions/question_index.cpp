#include "forms/expressions/question_index.h"

#include "forms/expressions/ifr_ops.h"

bool AnswersToQuestionId(const Control& control) {
  return control.type != ControlType::Rule && !IsCheckControl(control) &&
         IsQuestionOp(static_cast<IfrOp>(control.op.opcode()));
}

bool IsCheckControl(const Control& control) {
  return control.type == ControlType::InconsistentIf || control.type == ControlType::NoSubmitIf;
}

QuestionIndex::Signature QuestionIndex::Current() const {
  return {setup_.pages.data(), setup_.pages.size(), setup_.controls.data(), setup_.controls.size()};
}

void QuestionIndex::Build() {
  byPage_.clear();
  byPackageList_.clear();
  rules_.clear();
  checks_.clear();
  for (const Page& page : setup_.pages) {
    // The controls of a package list that left are no one's questions.
    if (page.life != PageLife::Live) continue;
    for (uint32_t position = 0; position < page.controls.size(); ++position) {
      const ControlIndex index = page.controls[position];
      if (index >= setup_.controls.size()) continue;
      const Control& control = setup_.controls[index];
      const IndexedControl entry{index, page.index, position};
      if (control.type == ControlType::Rule) {
        rules_.try_emplace(PageKey(page.index, control.question), entry);
        continue;
      }
      if (IsCheckControl(control)) {
        if (control.condition) checks_.emplace(control.condition.bytes.data(), entry);
        continue;
      }
      if (!AnswersToQuestionId(control)) continue;
      byPage_[PageKey(page.index, control.question)].push_back(entry);
      if (page.hii != nullptr) byPackageList_.try_emplace(HandleKey{page.hii, control.question}, entry);
    }
  }
  signature_ = Current();
  built_ = true;
  ++generation_;
}

std::span<const IndexedControl> QuestionIndex::OnPage(PageIndex page, QuestionId question) {
  if (!built_ || signature_ != Current()) Build();
  const auto found = byPage_.find(PageKey(page, question));
  if (found == byPage_.end()) return {};
  return found->second;
}

const IndexedControl* QuestionIndex::InPackageList(HiiHandle hii, QuestionId question) {
  if (!built_ || signature_ != Current()) Build();
  const auto found = byPackageList_.find(HandleKey{hii, question});
  return found == byPackageList_.end() ? nullptr : &found->second;
}

const IndexedControl* QuestionIndex::RuleOnPage(PageIndex page, uint8_t rule) {
  if (!built_ || signature_ != Current()) Build();
  const auto found = rules_.find(PageKey(page, rule));
  return found == rules_.end() ? nullptr : &found->second;
}

const IndexedControl* QuestionIndex::CheckOnPage(PageIndex page, const uint8_t* check) {
  if (!built_ || signature_ != Current()) Build();
  const auto [first, last] = checks_.equal_range(check);
  for (auto it = first; it != last; ++it) {
    if (it->second.page == page) return &it->second;
  }
  return nullptr;
}

Result<VariableIndex> VarFindByStoreId(const SetupData& setup, uint16_t storeId, const Control& control) {
  for (VariableIndex index = 0; index < setup.variables.size(); ++index) {
    const VariableRecord& variable = setup.variables[index];
    if (variable.owner == control.hii && variable.storeId == storeId) return index;
  }
  return EFI_NOT_FOUND;
}
