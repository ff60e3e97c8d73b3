// The Pinboard page, "Setup Tree Map", opened by F3 and the top bar's Pinboard button on the Advanced page: on the
// left the pages of the main form set, in the middle the tree of the chosen page's settings, on the right the
// user's favourites. Enter on a setting of the tree pins it; Enter or F4 on a favourite goes to its page, Delete
// removes it; "Delete All" and "Recover Default" act on the whole list. The records live in the Pinboard table,
// loaded from `PinList` at the first entry and stored by the save that ends setup.
#pragma once

#include <memory>
#include <vector>

#include "gui/nodes/style_table.h"
#include "pages/pinboard/pin_table.h"
#include "uefi/variable.h"
#include "widgets/layout/page_layout.h"

class SetupTree;

inline constexpr Variable kCheckFavDelAll{u"CheckFavDelAll", "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid};

// What the page needs of the setup around it.
class PinboardNeeds {
 public:
  virtual SetupTree& Tree() = 0;
  virtual StyleScale Scale() = 0;
  virtual const SetupData& PinData() = 0;
  // The forms of the Advanced page's tabs, in their order: the pages that the tree map lists.
  virtual std::vector<FormId> PinTabForms() = 0;
  // The value that the control's list condition compares with; 0xFFFF marks a template control.
  virtual uint16_t CompareValue(const Control& control) = 0;
  // Builds the default records into the table, even over a stored list.
  virtual void PinDefaultsBuild() = 0;
  // Shows the Advanced page on the control's page, the focus on the control's row.
  virtual void PinGoTo(const Page& page, const Control& control) = 0;
  // Back to the page and item that the Pinboard was opened from.
  virtual void PinLeave() = 0;
  // A message box with one Ok, of the setup's own strings.
  virtual void PinNotice(StringId title, StringId text) = 0;

 protected:
  ~PinboardNeeds() = default;
};

class Pinboard {
 public:
  explicit Pinboard(PinboardNeeds& needs);
  Pinboard(const Pinboard&) = delete;
  Pinboard& operator=(const Pinboard&) = delete;
  ~Pinboard();

  PinTable& Table() { return table_; }
  // Reads `PinList` once a boot; a list that is no whole number of records counts as none, and gets the defaults.
  void Load();
  // The first entry's step after the defaults: the table is loaded and the page is built.
  void FavInit();
  SetupTreeNode* Root() const { return page_.Root(); }

  // F3 and the top bar's button: shows the page, with the tree of the main tab's form.
  void PinPageOpen();
  // Shows the tree of the page of `form`; an empty tree area when it has none.
  void PinShowPageTree(FormId form);

  // ---- The rows' and the buttons' work.
  // Pins the setting of a tree row; false when it was pinned already or the table is full.
  bool PinAddControl(const Control& control);
  // Unpins the setting; false when it was not pinned.
  bool PinRemoveControl(const Control& control);
  void PinDeleteAll();
  void PinRecoverDefault();
  // True while "Recover Default" builds the defaults, which may then go over a stored list.
  bool RecoveringDefaults() const { return recovering_; }
  void PinGoToControl(const Control& control);
  // A key on a favourite: Delete removes it, F4 goes to its page.
  void FavRowKey(const Control& control, uint64_t key);

  void PinLeave() { needs_.PinLeave(); }
  void PageFree(SetupTree& tree);

 private:
  const Page* PageOfControl(const Control& control) const;
  const Page* MainPage(FormId form) const;
  PinRecord RecordOf(const Control& control) const;
  void PageRowsBuild();
  void FavRowsBuild();
  void ListShow(SetupTreeNode& list);
  void RowAdd(SetupTreeNode& list, std::vector<std::unique_ptr<OwnItemData>>& owner, const Control& control,
              NodeStyleId style, ItemCallback pressed, ItemCallback key);

  PinboardNeeds& needs_;
  PinTable table_;
  BuiltPage page_;
  // The records of the rows made at run time, one list for each area, freed with the rows.
  std::vector<std::unique_ptr<OwnPathData>> pageKeys_;
  std::vector<std::unique_ptr<OwnItemData>> treeData_;
  std::vector<std::unique_ptr<OwnItemData>> favData_;
  FormId treeForm_ = 0;
  bool recovering_ = false;
};
