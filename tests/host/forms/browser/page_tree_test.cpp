// The page walks behind a driver's form-level requests.
#include "forms/browser/page_tree.h"

#include "tests/host/forms/config/callback_bench.h"

namespace {

using namespace config_fixture;
using hii::IfrOp;

constexpr PageIndex kSubPage = 2;
constexpr VariableIndex kPlainVariable = 17;
constexpr Guid kPlainGuid = "3E1D6B2A-9C4F-4E8B-A7D0-5F1C2B3A4D6E"_guid;

class PageTreeTest : public testing::Test, public CallbackBench {
 protected:
  static std::vector<uint8_t> Plain() {
    auto stored = Variable{u"PlainStore", kPlainGuid}.Read();
    return stored ? std::vector<uint8_t>(stored->begin(), stored->end()) : std::vector<uint8_t>();
  }

  PageTreeTest() {
    setup.pages.resize(3);
    setup.pages[kSubPage].hii = driver.hii;
    AddQuestion(ControlType::Checkbox, QuestionOp(IfrOp::CheckBox, 1, 0), kDriverStore, false);
    Control& submenu = AddQuestion(ControlType::Submenu, QuestionOp(IfrOp::Ref, 2, 0), kDriverStore, false);
    submenu.destinationPage = kSubPage;
    // The sub-page links back to its parent, which the walk must not visit twice.
    Control& back = AddQuestion(ControlType::Submenu, QuestionOp(IfrOp::Ref, 3, 0), kDriverStore, false);
    back.destinationPage = kDriverPage;
    Control& plain = AddQuestion(ControlType::Checkbox, QuestionOp(IfrOp::CheckBox, 4, 1), kPlainVariable, false);
    MoveToSubPage(back);
    MoveToSubPage(plain);
    setup.variables[kPlainVariable].name = u"PlainStore";
    setup.variables[kPlainVariable].vendor = kPlainGuid;
    setup.variables[kPlainVariable].flags.efiVarStore = true;
    setup.variables[kPlainVariable].attributes = kVariableNvBoot;
    cache.readStored = [this](VariableIndex index) {
      if (index == kDriverStore) return driver.store;
      return Plain();
    };
    EXPECT_EQ((Variable{u"PlainStore", kPlainGuid}.Write(kVariableNvBoot, std::vector<uint8_t>{0x40, 0x41})),
              EFI_SUCCESS);
    cache.current[kDriverStore][0] = 0x01;
    cache.current[kPlainVariable] = {0x40, 0x51};
  }
  void MoveToSubPage(Control& control) {
    control.page = kSubPage;
    auto& controls = setup.pages[kDriverPage].controls;
    const ControlIndex index = static_cast<ControlIndex>(&control - setup.controls.data());
    std::erase(controls, index);
    setup.pages[kSubPage].controls.push_back(index);
  }
};

TEST_F(PageTreeTest, SubmitWritesEveryQuestionOfTheTreeToItsStorage) {
  EXPECT_EQ(pageTree.PageTreeSubmit(kDriverPage), EFI_SUCCESS);
  pageTree.PageVisitedClear();
  EXPECT_EQ(driver.store[0], 0x01);
  EXPECT_EQ(Plain(), (std::vector<uint8_t>{0x40, 0x51}));
}

TEST_F(PageTreeTest, SubmitTriesEveryQuestionAndReturnsTheFirstFailure) {
  setup.variables[kDriverStore].owner = reinterpret_cast<HiiHandle>(0x99);  // its driver cannot be found
  const Status status = pageTree.PageTreeSubmit(kDriverPage);
  EXPECT_TRUE(Failed(status));
  EXPECT_EQ(Plain(), (std::vector<uint8_t>{0x40, 0x51})) << "later questions still go";
}

TEST_F(PageTreeTest, DiscardPutsTheStoredValuesBackAndWritesNothing) {
  EXPECT_EQ(pageTree.PageTreeDiscard(kDriverPage), EFI_SUCCESS);
  EXPECT_EQ(cache.current[kDriverStore][0], 0x05);
  EXPECT_EQ(cache.current[kPlainVariable], (std::vector<uint8_t>{0x40, 0x41}));
  EXPECT_TRUE(driver.routes.empty());
  EXPECT_TRUE(pageTree.PageVisited(kSubPage));
}

TEST_F(PageTreeTest, ControlLookupsKnowTheirPages) {
  EXPECT_EQ(*pageTree.PageControlCount(kDriverPage), 2u);
  EXPECT_EQ((*pageTree.PageControlGet(kSubPage, 1))->question, 4);
  EXPECT_EQ(pageTree.PageControlGet(kSubPage, 2).status(), EFI_INVALID_PARAMETER);
  setup.pages[kSubPage].hii = nullptr;
  EXPECT_EQ(pageTree.PageControlGet(kSubPage, 0).status(), EFI_NOT_FOUND);
  EXPECT_EQ(pageTree.PageControlCount(7).status(), EFI_INVALID_PARAMETER);
}

}  // namespace
