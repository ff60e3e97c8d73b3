#include "forms/parser/form_link_table.h"

#include "forms/parser/ifr_walk.h"

namespace {

using namespace ifr_field;

}  // namespace

FormLink& FormLinkTable::Add(FormLink link) {
  byForm_.emplace(link.form, links_.size());
  links_.push_back(link);
  return links_.back();
}

FormLink* FormLinkTable::Find(FormId form) {
  const auto found = byForm_.find(form);
  return found == byForm_.end() ? nullptr : &links_[found->second];
}

FormLink* FormLinkTable::FindByPage(PageIndex page) {
  const auto found = byPage_.find(page);
  return found == byPage_.end() ? nullptr : &links_[found->second];
}

FormLinkTable FormLinkTable::Build(Bytes package, size_t formSet, PageIndex firstPage) {
  FormLinkTable table;
  table.firstPage_ = firstPage;
  const Result<size_t> end = IfrScopeEnd(package, formSet);
  if (!end) return table;
  const Result<IfrOpView> formSetOp = IfrOpAt(package, formSet);

  PageIndex next = firstPage;
  std::optional<FormId> firstForm;
  std::optional<FormId> currentForm;
  for (size_t at = formSetOp->end(); at < *end;) {
    const Result<IfrOpView> op = IfrOpAt(package, at);
    if (!op) break;
    at = op->end();
    const hii::IfrOp code = op->code();
    if (code == hii::IfrOp::Form || code == hii::IfrOp::FormMap) {
      const FormId form = op->U16(kFormIdAt);
      if (FormLink* link = table.Find(form)) {
        link->page = next;
      } else {
        table.Add({form, firstForm ? firstPage : kRootPage, next});
      }
      if (!firstForm) firstForm = form;
      currentForm = form;
      ++next;
    } else if (code == hii::IfrOp::Ref && currentForm && op->size() > kRefFormIdAt + 1) {
      const FormId target = op->U16(kRefFormIdAt);
      // A link with no form id names no other form.
      if (target == 0) continue;
      const PageIndex holder = static_cast<PageIndex>(next - 1);
      if (FormLink* link = table.Find(target)) {
        if (target != *firstForm && target != *currentForm) link->parent = holder;
      } else {
        table.Add({target, holder, 0});
      }
    }
  }
  table.CutLoops();
  for (size_t i = 0; i < table.links_.size(); ++i)
    if (table.links_[i].page != 0) table.byPage_.emplace(table.links_[i].page, i);
  return table;
}

void FormLinkTable::CutLoops() {
  // Chains are followed as the links made them, so that every form of a loop is cut, not just the first one seen.
  // A chain either ends (at the first form, the root or a form never reached) or runs into a loop; what is learnt
  // of each page on the way is kept, so that every page is walked once.
  enum class Fate : uint8_t { Walking, Ends, Loops };
  std::unordered_map<PageIndex, PageIndex> parentOf;
  for (const FormLink& link : links_)
    if (link.page != 0) parentOf.emplace(link.page, link.parent);
  std::unordered_map<PageIndex, Fate> fates;
  std::vector<PageIndex> chain;
  for (FormLink& start : links_) {
    if (start.parent == kRootPage || start.page == 0) continue;
    chain.clear();
    Fate fate = Fate::Ends;
    for (PageIndex at = start.page;;) {
      if (const auto known = fates.find(at); known != fates.end()) {
        fate = known->second == Fate::Walking ? Fate::Loops : known->second;
        break;
      }
      fates.emplace(at, Fate::Walking);
      chain.push_back(at);
      const auto parent = parentOf.find(at);
      if (parent == parentOf.end()) break;
      at = parent->second;
      if (at == firstPage_ || at == kRootPage) break;
    }
    for (PageIndex page : chain) fates[page] = fate;
    if (fate == Fate::Loops) start.parent = firstPage_;
  }
}
