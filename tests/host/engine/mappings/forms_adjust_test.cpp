#include "engine/mappings/forms_adjust.h"

#include <gtest/gtest.h>

namespace {

HiiHandle Handle(uintptr_t value) { return reinterpret_cast<HiiHandle>(value); }

class FormsAdjustTest : public testing::Test {
 protected:
  FormsAdjustTest() { setup_.formSets = {{.guid = {}}, {.guid = kBoardMainFormSet}, {.guid = kBoardSecondFormSet}}; }
  Page& AddPage(FormSetIndex formSet, FormId form, HiiHandle hii = Handle(0x10)) {
    Page page{.hii = hii, .formSet = formSet, .form = form, .parent = 7};
    page.flags.outsideTop = true;
    setup_.pages.push_back(page);
    return setup_.pages.back();
  }

  SetupData setup_;
};

TEST_F(FormsAdjustTest, TheBuiltInListsActOnTheBoardsForms) {
  setup_.pages.reserve(8);
  Page& unparented = AddPage(1, 10003);
  Page& shown = AddPage(1, 10019);
  Page& secondSet = AddPage(2, 0);
  Page& otherForm = AddPage(1, 10005);
  Page& otherSet = AddPage(0, 10003);
  FormsAdjust(setup_, kUnparentForms, kShowForms);

  EXPECT_EQ(unparented.parent, kRootPage);
  EXPECT_TRUE(unparented.flags.outsideTop);
  EXPECT_EQ(shown.parent, 7);
  EXPECT_TRUE(shown.flags.offTopLevel);
  EXPECT_FALSE(shown.flags.outsideTop);
  EXPECT_TRUE(secondSet.flags.offTopLevel);
  for (const Page* untouched : {&otherForm, &otherSet}) {
    EXPECT_EQ(untouched->parent, 7);
    EXPECT_TRUE(untouched->flags.outsideTop);
    EXPECT_FALSE(untouched->flags.offTopLevel);
  }
}

TEST_F(FormsAdjustTest, ARecordWithAHandleMatchesThatPackageListOnly) {
  setup_.pages.reserve(4);
  Page& mine = AddPage(1, 10010, Handle(0x20));
  Page& another = AddPage(1, 10010, Handle(0x30));
  Page& badFormSet = AddPage(9, 10010, Handle(0x20));  // an index past the form-set table matches nothing
  const FormAdjustRecord records[] = {{kBoardMainFormSet, 10010, Handle(0x20)}};
  FormsAdjust(setup_, records, {});
  EXPECT_EQ(mine.parent, kRootPage);
  EXPECT_EQ(another.parent, 7);
  EXPECT_EQ(badFormSet.parent, 7);
}

}  // namespace
