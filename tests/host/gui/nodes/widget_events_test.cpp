// Edits of engine controls reported by widgets: what reaches the variable cache, the clock and the driver, and the
// date and time fields of the own date/time page.

#include "gui/nodes/widget_events.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gui/nodes/node_values.h"
#include "gui/tree/widget_needs.h"
#include "tests/host/gui/nodes/fake_node_engine.h"
#include "tests/host/gui/nodes/nodes_fixture.h"
#include "tests/host/gui/nodes/quiet_tree_needs.h"

namespace {

using namespace nodes_test;

// Controls made without a store of their own keep their value here, so the tests read edits back
// from this store.
constexpr VariableIndex kStore = 30;
// The confirm messages in the engine's own strings: "Save configuration and exit?" and "Quit without saving?".
constexpr StringId kSaveAndExitMessage = 42;
constexpr StringId kExitWithoutSavingMessage = 49;

// Some fields are set by a test to steer the answers: modal, popupRoot, pathLimit, advRoot and
// specialTakes. The others record what WidgetEvents asked for.
class RecordingEventNeeds final : public WidgetEventNeeds {
 public:
  void SetResetRequired() override { resetRequired = true; }
  void HotKeyDispatch(const KeyTyped&) override { ++hotKeys; }
  bool ModalDialogUp() override { return modal; }
  void PasswordTypeChar(const GuiItem&, char16_t character, bool erase) override {
    // An erase is kept as a backspace in the same string, so that typing and erasing can be
    // checked in their order.
    password.push_back(erase ? u'\b' : character);
  }
  void ConfirmDialogShow(const ConfirmMessage& message, uint32_t action) override {
    confirmed.emplace_back(message.message, action);
  }
  void ModalQuit() override { ++modalQuits; }
  void ClearDialogDone() override { ++dialogDoneCleared; }
  SetupTreeNode* PopupListRoot() override { return popupRoot; }
  void ClearPopupListItems() override {}
  void OpenPage(PageIndex page) override { opened.push_back(page); }
  PagePathLimit PathLimit() override { return pathLimit; }
  SetupTreeNode* AdvPageRoot() override { return advRoot; }
  bool RefreshTimedValues(SetupTreeNode&) override {
    ++timedRefreshes;
    // False reports that no reading changed; the ticks are only counted.
    return false;
  }
  void AdvHeaderNextInfoItem() override { ++infoLines; }
  SetupTreeNode* BriskPageRoot() override { return nullptr; }
  void BriskPageNextInfoItem(GuiItem&) override {}
  SetupTreeNode* DateTimeDialogRoot() override { return nullptr; }
  void PopupListRebuild(GuiItem&) override { ++popupRebuilds; }
  void PasswordDialogShow(const Control& control) override { passwordDialog = &control; }
  void FocusView(CView&) override {}
  // True plays a special action that has dealt with the submenu itself.
  bool SpecialAction(const Control&, GuiItem&) override { return specialTakes; }

  bool resetRequired = false;
  int hotKeys = 0;
  bool modal = false;
  std::u16string password;
  std::vector<std::pair<StringId, uint32_t>> confirmed;
  int modalQuits = 0;
  int dialogDoneCleared = 0;
  SetupTreeNode* popupRoot = nullptr;
  std::vector<PageIndex> opened;
  PagePathLimit pathLimit;
  SetupTreeNode* advRoot = nullptr;
  int timedRefreshes = 0;
  int infoLines = 0;
  int popupRebuilds = 0;
  bool specialTakes = false;
  const Control* passwordDialog = nullptr;
};

// The members are wired as they are declared: values needs engine, tree needs quiet and values,
// events needs engine, tree and needs. Neither page values nor special actions are set here, so a
// test that needs them has to add them.
class WidgetEventsTest : public ::testing::Test {
 protected:
  // The fake looks up offset and width by the control's address. Call this on the very object that
  // the item points to, not on a copy.
  void Place(const Control& control, uint16_t offset, uint16_t width) {
    engine.offsets[&control] = offset;
    engine.widths[&control] = width;
  }
  WidgetEvent Edited(Bytes bytes) { return {WidgetEventCode::ValueChanged, ValueEdited{bytes}}; }

