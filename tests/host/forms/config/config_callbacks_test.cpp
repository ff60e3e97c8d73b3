// The engine's side of the drivers' callbacks, with a test driver reached through the host's HII services.
#include "forms/config/config_callbacks.h"

#include "tests/host/forms/config/callback_bench.h"

namespace {

using namespace config_fixture;
using hii::IfrOp;

constexpr uint8_t kUint16Size = 1;
constexpr QuestionId kQuestion = 0x21;

class ConfigCallbacksTest : public testing::Test, public CallbackBench {
 protected:
  // A one-of of two bytes at offset 0 whose old value 5 is staged and whose new value 7 is in the cache.
  Control& ChangeOneOf() {
    Control& control = AddQuestion(ControlType::PopupSel, QuestionOp(IfrOp::OneOf, kQuestion, 0, kUint16Size));
    callbacks.ControlBackupValue(&control);
    const uint16_t seven = 7;
    EXPECT_EQ(cache.VarCacheSetValue(kDriverStore, 0, BytesOf(seven)), EFI_SUCCESS);
    return control;
  }
  uint16_t Cached() { return *ReadAt<uint16_t>(cache.current[kDriverStore], 0); }
};

TEST_F(ConfigCallbacksTest, ChangingShowsTheNewValueWhileTheBrowserCopyStillHoldsTheOld) {
  Control& control = ChangeOneOf();
  String copyDuringChanging;
  CallbackContext contextDuringChanged;
  driver.onCallback = [&](SeenCallback& seen, IfrTypeValue& value) {
    if (seen.action == BrowserAction::Changed) contextDuringChanged = state.Current();
    if (seen.action != BrowserAction::Changing) return;
    copyDuringChanging = BrowserCopy();
    value.u16 = 9;  // the driver rewrites the value
  };
  ASSERT_EQ(callbacks.ControlValueUpdate(control, kQuestion, callback_code::kChanging), EFI_SUCCESS);

  ASSERT_EQ(driver.callbacks.size(), 2u);
  EXPECT_EQ(driver.callbacks[0].action, BrowserAction::Changing);
  EXPECT_EQ(driver.callbacks[0].type, IfrType::Num16);
  EXPECT_EQ(driver.callbacks[0].value.u16, 7);
  EXPECT_EQ(copyDuringChanging, u"OFFSET=0&WIDTH=8&VALUE=0000000000000005");
  EXPECT_EQ(driver.callbacks[1].action, BrowserAction::Changed);
  EXPECT_EQ(driver.callbacks[1].value.u16, 9);
  EXPECT_EQ(contextDuringChanged.hii, driver.hii) << "CHANGED finds the question's own store";
  EXPECT_EQ(contextDuringChanged.variable, kDriverStore);
  EXPECT_EQ(Cached(), 9);
  EXPECT_FALSE(state.InsideCall());
  EXPECT_EQ(state.Depth(), 0u);
  EXPECT_EQ(BrowserCopy(), u"failed: Unsupported") << "outside a call the browser copy is not served";
}

TEST_F(ConfigCallbacksTest, TheDriversAnswerDecidesWhatTheCacheKeeps) {
  struct Case {
    const char* what;
    Status status;
    BrowserActionRequest request;
    uint16_t cached;
    size_t calls;
  } cases[] = {
      {"success", EFI_SUCCESS, BrowserActionRequest::None, 7, 2},
      {"not found still writes back", EFI_NOT_FOUND, BrowserActionRequest::None, 7, 1},
      {"unsupported keeps the edit", EFI_UNSUPPORTED, BrowserActionRequest::None, 7, 2},
      {"a refusal keeps the old value", EFI_ACCESS_DENIED, BrowserActionRequest::None, 5, 1},
      {"a discard keeps the old value", EFI_SUCCESS, BrowserActionRequest::FormDiscard, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setup.controls.clear();
    setup.pages[kDriverPage].controls.clear();
    cache.current[kDriverStore] = {0x05, 0x00};
    driver.callbacks.clear();
    driver.callbackStatus = c.status;
    driver.request = c.request;
    const Status status = callbacks.ControlValueUpdate(ChangeOneOf(), kQuestion, callback_code::kChanging);
    EXPECT_EQ(Cached(), c.cached);
    EXPECT_EQ(driver.callbacks.size(), c.calls);
    if (c.status == EFI_UNSUPPORTED) EXPECT_EQ(status, EFI_SUCCESS);
  }
}

TEST_F(ConfigCallbacksTest, APassReachesEveryCallbackQuestionWithItsValue) {
  AddQuestion(ControlType::PopupSel, QuestionOp(IfrOp::OneOf, 0x31, 0, kUint16Size));
  AddQuestion(ControlType::Checkbox, QuestionOp(IfrOp::CheckBox, 0x32, 2));
  AddQuestion(ControlType::Numeric, QuestionOp(IfrOp::Numeric, 0x33, 3), kDriverStore, false);
  AddQuestion(ControlType::Submenu, QuestionOp(IfrOp::Ref, 0x34, 0));
  cache.current[kDriverStore] = {0x05, 0x00, 0x01};

  callbacks.FormRefreshCallbacks(callback_code::kFormOpen);
  callbacks.FormRefreshCallbacks(callback_code::kRetrieve);

  std::vector<std::tuple<BrowserAction, QuestionId, IfrType>> seen;
  for (const SeenCallback& callback : driver.callbacks)
    seen.emplace_back(callback.action, callback.question, callback.type);
  using A = BrowserAction;
  using T = IfrType;
  EXPECT_EQ(seen, (std::vector<std::tuple<A, QuestionId, T>>{{A::FormOpen, 0x31, T::Undefined},
                                                             {A::FormOpen, 0x32, T::Undefined},
                                                             {A::FormOpen, 0x34, T::Undefined},
                                                             {A::Retrieve, 0x31, T::Num16},
                                                             {A::Retrieve, 0x32, T::Boolean},
                                                             {A::Retrieve, 0x34, T::Ref}}));
  EXPECT_EQ(driver.callbacks[4].value.b, 1);
  EXPECT_FALSE(state.callbackPassActive);
  EXPECT_EQ(callbacks.ControlValueUpdate(setup.controls[0], 0x31, 99), EFI_UNSUPPORTED) << "an unknown code";
}

TEST_F(ConfigCallbacksTest, APasswordIsEncodedOnlyWhenANewTextWasGivenAndItsClearTextIsWiped) {
  constexpr uint16_t kMaxSize = 4;
  Control& password = AddQuestion(ControlType::Password, QuestionOp(IfrOp::Password, 0x41, 0, 0, {0, kMaxSize, 0}),
                                  engine_variable::kPasswords);
  const std::vector<uint8_t> stored(2 * kMaxSize, 0x5A);
  cache.current[engine_variable::kPasswords] = stored;

  String seenText;
  driver.onCallback = [&](SeenCallback& seen, IfrTypeValue& value) {
    if (seen.action == BrowserAction::Changing) seenText = *strings.GetString(driver.hii, value.string);
  };
  const String text = u"ab";
  callbacks.ControlBackupNewValue(password, BytesOfElements(text));
  ASSERT_EQ(callbacks.ControlValueUpdate(password, 0x41, callback_code::kChanging), EFI_SUCCESS);
  EXPECT_EQ(seenText, u"ab");
  EXPECT_EQ(passwords.encodings, 1);
  const std::vector<uint8_t> encoded = {0x9E, 0xFF, 0x9D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(cache.current[engine_variable::kPasswords], encoded);
  ASSERT_EQ(strings.wiped.size(), 1u);
  EXPECT_TRUE(strings.texts[strings.wiped[0]].empty());

  // Without a new text the stored form goes out and comes back as it was.
  ASSERT_EQ(callbacks.ControlValueUpdate(password, 0x41, callback_code::kRetrieve), EFI_SUCCESS);
  EXPECT_EQ(passwords.encodings, 1);
  EXPECT_EQ(cache.current[engine_variable::kPasswords], encoded);
}

TEST_F(ConfigCallbacksTest, ActionAndRefQuestionsCarryNoStoredValue) {
  Control& action = AddQuestion(ControlType::Action, QuestionOp(IfrOp::Action, 0x51, 0, 0x77, {0}, 15));
  Control& ref = AddQuestion(ControlType::Submenu, QuestionOp(IfrOp::Ref, 0x52, 0));
  const auto before = cache.current[kDriverStore];
  ASSERT_EQ(callbacks.ControlValueUpdate(action, 0x51, callback_code::kChanging), EFI_SUCCESS);
  ASSERT_EQ(callbacks.ControlValueUpdate(ref, 0x52, callback_code::kChanging), EFI_SUCCESS);
  ASSERT_EQ(driver.callbacks.size(), 3u) << "CHANGED follows for the action only";
  EXPECT_EQ(driver.callbacks[0].type, IfrType::Other);
  EXPECT_EQ(driver.callbacks[0].value.string, 0x77);
  EXPECT_EQ(driver.callbacks[2].type, IfrType::Ref);
  EXPECT_EQ(cache.current[kDriverStore], before);
  EXPECT_EQ(cache.setValueCalls, 0);
}

TEST_F(ConfigCallbacksTest, ActionRequestsOpenTheirDialogsAndEmptyTheVisitedList) {
  struct Case {
    BrowserActionRequest request;
    std::vector<std::string> shown;
  } cases[] = {
      {BrowserActionRequest::Reset, {"reset"}},
      {BrowserActionRequest::Submit, {"save"}},
      {BrowserActionRequest::Exit, {"exit"}},
      {BrowserActionRequest::FormSubmitExit, {"reshow"}},
      {BrowserActionRequest::FormDiscardExit, {"reshow"}},
      {BrowserActionRequest::FormApply, {}},
      {BrowserActionRequest::Reconnect, {}},
      {static_cast<BrowserActionRequest>(42), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Raw(c.request));
    actions.shown.clear();
    EXPECT_EQ(callbacks.BrowserActionRequest(c.request), EFI_SUCCESS);
    EXPECT_EQ(actions.shown, c.shown);
    EXPECT_FALSE(pageTree.PageVisited(kDriverPage));
  }
}

TEST_F(ConfigCallbacksTest, AnActionRoutesItsConfigurationString) {
  Control& none = AddQuestion(ControlType::Action, QuestionOp(IfrOp::Action, 0x61, 0, 0, {0}, 15));
  EXPECT_EQ(callbacks.ControlRouteActionConfig(&none), EFI_SUCCESS);
  EXPECT_EQ(callbacks.ControlRouteActionConfig(nullptr), EFI_UNSUPPORTED);

  const StringId id = strings.NewStringAllLanguages(driver.hii, driver.Record().name);
  strings.texts[id] = *storage.ConfigHdrBuild(driver.Record()) + u"&OFFSET=1&WIDTH=1&VALUE=ab";
  Control& routed =
      AddQuestion(ControlType::Action, QuestionOp(IfrOp::Action, 0x62, 0, static_cast<uint8_t>(id), {0}, 15));
  EXPECT_EQ(callbacks.ControlRouteActionConfig(&routed), EFI_SUCCESS);
  ASSERT_EQ(driver.routes.size(), 1u);
  EXPECT_EQ(driver.store[1], 0xAB);
}

TEST_F(ConfigCallbacksTest, NoCallbackOnceTheContextStackIsFull) {
  Control& control = ChangeOneOf();
  for (size_t i = 0; i < CallbackState::kContextLimit; ++i)
    ASSERT_EQ(state.CallbackContextPush(nullptr, 0), EFI_SUCCESS);
  EXPECT_EQ(callbacks.ControlValueUpdate(control, kQuestion, callback_code::kChanging), EFI_OUT_OF_RESOURCES);
  EXPECT_TRUE(driver.callbacks.empty());
  EXPECT_EQ(Cached(), 7) << "the edit stays";
}

TEST_F(ConfigCallbacksTest, PasswordStoresAreTheEnginesPasswordVariables) {
  EXPECT_TRUE(
      callbacks.ControlIsPasswordStore(AddQuestion(ControlType::Password, QuestionOp(IfrOp::Password, 1, 0), 5)));
  EXPECT_TRUE(
      callbacks.ControlIsPasswordStore(AddQuestion(ControlType::Password, QuestionOp(IfrOp::Password, 2, 0), 6)));
  EXPECT_FALSE(callbacks.ControlIsPasswordStore(AddQuestion(ControlType::Password, QuestionOp(IfrOp::Password, 3, 0))));
}

}  // namespace

namespace {

TEST_F(ConfigCallbacksTest, EngineValuesAndActionPromptsReachTheDriverInTheirContext) {
  Control& action = AddQuestion(ControlType::Action, QuestionOp(IfrOp::Action, 0x71, 0, 0, {0}, 15));
  CallbackContext during;
  driver.onCallback = [&](SeenCallback&, IfrTypeValue&) { during = state.Current(); };
  EXPECT_EQ(callbacks.ControlCallbackAction(action, 0x71), EFI_SUCCESS);
  ASSERT_EQ(driver.callbacks.size(), 1u);
  EXPECT_EQ(driver.callbacks[0].action, BrowserAction::Changing);
  EXPECT_EQ(driver.callbacks[0].type, IfrType::Other);
  EXPECT_EQ(driver.callbacks[0].value.string, 1) << "the prompt";
  EXPECT_EQ(during.hii, driver.hii);
  EXPECT_EQ(during.variable, kDriverStore);

  driver.callbackStatus = EFI_DEVICE_ERROR;
  const int cleanups = cleanup.runs;
  EXPECT_EQ(callbacks.ConfigAccessCall(driver.hii, 0x72, 0x1122334455667788), EFI_SUCCESS)
      << "the driver's answer does not count";
  EXPECT_EQ(driver.callbacks[1].action, BrowserAction::Changed);
  EXPECT_EQ(driver.callbacks[1].type, IfrType::Num64);
  EXPECT_EQ(driver.callbacks[1].value.u64, 0x1122334455667788u);
  EXPECT_EQ(cleanup.runs, cleanups + 1);
  EXPECT_TRUE(Failed(callbacks.ConfigAccessCall(reinterpret_cast<HiiHandle>(0x77), 1, 0))) << "no such driver";
}

}  // namespace
