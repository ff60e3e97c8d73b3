// A refreshed question is read again through its value reload and its page is marked for redrawing.
#include "engine/stand_ins.h"
#include "engine/unit_links.h"
#include "tests/host/forms/config/callback_bench.h"

namespace {

using namespace config_fixture;
using hii::IfrOp;

class QuestionRefreshTest : public testing::Test, public CallbackBench {
 protected:
  QuestionRefreshTest() {
    driver.store = {0xE8, 0x07, 5, 1, 0x09, 0, 0, 0};
    cache.current[kDriverStore] = driver.store;
  }
  ControlIndex IndexOf(const Control& control) { return static_cast<ControlIndex>(&control - setup.controls.data()); }

  ValueReload reload{setup, storage, cache, fields, callbacks};
  SetupStateMarks marks;
  CacheQuestionRefresh refresh{setup, marks};
};

TEST_F(QuestionRefreshTest, ACallbackQuestionIsRetrievedAndItsPageRedrawn) {
  const ControlIndex checkbox = IndexOf(AddQuestion(ControlType::Checkbox, QuestionOp(IfrOp::CheckBox, 2, 4)));
  refresh.QuestionRefreshed(checkbox);
  EXPECT_TRUE(driver.callbacks.empty()) << "nothing to read through before the form units exist";
  EXPECT_FALSE(marks.redrawPending);

  refresh.Connect(&reload);
  refresh.QuestionRefreshed(checkbox);
  ASSERT_EQ(driver.callbacks.size(), 1u);
  EXPECT_EQ(driver.callbacks[0].action, BrowserAction::Retrieve);
  EXPECT_TRUE(marks.redrawPending);
}

TEST_F(QuestionRefreshTest, AQuestionWithoutAValueToReloadLeavesThePageAsItIs) {
  refresh.Connect(&reload);
  const ControlIndex text = IndexOf(AddQuestion(ControlType::Text, QuestionOp(IfrOp::Text, 4, 0)));
  refresh.QuestionRefreshed(text);
  refresh.QuestionRefreshed(static_cast<ControlIndex>(setup.controls.size()));
  EXPECT_TRUE(driver.callbacks.empty());
  EXPECT_FALSE(marks.redrawPending);
}

}  // namespace