  FakeNodeEngine engine;
  NodeValues values{engine, nullptr};
  QuietTreeNeeds quiet;
  SetupTree tree{SetupTreeNeeds{&quiet, &values, &quiet, &quiet}};
  RecordingEventNeeds needs;
  WidgetEvents events{engine, tree, needs};
};

TEST_F(WidgetEventsTest, ANumericEditIsWrittenWithinItsWidthAndAsksForAResetWhenFlagged) {
  Control control = MakeControl(ControlType::Numeric, NumericOp(2, 0x10, 0, 0xFFFF, 1));
  control.flags.resetRequired = true;
  Place(control, 1, 2);
  // The value takes bytes 1 and 2; 0xAA and 0xBB on both sides show any write outside it.
  engine.variables[kStore] = {0xAA, 0, 0, 0xBB};
  GuiItem item = ValueItem(control);

  // Four bytes arrive for a question of two. 0x34 and 0x12, the number 0x1234, are stored, and the
  // rest is dropped; otherwise 0x99 would replace 0xBB.
  const std::vector<uint8_t> tooLong = {0x34, 0x12, 0x99, 0x99};
  events.OnWidgetEvent(item, Edited(tooLong));
  EXPECT_EQ(engine.variables[kStore], (std::vector<uint8_t>{0xAA, 0x34, 0x12, 0xBB})) << "the next byte is kept";
  // The edit also leaves the control staged with its old value.
  EXPECT_EQ(engine.backedUp, &control);
  EXPECT_TRUE(needs.resetRequired);
  EXPECT_TRUE(Succeeded(events.LastEditStatus()));
}

TEST_F(WidgetEventsTest, TheDriverOfACallbackQuestionHearsOfTheEditAndARefusalIsKept) {
  Control control = MakeControl(ControlType::Checkbox, QuestionOp(hii::IfrOp::CheckBox, 0, 0, {}));
  control.flags.callback = true;
  Place(control, 0, 1);
  engine.variables[kStore] = {0};
  GuiItem item = ValueItem(control);
  const std::vector<uint8_t> on = {1};

  // The driver is asked about the edit once, and its refusal becomes the status of the edit rather
  // than being lost.
  engine.updateStatus = EFI_ACCESS_DENIED;
  events.OnWidgetEvent(item, Edited(on));
  ASSERT_EQ(engine.updated.size(), 1u);
  EXPECT_EQ(events.LastEditStatus(), EFI_ACCESS_DENIED);
  EXPECT_FALSE(needs.resetRequired) << "no reset flag on the control";
}

TEST_F(WidgetEventsTest, AChosenOptionIsWrittenWithTheQuestionsWholeWidth) {
  Control control = MakeControl(ControlType::PopupSel, QuestionOp(hii::IfrOp::OneOf, 0, 2, {}));
  // The width of 4 matters: the second option, 0x20000, has nothing in its low 16 bits, so a write
  // of two bytes would store zero.
  Place(control, 0, 4);
  engine.variables[kStore] = Le(0, 4);
  GuiItem item = ValueItem(control);
  // The event carries a position, not a value. Position 1 leads to 0x20000, stored as the bytes 00
  // 00 02 00.
  item.optionList = OptionList{.tokens = {1, 2}, .values = {0x10, 0x20000}};

  events.OnWidgetEvent(item, {WidgetEventCode::ValueChanged, OptionChosen{1}});
  EXPECT_EQ(engine.variables[kStore], Le(0x20000, 4));

  // There are two options, so 2 is the first position past the end. The edit fails before anything
  // is written.
  events.OnWidgetEvent(item, {WidgetEventCode::ValueChanged, OptionChosen{2}});
  EXPECT_EQ(events.LastEditStatus(), EFI_INVALID_PARAMETER) << "an index past the options";
  EXPECT_EQ(engine.variables[kStore], Le(0x20000, 4));
}

TEST_F(WidgetEventsTest, ADateEditSetsOnlyTheDateAndAClockThatRefusesIsReported) {
  // No offset or width is set for this control: a date goes to the clock, not to a variable.
  const Control date = MakeControl(ControlType::Date, QuestionOp(hii::IfrOp::Date, 0, 0x10, {}));
  GuiItem item = ValueItem(date);
  // The time fields hold 22:11:01 on purpose. A write of the whole record would move the clock's
  // hour from 6 to 22.
  const Time edited{.year = 2030, .month = 2, .day = 3, .hour = 22, .minute = 11, .second = 1};

  events.OnWidgetEvent(item, {WidgetEventCode::ValueChanged, edited});
  EXPECT_EQ(engine.clock.year, 2030);
  EXPECT_EQ(engine.clock.day, 3);
  EXPECT_EQ(engine.clock.hour, 6) << "the time of day stays";

  // The clock's refusal reaches the caller as the status, and the clock still holds the date of
  // the first edit.
  engine.setTimeStatus = EFI_DEVICE_ERROR;
  events.OnWidgetEvent(item, {WidgetEventCode::ValueChanged, Time{.year = 2031, .month = 1, .day = 1}});
  EXPECT_EQ(events.LastEditStatus(), EFI_DEVICE_ERROR);
  EXPECT_EQ(engine.clock.year, 2030);
}

TEST_F(WidgetEventsTest, APasswordTakesOnlyPrintableCharactersAndAModalDialogLetsOnlyF12Through) {
  const Control password = MakeControl(ControlType::Password, QuestionOp(hii::IfrOp::Password, 0, 0, {}));
  GuiItem passwordItem = ValueItem(password);
  OwnItemData own;
  // The data pointer of an item has no type of its own: the kind says whether a Control or an
  // OwnItemData is behind it. Reading this one as a control would misread memory.
  GuiItem ownItem{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x10013}, .data = &own};

