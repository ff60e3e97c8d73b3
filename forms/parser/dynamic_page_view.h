// What the parser needs of the graphical setup while package lists come and go: where outside form sets hang, the
// Advanced page's list rows, the page shown, and the tree's hold on page and control records.
#pragma once

#include <optional>

#include "forms/setup_data.h"

class DynamicPageView {
 public:
  virtual ~DynamicPageView() = default;
  // The page under which the top forms of outside form sets are placed.
  virtual PageIndex DesignatedParentPage() = 0;
  // The Advanced page's row of a page: built for a new page, queued for removal for a page that went away.
  virtual void PageRowBuild(PageIndex page) = 0;
  virtual void PageRowRemove(PageIndex page) = 0;
  // The page that the setup shows now, if any, and showing another through the Advanced page's list.
  virtual std::optional<PageIndex> ShownPage() = 0;
  virtual void PageShow(PageIndex page) = 0;
  // The page and control tables were rebuilt: the setup tree binds its nodes to them again.
  virtual void TreeRebindPages() = 0;
};
