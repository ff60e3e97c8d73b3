#include "forms/expressions/question_index.h"

#include <algorithm>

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

// The control that an entry names, when it still lies at the entry's place: a slot that the parser reused in place
// may not.
const Control* QuestionIndex::At(const IndexedControl& entry) const {
  if (entry.page >= setup_.pages.size() || entry.control >= setup_.controls.size()) return nullptr;
  const Page& page = setup_.pages[entry.page];
  if (page.life != PageLife::Live || entry.position >= page.controls.size()) return nullptr;
  return page.controls[entry.position] == entry.control ? &setup_.controls[entry.control] : nullptr;
}

// Looks up with `find`; an answer that `holds` rejects means the tables changed, and the index is built again.
template <typename Found, typename Find, typename Holds>
Found* QuestionIndex::Lookup(Find find, Holds holds) {
  if (!built_ || signature_ != Current()) Build();
  Found* found = find();
  if (found == nullptr || holds(*found)) return found;
  Build();
  found = find();
  return found != nullptr && holds(*found) ? found : nullptr;
}

std::span<const IndexedControl> QuestionIndex::OnPage(PageIndex page, QuestionId question) {
  using Entries = std::vector<IndexedControl>;
  const Entries* found = Lookup<Entries>(
      [&]() -> Entries* {
        const auto it = byPage_.find(PageKey(page, question));
        return it == byPage_.end() ? nullptr : &it->second;
      },
      [&](const Entries& entries) {
        return std::all_of(entries.begin(), entries.end(), [&](const IndexedControl& entry) {
          const Control* control = At(entry);
          return control != nullptr && control->question == question;
        });
      });
  return found ? std::span<const IndexedControl>(*found) : std::span<const IndexedControl>();
}

const IndexedControl* QuestionIndex::InPackageList(HiiHandle hii, QuestionId question) {
  return Lookup<IndexedControl>(
      [&]() -> IndexedControl* {
        const auto it = byPackageList_.find(HandleKey{hii, question});
        return it == byPackageList_.end() ? nullptr : &it->second;
      },
      [&](const IndexedControl& entry) {
        const Control* control = At(entry);
        return control != nullptr && control->question == question && setup_.pages[entry.page].hii == hii;
      });
}

const IndexedControl* QuestionIndex::RuleOnPage(PageIndex page, uint8_t rule) {
  return Lookup<IndexedControl>(
      [&]() -> IndexedControl* {
        const auto it = rules_.find(PageKey(page, rule));
        return it == rules_.end() ? nullptr : &it->second;
      },
      [&](const IndexedControl& entry) {
        const Control* control = At(entry);
        return control != nullptr && control->type == ControlType::Rule && control->question == rule;
      });
}

const IndexedControl* QuestionIndex::CheckOnPage(PageIndex page, const uint8_t* check) {
  return Lookup<IndexedControl>(
      [&]() -> IndexedControl* {
        const auto [first, last] = checks_.equal_range(check);
        const auto it = std::find_if(first, last, [&](const auto& entry) { return entry.second.page == page; });
        return it == last ? nullptr : &it->second;
      },
      [&](const IndexedControl& entry) {
        const Control* control = At(entry);
        return control != nullptr && IsCheckControl(*control) && control->condition.bytes.data() == check;
      });
}

Result<VariableIndex> VarFindByStoreId(const SetupData& setup, uint16_t storeId, const Control& control) {
  for (VariableIndex index = 0; index < setup.variables.size(); ++index) {
    const VariableRecord& variable = setup.variables[index];
    if (variable.owner == control.hii && variable.storeId == storeId) return index;
  }
  return EFI_NOT_FOUND;
}