  needs.modal = true;  // the password dialog
  events.OnWidgetEvent(passwordItem, {WidgetEventCode::Key, KeyTyped{u'a'}});
  // A tab isn't printable and is dropped, while the tilde, the last printable ASCII character, is
  // accepted.
  events.OnWidgetEvent(passwordItem, {WidgetEventCode::Key, KeyTyped{u'\t'}});
  events.OnWidgetEvent(passwordItem, {WidgetEventCode::Key, KeyTyped{u'~'}});
  // Erasing has its own event code, so the backspace passes although it isn't printable.
  events.OnWidgetEvent(passwordItem, {WidgetEventCode::EraseKey, KeyTyped{u'\b'}});
  EXPECT_EQ(needs.password, u"a~\b") << "the erase reaches the dialog too";
  // With a password item in focus, typed characters aren't tried as hot keys.
  EXPECT_EQ(needs.hotKeys, 0);

  events.OnWidgetEvent(ownItem, {WidgetEventCode::Key, KeyTyped{0, ScanCode::F10}});
  EXPECT_EQ(needs.hotKeys, 0) << "F10 does not act inside a modal dialog";
  events.OnWidgetEvent(ownItem, {WidgetEventCode::Key, KeyTyped{0, ScanCode::F12}});
  EXPECT_EQ(needs.hotKeys, 1) << "the screenshot works inside modal dialogs";
  EXPECT_TRUE(needs.password.size() == 3) << "an own item's data is never read as a control";

  needs.modal = false;
  events.OnWidgetEvent(ownItem, {WidgetEventCode::Key, KeyTyped{0, ScanCode::F10}});
  // The count is now 2: F12 from inside the dialog and F10 after it closed.
  EXPECT_EQ(needs.hotKeys, 2);
}

TEST_F(WidgetEventsTest, AnOwnItemThatTakesKeysHearsThemInPlaceOfTheHotKeysButF12) {
  static int heard = 0;
  // The counter is static because the lambda captures nothing.
  OwnItemData own{.onEvent = [](GuiItem&, uint64_t) { ++heard; }};
  GuiItem item{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x1001C}, .data = &own};
  events.OnWidgetEvent(item, {WidgetEventCode::Key, KeyTyped{0, ScanCode::F10}});
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(needs.hotKeys, 0);
  // F12 goes both ways: the item hears it, and it is dispatched as a hot key. F10 above reached
  // the item alone.
  events.OnWidgetEvent(item, {WidgetEventCode::Key, KeyTyped{0, ScanCode::F12}});
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(needs.hotKeys, 1) << "the screenshot is taken over such an item too";
}

