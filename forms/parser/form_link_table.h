// Which page each form of a form set becomes and under which page it hangs: a form hangs under the form that links
// to it, and every other one under the form set's first form. Chains of links that go round are cut there.
#pragma once

#include <unordered_map>
#include <vector>

#include "forms/setup_data.h"

struct FormLink {
  FormId form = 0;
  PageIndex parent = kRootPage;
  PageIndex page = 0;  // 0 until the form is reached
};

class FormLinkTable {
 public:
  // Walks the form set whose FORM_SET op is at `formSet` in the package; its first form becomes `firstPage`.
  static FormLinkTable Build(Bytes package, size_t formSet, PageIndex firstPage);

  FormLink* Find(FormId form);
  // The entry whose page is `page`.
  FormLink* FindByPage(PageIndex page);
  const std::vector<FormLink>& links() const { return links_; }
  // Moves every page index and parent through `moved`.
  template <typename Move>
  void Renumber(Move moved) {
    byPage_.clear();
    for (size_t i = 0; i < links_.size(); ++i) {
      links_[i].page = moved(links_[i].page);
      links_[i].parent = moved(links_[i].parent);
      if (links_[i].page != 0) byPage_.emplace(links_[i].page, i);
    }
  }
  PageIndex firstPage() const { return firstPage_; }

 private:
  FormLink& Add(FormLink link);
  void CutLoops();

  std::vector<FormLink> links_;
  std::unordered_map<FormId, size_t> byForm_;
  std::unordered_map<PageIndex, size_t> byPage_;  // filled once the table is built
  PageIndex firstPage_ = 0;
};
