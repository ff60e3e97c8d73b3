// Reloading one question's value from its storage.
#include "forms/config/value_reload.h"

#include "tests/host/forms/config/callback_bench.h"
#include "uefi/variable.h"

namespace {

using namespace config_fixture;
using hii::IfrOp;

constexpr uint8_t kClockStorage = 0x10;
constexpr uint8_t kNoStorage = 0x30;
constexpr VariableIndex kPlainStore = 17;

class ValueReloadTest : public testing::Test, public CallbackBench {
 protected:
  ValueReloadTest() {
    driver.store = {0xE8, 0x07, 5, 1, 0x09, 0, 0, 0};
    cache.current[kDriverStore] = {0xE8, 0x07, 13, 1, 0x09, 0, 0, 0};
  }
  ValueReload reload{setup, storage, cache, fields, callbacks};
};

TEST_F(ValueReloadTest, AStoredValueThatDiffersReplacesTheCachedOne) {
  Control& date = AddQuestion(ControlType::Date, QuestionOp(IfrOp::Date, 1, 0));
  EXPECT_EQ(reload.ControlReloadValue(date), EFI_SUCCESS);
  EXPECT_EQ(cache.current[kDriverStore][2], 5) << "the month as stored";
  EXPECT_TRUE(driver.callbacks.empty());

  Control& same = AddQuestion(ControlType::Checkbox, QuestionOp(IfrOp::CheckBox, 2, 4));
  EXPECT_EQ(reload.ControlReloadValue(same), EFI_SUCCESS);
  ASSERT_EQ(driver.callbacks.size(), 1u) << "an unchanged value is retrieved by its driver";
  EXPECT_EQ(driver.callbacks[0].action, BrowserAction::Retrieve);
}

TEST_F(ValueReloadTest, ClockDatesAndMissingValuesAreLeftAlone) {
  const auto before = cache.current[kDriverStore];
  Control& clock = AddQuestion(ControlType::Date, QuestionOp(IfrOp::Date, 1, 0, kClockStorage));
  EXPECT_EQ(reload.ControlReloadValue(clock), EFI_SUCCESS);
  Control& nowhere = AddQuestion(ControlType::Time, QuestionOp(IfrOp::Time, 6, 0, kNoStorage));
  EXPECT_EQ(reload.ControlReloadValue(nowhere), EFI_UNSUPPORTED);
  Control& outside = AddQuestion(ControlType::Numeric, QuestionOp(IfrOp::Numeric, 3, 7, 1));
  EXPECT_TRUE(Failed(reload.ControlReloadValue(outside))) << "a range beyond the store";
  Control& text = AddQuestion(ControlType::Text, QuestionOp(IfrOp::Text, 4, 0));
  EXPECT_EQ(reload.ControlReloadValue(text), EFI_UNSUPPORTED);
  EXPECT_EQ(cache.current[kDriverStore], before);

  setup.variables[kPlainStore].name = u"Missing";
  setup.variables[kPlainStore].flags.efiVarStore = true;
  cache.current[kPlainStore] = {0x33};
  Control& plain = AddQuestion(ControlType::Checkbox, QuestionOp(IfrOp::CheckBox, 5, 0), kPlainStore);
  EXPECT_TRUE(Failed(reload.ControlReloadValue(plain)));
  EXPECT_EQ(cache.current[kPlainStore], std::vector<uint8_t>{0x33});
  EXPECT_EQ(setup.variables[kPlainStore].attributes, kDefaultVariableAttributes);
}

}  // namespace