TEST_F(WidgetEventsTest, TheLanguageQuestionShowsEveryPageAgainOnlyWhenTheLanguageChanged) {
  Control control =
      MakeControl(ControlType::PopupSel, QuestionOp(hii::IfrOp::OneOf, 0, 0, {}), engine_variable::kLanguage);
  Place(control, 0, 1);
  engine.setup.variables.resize(2);
  engine.variables[engine_variable::kLanguage] = {0};
  GuiItem item = ValueItem(control);
  // The values differ from the positions on purpose: choosing position 2 must store 2, not the
  // value 9 that an ordinary one-of would store.
  item.optionList = OptionList{.tokens = {1, 2, 3}, .values = {7, 8, 9}};

  events.OnWidgetEvent(item, {WidgetEventCode::ValueChanged, OptionChosen{2}});
  EXPECT_EQ(engine.variables[engine_variable::kLanguage], std::vector<uint8_t>{2}) << "the position, written raw";
  // The language is adopted after each such edit; whether it really changed decides only whether
  // the pages are shown again.
  EXPECT_EQ(engine.languageAdoptions, 1);
  EXPECT_FALSE(tree.PagesRefreshDue()) << "the same language as before";

  engine.languageChanges = true;
  events.OnWidgetEvent(item, {WidgetEventCode::ValueChanged, OptionChosen{1}});
  // The refresh arrives through the tree's neighbour, and the count of 1 covers both edits, so the
  // first one caused none.
  EXPECT_EQ(quiet.pageRefreshes, 1);
}

TEST_F(WidgetEventsTest, ADeletingOneOfDeletesTheChosenOptionButOptionZeroDeletesNothing) {
  // Boot and driver options go through the same steps; the store of the question tells which list
  // the deletion is for.
  for (const VariableIndex list : {kBootOptionDeleteList, kDriverOptionDeleteList}) {
    Control control = MakeControl(ControlType::PopupSel, QuestionOp(hii::IfrOp::OneOf, 0, 1, {}), list);
    Place(control, 0, 2);
    engine.variables[list] = Le(0, 2);
    // The fake engine lives through both rounds, so the first round's deletions have to be
    // cleared.
    engine.deleted.clear();
    GuiItem item = ValueItem(control);
    // The second option has position 1 but value 4, and the deletion below names 4: it goes by the
    // value.
    item.optionList = OptionList{.tokens = {1, 2}, .values = {0, 0x0004}};

    events.OnWidgetEvent(item, {WidgetEventCode::ValueChanged, OptionChosen{0}});
    EXPECT_TRUE(engine.deleted.empty());
    events.OnWidgetEvent(item, {WidgetEventCode::ValueChanged, OptionChosen{1}});
    EXPECT_EQ(engine.deleted, (std::vector<std::pair<VariableIndex, uint16_t>>{{list, 4}}));
  }
}

TEST_F(WidgetEventsTest, AFocusEventNamesTheCurrentFocusItem) {
  OwnItemData own;
  GuiItem item{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x10013}, .data = &own};
  events.OnWidgetEvent(item, {WidgetEventCode::FocusItem, {}});
  // The tree keeps the address of the item, not a copy, so the item has to outlive its time in
  // focus.
  EXPECT_EQ(tree.CurrentFocusItem(), &item);
}

// Items made here share one OwnItemData, whose callbacks write to one list. Each callback adds its
// own base to the value it gets, so a single number tells both which callback ran and with what:
// 107 is onValue with 7, 207 is onEvent with 7, and 1 is the plain handler.
class OwnItemEventsTest : public WidgetEventsTest {
 protected:
  // Without page values the edits of text, number, token and order fields would have no place to
  // be stored.
  OwnItemEventsTest() { events.SetPageValues(&pages); }
  // The item points to the shared own member, so a change made through one item is seen through
  // the others.
  GuiItem Own(uint32_t subKind) { return {.kind = GuiItemKind::Own, .subKind = ItemSubKind{subKind}, .data = &own}; }
  void Edit(GuiItem& item, std::vector<uint8_t> bytes) {
    events.OnWidgetEvent(item, {WidgetEventCode::ValueChanged, ValueEdited{bytes}});
  }

