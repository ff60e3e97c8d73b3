// The Search page, opened by F9 on the Brisk and the Advanced page: a query field, OK and Exit, and below them the
// settings whose English prompts hold the query, as live rows that can be changed in place. The page is built anew at
// every opening; while it is up it is the work page, so that what a row opens comes back to it.
#pragma once

#include <vector>

#include "gui/needs/pages.h"
#include "gui/nodes/style_table.h"
#include "pages/search/search_index.h"
#include "widgets/layout/page_layout.h"

class SetupTree;

// What the page needs of the setup around it.
class SearchPageNeeds : public SearchIndexNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;
  virtual const SetupData& SearchData() = 0;
  // Appends the live row of a control to the result list, as the Advanced page makes its rows, with their styles.
  virtual void ResultRowAdd(SetupTreeNode& list, const Page& page, const Control& control) = 0;
  // The page's own text field that the query's edit box writes when its edit is committed.
  virtual PageOwnValues::TextField& QueryField() = 0;
  // A message box with one Ok; the text is already filled in.
  virtual void Notice(StringId title, StringView text) = 0;
  virtual String SetupString(StringId id) = 0;
  // The page whose rows the engine's refreshes update.
  virtual PageIndex CurrentFormPage() = 0;
  virtual void SetCurrentFormPage(PageIndex page) = 0;

 protected:
  ~SearchPageNeeds() = default;
};

class SearchPage {
 public:
  explicit SearchPage(SearchPageNeeds& needs);
  SearchPage(const SearchPage&) = delete;
  SearchPage& operator=(const SearchPage&) = delete;
  ~SearchPage();

  // Builds the page anew and shows it with the focus in the query field.
  void SearchOpen();
  SetupTreeNode* Root() const { return page_.Root(); }
  bool Open() const { return open_; }
  const std::vector<PinRecord>& Results() const { return results_; }

  // The query field's commit and the OK button: runs the query in the field.
  void SearchRun();
  // Exit, and ESC while the page is up: back to the page and item that Search was opened from, its values redrawn.
  void SearchClose();

  void PageFree(SetupTree& tree) { page_.TreePageFree(tree); }

 private:
  void RowsClear();
  void RowsBuild();
  // Shows the page again as the work page, after a message box.
  void ShowAgain();

  SearchPageNeeds& needs_;
  BuiltPage page_;
  std::vector<PinRecord> results_;
  SetupTreeNode* returnPage_ = nullptr;
  GuiItem* returnItem_ = nullptr;
  PageIndex returnFormPage_ = 0;
  bool open_ = false;
};