  // The callbacks capture nothing and can reach only static storage. The list therefore outlives a
  // test, and SetUp empties it.
  static inline std::vector<uint64_t> calls;
  OwnItemData own{.handler = [](GuiItem&, uint64_t) { calls.push_back(1); },
                  .onValue = [](GuiItem&, uint64_t value) { calls.push_back(100 + value); },
                  .onEvent = [](GuiItem&, uint64_t value) { calls.push_back(200 + value); }};
  PageOwnValues pages;
  void SetUp() override { calls.clear(); }
};

TEST_F(OwnItemEventsTest, EditsOfTextAndNumberFieldsAreStoredWithinTheirLimits) {
  // The limit counts characters, not bytes: three of the six are kept.
  pages.texts[0].limit = 3;
  GuiItem text = Own(0x1001F);
  Edit(text, TextBytes(u"abcdef"));
  EXPECT_EQ(pages.texts[0].text, u"abc");
  // Text arrives as little-endian 16-bit characters: x, a terminator, then y. What follows the
  // terminator must not be stored.
  Edit(text, {'x', 0, 0, 0, 'y', 0});
  EXPECT_EQ(pages.texts[0].text, u"x") << "the edit ends at its terminator";

  // Neighbouring sub-kinds have different upper limits. 300 is held at 223 and at 255; cutting it
  // to its low byte would give 44 instead.
  GuiItem narrow = Own(0x10047);
  GuiItem wide = Own(0x10048);
  Edit(narrow, Le(300, 2));
  Edit(wide, Le(300, 2));
  // A slot's index is its sub-kind less 0x1003B, so these two are slots 12 and 13.
  EXPECT_EQ(pages.slots[0x10047 - 0x1003B], 223);
  EXPECT_EQ(pages.slots[0x10048 - 0x1003B], 255);

  GuiItem hour = Own(0x10023);
  pages.dateTime = Time{.year = 2024, .month = 1, .day = 1, .hour = 5};
  Edit(hour, Le(24, 2));
  EXPECT_EQ(pages.dateTime.hour, 0) << "hour 24 wraps";
  // The three entries are the two text edits and the hour, each heard by onEvent with the value 0.
  EXPECT_EQ(calls, (std::vector<uint64_t>{200, 200, 200})) << "text and date fields tell their page, slots do not";
}

TEST_F(OwnItemEventsTest, TheTokenAndOrderListsTakeTheSizeOfEachValue) {
  GuiItem tokens = Own(0x10031);
  GuiItem order = Own(0x10053);
  // Two bytes make one token, 0x0201. The next edit brings six bytes and so three tokens, which
  // replace the first instead of being cut to its length.
  Edit(tokens, Le(0x0201, 2));
  Edit(tokens, Concat({Le(1, 2), Le(2, 2), Le(3, 2)}));
  EXPECT_EQ(pages.tokens, (std::vector<uint16_t>{1, 2, 3})) << "a longer list than the first is kept whole";
  Edit(order, {1, 0});
  Edit(order, {4, 0, 3, 0});
  // Both lists get the same kind of bytes, but tokens are kept as 16-bit numbers and the order as
  // raw bytes.
  EXPECT_EQ(pages.order, (std::vector<uint8_t>{4, 0, 3, 0}));
  EXPECT_EQ(calls.size(), 4u) << "the handler after every store";

  // A strip reports the order that its items were dragged into.
  events.OnWidgetEvent(order, {WidgetEventCode::ValueChanged, ItemOrder{{2, 0x104, 1}}});
  // Each dragged id becomes two bytes, low byte first: 2 gives 2, 0 and 0x104 gives 4, 1.
  EXPECT_EQ(pages.order, (std::vector<uint8_t>{2, 0, 4, 1, 1, 0}));
  events.OnWidgetEvent(tokens, {WidgetEventCode::ValueChanged, ItemOrder{{9, 8}}});
  EXPECT_EQ(pages.tokens, (std::vector<uint16_t>{9, 8}));
  EXPECT_EQ(calls.size(), 6u);
}

TEST_F(OwnItemEventsTest, EachOwnItemHearsTheCallbackOfItsKind) {
  struct Case {
    uint32_t subKind;
    WidgetEventCode code;
    uint64_t heard;  // what the callback recorded
  };
  // Read the last column by the bases of the fixture's callbacks: 1 is the handler, 107 onValue,
  // 200 and 207 onEvent. A new sub-kind with a callback of its own belongs in this table.
  const Case cases[] = {
      {0x10003, WidgetEventCode::ValueChanged, 200},
      {0x10054, WidgetEventCode::ValueChanged, 200},
      {0x41001, WidgetEventCode::ValueChanged, 107},
      {0x10027, WidgetEventCode::ValueChanged, 207},
      {0x41003, WidgetEventCode::ValueChanged, 1},
      {0x10099, WidgetEventCode::ValueChanged, 1},
      {0x10027, WidgetEventCode::ItemNoticeSecond, 207},
      {0x10028, WidgetEventCode::ItemNoticeThird, 207},
      {0x41004, WidgetEventCode::ItemNoticeFourth, 1},
      {0x41001, WidgetEventCode::RowNotice, 107},
      {0x10021, WidgetEventCode::FieldNotice, 200 + kOwnFieldEditBegins},
  };
  for (const Case& test : cases) {
    calls.clear();
    GuiItem item = Own(test.subKind);
    // The same choice of 7 goes with every code. Where 200 is expected, the callback is told 0, so
    // the choice isn't passed on.
    events.OnWidgetEvent(item, {test.code, OptionChosen{7}});
    EXPECT_EQ(calls, std::vector<uint64_t>{test.heard})
        << std::hex << test.subKind << " code " << static_cast<uint32_t>(test.code);
  }
  calls.clear();
  GuiItem stepper = Own(0x10028);
  // The same sub-kind does take the third notice in the table above; notices are matched to the
  // item by their code.
  events.OnWidgetEvent(stepper, {WidgetEventCode::ItemNoticeFirst, OptionChosen{7}});
  EXPECT_TRUE(calls.empty()) << "a notice that the item does not take";
  // With nothing in the event, the press runs the plain handler rather than onEvent.
  events.OnWidgetEvent(stepper, {WidgetEventCode::ValueChanged, std::monostate{}});
  EXPECT_EQ(calls, std::vector<uint64_t>{1}) << "an action button's press goes to its handler";

  // The upper word holds 0xAB, so a write over the whole value would be seen. The edit puts 0x05
  // into the low word and leaves the rest.
  own.value = 0xAB0000;
  GuiItem byte = Own(0x41003);
  Edit(byte, {0x05});
  EXPECT_EQ(own.value, 0xAB0005u) << "only the first word takes the byte";
}

TEST_F(OwnItemEventsTest, AChoiceTakesTheSelectionAndTellsItsPage) {
  static int selected = 0;
  // This sub-kind keeps an OwnChoiceData behind its data pointer, not the OwnItemData of the
  // fixture, so it has a selection and a callback of its own.
  OwnChoiceData choice{.onSelect = [](GuiItem&, uint64_t) { ++selected; }};
  GuiItem item{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x41002}, .data = &choice};
  events.OnWidgetEvent(item, {WidgetEventCode::ValueChanged, OptionChosen{3}});
  EXPECT_EQ(choice.selection, 3);
  EXPECT_EQ(selected, 1);
}

TEST_F(WidgetEventsTest, ASubmenuOpensItsPageUnlessItsSpecialActionTookIt) {
  Control submenu = MakeControl(ControlType::Submenu, QuestionOp(hii::IfrOp::Ref, 0, 0, {}));
  // Page 4 is where the submenu stands and 9 is where it leads; the opened pages below tell the
  // two apart.
  submenu.page = 4;
  submenu.destinationPage = 9;
  GuiItem item = ValueItem(submenu);
  // An activation arrives as an edit without bytes. The special action declines the first one, so
  // page 9 opens; it takes the second, and no page opens.
  events.OnWidgetEvent(item, Edited({}));
  needs.specialTakes = true;
  events.OnWidgetEvent(item, Edited({}));
  EXPECT_EQ(needs.opened, std::vector<PageIndex>{9});

  // A driver that hears of the submenu first may refuse it: its page stays.
  submenu.flags.callback = true;
  // specialTakes is still true, yet pages open from here on: with the callback flag the driver's
  // answer decides. EFI_UNSUPPORTED counts as no objection and leads to page 9, while
  // EFI_ACCESS_DENIED opens page 4, the submenu's own, again.
  engine.updateStatus = EFI_UNSUPPORTED;
  events.OnWidgetEvent(item, Edited({}));
  engine.updateStatus = EFI_ACCESS_DENIED;
  events.OnWidgetEvent(item, Edited({}));
  EXPECT_EQ(needs.opened, (std::vector<PageIndex>{9, 9, 4}));
  EXPECT_EQ(needs.popupRebuilds, 2);
}

TEST_F(WidgetEventsTest, APasswordOpensItsDialogAndAnActionGoesToItsDriver) {
  const Control password = MakeControl(ControlType::Password, QuestionOp(hii::IfrOp::Password, 0, 0, {}));
  Control action = MakeControl(ControlType::Action, QuestionOp(hii::IfrOp::Action, 0, 0, {}));
  action.flags.callback = true;
  // The activations below take different ways: the password only opens its dialog, while the
  // action is first routed and then reported to its driver.
  GuiItem passwordItem = ValueItem(password);
  GuiItem actionItem = ValueItem(action);
  events.OnWidgetEvent(passwordItem, Edited({}));
  events.OnWidgetEvent(actionItem, Edited({}));
  EXPECT_EQ(needs.passwordDialog, &password);
  EXPECT_EQ(engine.routed, std::vector<const Control*>{&action});
  EXPECT_EQ(engine.updated, std::vector<const Control*>{&action});
  EXPECT_EQ(engine.variables.size(), 0u) << "neither writes a value";
}

TEST_F(WidgetEventsTest, ActivatingSaveOrBackAsksOrMovesUpAPage) {
  OwnItemData own;
  GuiItem save{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x10050}, .data = &own};
  GuiItem back{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x10014}, .data = &own};
  // Saving only asks at this point: the confirm dialog is given the action to run if the user
  // agrees.
  events.OnWidgetEvent(save, {WidgetEventCode::Activated, {}});

  // Going back from page 5 opens its parent, page 3, which is found through the item of the
  // current tab.
  Page child{.index = 5, .parent = 3};
  SetupTreeNode tab;
  // The tab points to child itself, so changing child.parent further down takes effect without
  // setting the tab again.
  tab.item = std::make_unique<GuiItem>(GuiItem{.subKind = ItemSubKind::Page, .data = &child});
  tree.SetCurrentTab(&tab);
  events.OnWidgetEvent(back, {WidgetEventCode::Activated, {}});
  EXPECT_EQ(needs.opened, std::vector<PageIndex>{3});

  child.parent = 1;  // a page right under the advanced page: going back leaves setup
  events.OnWidgetEvent(back, {WidgetEventCode::Activated, {}});
  EXPECT_EQ(needs.confirmed,
            (std::vector<std::pair<StringId, uint32_t>>{{kSaveAndExitMessage, 15}, {kExitWithoutSavingMessage, 2}}));
}

TEST_F(WidgetEventsTest, EndingADialogQuitsTheModalLoopOnlyWhenOneIsUp) {
  OwnItemData own;
  GuiItem done{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x1001B}, .data = &own};
  // With no modal loop running there is nothing to quit, so the first activation must not ask for
  // it.
  events.OnWidgetEvent(done, {WidgetEventCode::Activated, {}});
  EXPECT_EQ(needs.modalQuits, 0);
  needs.modal = true;
  events.OnWidgetEvent(done, {WidgetEventCode::Activated, {}});
  EXPECT_EQ(needs.modalQuits, 1);
}

TEST_F(WidgetEventsTest, TicksRefreshTheAdvancedPagesReadingsOnlyBetweenOnAndOff) {
  SetupTreeNode adv;
  SetupTreeNode tab;
  needs.advRoot = &adv;
  tree.ShowPage(&adv, nullptr);
  // The refresh depends on the advanced page being the one shown. This stops the test at once if
  // that isn't so, rather than letting the count below fail without a clear reason.
  ASSERT_EQ(tree.LastShown(), &adv);
  tree.SetCurrentTab(&tab);
  OwnItemData own;
  GuiItem back{.kind = GuiItemKind::Own, .subKind = ItemSubKind{0x10014}, .data = &own};

  // Zero is a plain tick; the two constants switch the refreshing on and off. The plain ticks
  // before On and after Off bring nothing. Of the five ticks two refresh: the plain one in between
  // and one of the switching ticks.
  events.OnWidgetEvent(back, {WidgetEventCode::Tick, TickValue{0}});
  events.OnWidgetEvent(back, {WidgetEventCode::Tick, TickValue{kTickRefreshOn}});
  events.OnWidgetEvent(back, {WidgetEventCode::Tick, TickValue{0}});
  events.OnWidgetEvent(back, {WidgetEventCode::Tick, TickValue{kTickRefreshOff}});
  events.OnWidgetEvent(back, {WidgetEventCode::Tick, TickValue{0}});
  EXPECT_EQ(needs.timedRefreshes, 2);
}

// Whole records are kept for before and after, so a case also shows that the fields it doesn't
// name stay as they were.
struct FieldCase {
  TimeField field;
  uint16_t value;
  Time before;
  Time after;
};

TEST(DateTimeFields, AnEditKeepsTheRecordAValidDate) {
  // The 31st is chosen because it doesn't exist in every month, so a change of month has to
  // correct the day too.
  const Time base{.year = 2024, .month = 1, .day = 31, .hour = 12, .minute = 30, .second = 30};
  // Each change is made to a fresh copy of base, so the cases don't affect one another.
  auto with = [&](auto change) {
    Time time = base;
    change(time);
    return time;
  };
  // Time and date fields treat excess differently. Hours and minutes wrap to 0 at 24 and 60, while
  // months are held within 1 to 12, years within 1998 to 2097 and days within the month. Month and
  // year edits also pull the day back: 31 January becomes 29 February in 2024, and 29 February
  // becomes the 28th in 2023 but stays in 2028.
  const FieldCase cases[] = {
      {TimeField::Hour, 24, base, with([](Time& t) { t.hour = 0; })},
      {TimeField::Minute, 60, base, with([](Time& t) { t.minute = 0; })},
      {TimeField::Second, 59, base, with([](Time& t) { t.second = 59; })},
      {TimeField::Month, 13, base, with([](Time& t) { t.month = 12; })},
      {TimeField::Month, 0, base, with([](Time& t) { t.month = 1; })},
      {TimeField::Month, 2, base, with([](Time& t) { t.month = 2, t.day = 29; })},
      {TimeField::Year, 1990, base, with([](Time& t) { t.year = 1998; })},
      {TimeField::Year, 2100, base, with([](Time& t) { t.year = 2097; })},
      {TimeField::Day, 0, base, with([](Time& t) { t.day = 1; })},
      {TimeField::Year, 2023, with([](Time& t) { t.month = 2, t.day = 29; }),
       with([](Time& t) { t.year = 2023, t.month = 2, t.day = 28; })},
      {TimeField::Year, 2028, with([](Time& t) { t.month = 2, t.day = 29; }),
       with([](Time& t) { t.year = 2028, t.month = 2, t.day = 29; })},
      {TimeField::Day, 40, base, with([](Time& t) { t.day = 31; })},
  };
  for (const FieldCase& test : cases) {
    Time time = test.before;
    DateTimeFieldEdit(time, test.field, test.value);
    // The comparison covers all bytes of the record, so a stray change in a field that the message
    // doesn't print fails as well.
    EXPECT_EQ(std::memcmp(&time, &test.after, sizeof(Time)), 0)
        << static_cast<int>(test.field) << " := " << test.value << " gave " << time.year << "-" << int{time.month}
        << "-" << int{time.day} << " " << int{time.hour} << ":" << int{time.minute} << ":" << int{time.second};
  }
}

TEST(DateTimeFields, FebruaryFollowsTheGregorianLeapYears) {
  // 2100 divides by 100 but not by 400, so it is no leap year; 2000 divides by 400 and is one.
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(2023, 2), 28);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  // A month outside the calendar has 0 days, so callers must not use the result as a valid last
  // day without checking the month.
  EXPECT_EQ(DaysInMonth(2024, 13), 0);
}

}  // namespace
