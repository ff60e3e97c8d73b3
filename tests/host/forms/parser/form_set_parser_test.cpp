#include "forms/parser/form_set_parser.h"

#include "forms/parser/ifr_accessors.h"
#include "tests/host/forms/parser/parser_fixture.h"
#include "tests/support/host_consoles.h"

namespace {

using namespace parser_fixture;
using namespace hii;

constexpr Guid kSetGuid = "B2C0FFEE-0000-4000-8000-000000000001"_guid;
constexpr Guid kOtherSetGuid = "B2C0FFEE-0000-4000-8000-000000000002"_guid;
constexpr Guid kBufferGuid = "B2C0FFEE-0000-4000-8000-000000000003"_guid;
constexpr Guid kEventGroup = "B2C0FFEE-0000-4000-8000-000000000004"_guid;
constexpr VarStoreId kBuffer = 1;
constexpr VarStoreId kNames = 2;
constexpr VarStoreId kEfi = 3;
constexpr FormId kMain = 1;
constexpr FormId kSub = 2;

// One form set with every kind of question, conditions, defaults in both stores and all three kinds of store.
std::vector<uint8_t> EveryKindOfQuestion() {
  FormSetBuilder set({.guid = kSetGuid, .title = 2, .help = 3});
  set.VarStore(VarStoreInfo{.id = kBuffer, .guid = kBufferGuid, .name = "Config", .size = 64});
  set.VarStore(NameValueStoreInfo{.id = kNames, .guid = kBufferGuid});
  set.VarStore(EfiVarStoreInfo{.id = kEfi, .guid = kStoreGuid, .name = "Tuning", .size = 8});
  set.Form({.id = kMain, .title = 10}, [&] {
    set.Subtitle({.prompt = 11});
    set.Text({.prompt = 12, .help = 13, .text = 14});
    set.OneOf({.question = 0x100,
               .prompt = 20,
               .help = 21,
               .flags = QuestionFlag::Callback,
               .varStore = kBuffer,
               .offset = 0,
               .size = 2,
               .options = {{.text = 22, .value = 7},
                           {.text = 23, .value = 9, .standardDefault = true},
                           {.text = 24, .value = 3, .manufacturingDefault = true}}});
    set.CheckBox({.question = 0x101, .prompt = 25, .varStore = kBuffer, .offset = 2, .standardDefault = true});
    set.SuppressIf(EqIdVal(0x101, 0), [&] {
      set.Numeric({.question = 0x102,
                   .prompt = 26,
                   .flags = QuestionFlag::ResetRequired,
                   .varStore = kBuffer,
                   .offset = 4,
                   .size = 4,
                   .maximum = 1000,
                   .defaults = {{.value = 5}, {.store = 1, .value = 6}}},
                  [&] { set.InconsistentIf({.message = 27, .condition = Question(0x102) > Expr::Uint32(900)}); });
    });
    set.String({.question = 0x103, .prompt = 28, .varStore = kBuffer, .offset = 8, .maxSize = 8});
    set.Password({.question = 0x104, .prompt = 29, .varStore = kEfi, .offset = 0, .maxSize = 4});
    set.Date({.question = 0x105, .prompt = 30, .storage = TimeStorage::RealTimeClock});
    set.Time({.question = 0x106, .prompt = 31, .varStore = kBuffer, .offset = 24});
    set.OrderedList({.question = 0x107,
                     .prompt = 32,
                     .varStore = kBuffer,
                     .offset = 28,
                     .maxContainers = 3,
                     .options = {{.text = 33, .value = 1}, {.text = 34, .value = 2}},
                     .defaults = {{.buffer = {2, 1, 0}}}});
    set.Numeric({.question = 0x108, .prompt = 35, .varStore = kNames, .offset = 40, .size = 1, .maximum = 9},
                [&] { set.RefreshId(kEventGroup); });
    set.Action({.question = 0x109, .prompt = 36});
    set.ResetButton({.prompt = 37, .store = 0x109});  // a default store id equal to the ACTION's question id
    set.Ref({.question = 0x10A, .prompt = 38, .form = kSub});
    set.NoSubmitIf({.message = 39, .condition = Question(0x101) == Expr::Uint8(1)});
  });
  set.Form({.id = kSub, .title = 40}, [&] {
    set.CheckBox({.question = 0x110, .prompt = 41, .varStore = kBuffer, .offset = 48}, [&] { set.Locked(); });
  });
  return *set.Finish();
}

TEST_F(ParserTest, EveryKindOfQuestionBecomesAControlWithItsStoreWidthAndDefaults) {
  const std::vector<uint8_t> package = EveryKindOfQuestion();
  const HiiHandle list = Publish(package);
  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);

  const std::vector<const Page*> pages = LivePagesOf(list);
  ASSERT_EQ(pages.size(), 2u);
  const Page& main = *pages[0];
  EXPECT_EQ(main.form, kMain);
  EXPECT_EQ(main.title, 2) << "a top form of an outside form set takes the form set's title";
  EXPECT_TRUE(main.flags.outsideTop);
  EXPECT_TRUE(main.flags.offTopLevel);
  EXPECT_EQ(pages[1]->parent, main.index);

  const std::vector<ControlType> expected = {
      ControlType::Subtitle, ControlType::Text,           ControlType::PopupSel,    ControlType::Checkbox,
      ControlType::Numeric,  ControlType::InconsistentIf, ControlType::String,      ControlType::Password,
      ControlType::Date,     ControlType::Time,           ControlType::OrderedList, ControlType::Numeric,
      ControlType::Action,   ControlType::ResetButton,    ControlType::Submenu,     ControlType::NoSubmitIf};
  ASSERT_EQ(main.controls.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ControlOf(main, i).type, expected[i]) << "control " << i;
    EXPECT_EQ(ControlOf(main, i).page, main.index);
    EXPECT_TRUE(ControlOf(main, i).flags.parsed);
  }

  const Control& text = ControlOf(main, 1);
  EXPECT_EQ(text.question, 0) << "a TEXT's second string is no question id";
  EXPECT_EQ(text.help, 13);

  EXPECT_EQ(ControlOf(main, 13).question, 0) << "a RESET_BUTTON's default store id is no question id";

  const Control& oneOf = ControlOf(main, 2);
  EXPECT_EQ(oneOf.question, 0x100);
  EXPECT_EQ(oneOf.width, 2);
  EXPECT_EQ(oneOf.standardDefault, (std::vector<uint8_t>{9, 0}));
  EXPECT_EQ(oneOf.manufacturingDefault, (std::vector<uint8_t>{3, 0}));
  EXPECT_TRUE(oneOf.flags.callback);
  const VariableRecord& config = data.variables[oneOf.variable];
  EXPECT_EQ(config.name, u"Config");
  EXPECT_EQ(config.size, 64);
  EXPECT_EQ(config.owner, list);

  EXPECT_EQ(ControlOf(main, 3).standardDefault, std::vector<uint8_t>{1});

  const Control& numeric = ControlOf(main, 4);
  EXPECT_EQ(numeric.width, 4);
  EXPECT_EQ(numeric.standardDefault, (std::vector<uint8_t>{5, 0, 0, 0}));
  EXPECT_EQ(numeric.manufacturingDefault, (std::vector<uint8_t>{6, 0, 0, 0})) << "default store 1 is manufacturing";
  EXPECT_EQ(numeric.defaults.size(), 2u);
  EXPECT_TRUE(numeric.flags.resetRequired);
  ASSERT_TRUE(numeric.condition);
  EXPECT_EQ(numeric.condition.opcode(), Raw(IfrOp::SuppressIf));
  const Control& check = ControlOf(main, 5);
  EXPECT_FALSE(check.op) << "a check has no question op";
  EXPECT_EQ(check.condition.opcode(), Raw(IfrOp::InconsistentIf));
  EXPECT_FALSE(ControlOf(main, 6).condition) << "the condition closed with its scope";

  EXPECT_EQ(ControlOf(main, 6).width, 16);
  const Control& password = ControlOf(main, 7);
  EXPECT_EQ(password.width, 8);
  EXPECT_TRUE(data.variables[password.variable].flags.efiVarStore);
  EXPECT_EQ(data.variables[password.variable].name, u"Tuning");
  EXPECT_EQ(ControlOf(main, 8).width, 4);
  EXPECT_EQ(ControlOf(main, 8).flags.refreshInterval, 5) << "a date kept in the clock refreshes every second";
  EXPECT_EQ(ControlOf(main, 9).width, 3);
  EXPECT_EQ(ControlOf(main, 10).width, 3) << "a buffer default gives an ordered list its width";
  EXPECT_EQ(ControlOf(main, 10).standardDefault, (std::vector<uint8_t>{2, 1, 0}));

  const Control& named = ControlOf(main, 11);
  EXPECT_TRUE(named.flags.refreshGroup);
  EXPECT_EQ(named.refreshEventGroup, kEventGroup);
  EXPECT_TRUE(data.variables[named.variable].flags.nameValue);
  EXPECT_EQ(data.variables[named.variable].nameValueName, 40);
  EXPECT_EQ(IfrGetVarOffset(named.op.bytes, data, list), 0) << "a value name is no byte offset";
  EXPECT_EQ(IfrGetVarOffset(oneOf.op.bytes, data, list), 0);
  EXPECT_EQ(IfrGetVarOffset(ControlOf(main, 3).op.bytes, data, list), 2);

  const Control& ref = ControlOf(main, 14);
  EXPECT_EQ(ref.destinationPage, pages[1]->index);
  EXPECT_TRUE(ControlOf(*pages[1], 0).flags.readOnly) << "LOCKED in the question's scope";

  // The root page leads to the form set, and the count of form sets parsed from IFR is published.
  const Page& root = data.pages[kRootPage];
  ASSERT_EQ(root.controls.size(), 2u);
  EXPECT_EQ(root.controls[0], 0u);
  EXPECT_EQ(data.controls[root.controls[1]].destinationPage, main.index);
  EXPECT_EQ(parser.dynamicPageCount(), 1u);
  EXPECT_EQ(StoredDynamicPageCount(), 1u);
  EXPECT_EQ(cache.size, data.variables.size());
}

TEST_F(ParserTest, SignalledRefreshGroupRefreshesItsQuestion) {
  Publish(EveryKindOfQuestion());
  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
  Result<Event> signal = Event::InGroup(kEventGroup, Tpl::Callback, [] {});
  ASSERT_TRUE(signal);
  signal->Signal();
  ASSERT_EQ(refresh.refreshed.size(), 1u);
  EXPECT_EQ(data.controls[refresh.refreshed[0]].question, 0x108);
}

TEST_F(ParserTest, OnlySetupFormSetsAreParsedAndADamagedPackageIsSkipped) {
  FormSetBuilder other({.guid = kOtherSetGuid, .title = 2, .classGuids = {kBufferGuid}});
  other.Form({.id = kMain, .title = 3}, [&] { other.Text({.prompt = 4}); });
  Publish(Built(other));

  std::vector<uint8_t> damaged = EveryKindOfQuestion();
  damaged[damaged.size() / 2 + 1] = 0x81;  // a length that breaks the tiling of the ops
  const HiiHandle bad = Publish(damaged, Guid{0xC4000001});

  FormSetBuilder good({.guid = kSetGuid, .title = 2});
  good.Form({.id = kMain, .title = 3}, [&] { good.Text({.prompt = 4}); });
  const HiiHandle fine = Publish(Built(good), Guid{0xC4000002});

  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
  EXPECT_TRUE(LivePagesOf(bad).empty());
  EXPECT_EQ(LivePagesOf(fine).size(), 1u);
  EXPECT_EQ(data.pages.size(), 2u) << "root and the good form set's page";
  EXPECT_EQ(StoredDynamicPageCount(), 1u);
}

TEST_F(ParserTest, NameValueStoreLeavesABufferStoreOfTheSameGuidAlone) {
  FormSetBuilder set({.guid = kSetGuid, .title = 2});
  set.VarStore(VarStoreInfo{.id = kBuffer, .guid = kBufferGuid, .name = "Config", .size = 16});
  set.VarStore(NameValueStoreInfo{.id = kNames, .guid = kBufferGuid});
  set.Form({.id = kMain, .title = 3}, [&] {
    set.CheckBox({.question = 1, .prompt = 4, .varStore = kBuffer, .offset = 3});
    set.Numeric({.question = 2, .prompt = 5, .varStore = kNames, .offset = 50, .size = 2, .maximum = 9});
    set.Numeric({.question = 3, .prompt = 6, .varStore = kNames, .offset = 51, .size = 2, .maximum = 9});
    set.Numeric({.question = 4, .prompt = 7, .varStore = kNames, .offset = 50, .size = 2, .maximum = 9});
  });
  paths.strings = {{50, u"Speed"}, {51, u"AVeryLongValueNameThatDoesNotFitIntoTheFortyUnitsOfARecord"}};
  const HiiHandle list = Publish(Built(set));
  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
  const Page& page = *LivePagesOf(list)[0];
  const VariableRecord& buffer = data.variables[ControlOf(page, 0).variable];
  EXPECT_EQ(buffer.name, u"Config");
  EXPECT_FALSE(buffer.flags.nameValue);
  EXPECT_EQ(buffer.size, 16);

  const VariableIndex first = ControlOf(page, 1).variable;
  const VariableIndex second = ControlOf(page, 2).variable;
  EXPECT_NE(first, second) << "each value name has its own record";
  EXPECT_EQ(ControlOf(page, 3).variable, first) << "the same name shares its record";
  EXPECT_EQ(data.variables[second].nameValueName, 51);
  EXPECT_EQ(data.variables[second].size, 2);
  EXPECT_EQ(data.variables[first].name, u"Speed") << "the driver knows a value by its name's text";
  EXPECT_EQ(data.variables[second].name, String(u"AVeryLongValueNameThatDoesNotFitIntoTheFortyUnitsOfARecord", 39));
}

TEST_F(ParserTest, LockedOutsideAQuestionLocksTheNextControlOnly) {
  FormSetBuilder set({.guid = kSetGuid, .title = 2});
  set.VarStore(VarStoreInfo{.id = kBuffer, .guid = kBufferGuid, .name = "Config", .size = 16});
  set.Form({.id = kMain, .title = 3}, [&] {
    set.Subtitle({.prompt = 4}, [&] {
      set.Locked();
      set.CheckBox({.question = 1, .prompt = 5, .varStore = kBuffer, .offset = 0});
      set.CheckBox({.question = 2, .prompt = 6, .varStore = kBuffer, .offset = 1});
    });
  });
  const HiiHandle list = Publish(Built(set));
  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
  const Page& page = *LivePagesOf(list)[0];
  ASSERT_EQ(page.controls.size(), 4u);
  EXPECT_EQ(ControlOf(page, 1).type, ControlType::None);
  EXPECT_TRUE(ControlOf(page, 1).flags.readOnly);
  EXPECT_TRUE(ControlOf(page, 2).flags.readOnly);
  EXPECT_FALSE(ControlOf(page, 3).flags.readOnly);
}

TEST_F(ParserTest, EfiStoreNamingAFixedEngineVariableTakesItsRecordOver) {
  FormSetBuilder set({.guid = kSetGuid, .title = 2});
  set.VarStore(EfiVarStoreInfo{.id = kEfi, .guid = kStoreGuid, .name = "AMITSESetup", .size = 80});
  set.Form({.id = kMain, .title = 3},
           [&] { set.Password({.question = 1, .prompt = 4, .varStore = kEfi, .offset = 0, .maxSize = 20}); });
  const HiiHandle list = Publish(Built(set));
  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
  EXPECT_EQ(ControlOf(*LivePagesOf(list)[0], 0).variable, engine_variable::kPasswords);
  EXPECT_EQ(data.variables[engine_variable::kPasswords].owner, list);
}

TEST_F(ParserTest, QuestionsWithoutAStoreKeepToTheirFormSetsOwnRecord) {
  constexpr uint16_t kNoOffset = 0xFFFF;  // what a question without storage carries as its place
  const auto storeless = [&](const Guid& guid) {
    FormSetBuilder set({.guid = guid, .title = 2});
    set.Form({.id = kMain, .title = 3}, [&] {
      set.Numeric({.question = 1, .prompt = 4, .flags = QuestionFlag::Callback, .offset = kNoOffset, .size = 8});
      set.Action({.question = 2, .prompt = 5});
    });
    return Publish(Built(set), guid);
  };
  const HiiHandle first = storeless(kSetGuid);
  const HiiHandle second = storeless(kOtherSetGuid);
  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);

  const VariableIndex own = ControlOf(*LivePagesOf(first)[0], 0).variable;
  EXPECT_NE(own, 0u) << "engine variable 0 is a real store of its own";
  EXPECT_EQ(ControlOf(*LivePagesOf(first)[0], 1).variable, own);
  const VariableRecord& record = data.variables[own];
  EXPECT_EQ(record.vendor, kSetGuid);
  EXPECT_EQ(record.name, u"Setup");
  EXPECT_TRUE(record.flags.cacheOnly) << "no storage stands behind it";

  const VariableIndex other = ControlOf(*LivePagesOf(second)[0], 0).variable;
  EXPECT_NE(other, own);
  EXPECT_EQ(data.variables[other].vendor, kOtherSetGuid);
}

TEST_F(ParserTest, The300thVariableStoreShowsTheBoxAndIsStillUsed) {
  FormSetBuilder set({.guid = kSetGuid, .title = 2});
  const size_t stores = kMaxSetupVariables - kEngineVariables;  // the form set's own "Setup" makes one more
  for (size_t i = 0; i < stores; ++i) {
    set.VarStore(
        VarStoreInfo{.id = VarStoreId(10 + i), .guid = Guid{0xD0000000u + uint32_t(i)}, .name = "S", .size = 1});
  }
  set.Form({.id = kMain, .title = 3},
           [&] { set.CheckBox({.question = 1, .prompt = 4, .varStore = VarStoreId(10 + stores - 1), .offset = 0}); });
  const HiiHandle list = Publish(Built(set));
  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
  ASSERT_EQ(box.messages.size(), 2u) << "at the 300th and the 301st";
  EXPECT_EQ(box.titles[0], u" Unrecoverable Error");
  EXPECT_EQ(box.messages[0], u"Reached LYN Maximum supported variables");
  EXPECT_EQ(ControlOf(*LivePagesOf(list)[0], 0).variable, kMaxSetupVariables);
}

TEST_F(ParserTest, ALimitMessageGoesToTheConsoleWhenNoBoxCanBeShown) {
  box.status = EFI_NOT_FOUND;
  parser.ParseLimitBox(kTooManyControls);
  EXPECT_TRUE(box.messages.empty());
  EXPECT_EQ(HostConsoles::Of(HostFirmware::Current()).screen().Text(), u"Reached LYN Maximum supported Controls\n");
}

TEST_F(ParserTest, FormsHangUnderTheFormThatLinksToThemAndLoopsFallBackToTheFirstForm) {
  FormSetBuilder set({.guid = kSetGuid, .title = 2});
  set.Form({.id = 1, .title = 3}, [&] { set.Ref({.prompt = 4, .form = 2}); });
  set.Form({.id = 2, .title = 5}, [&] {
    set.Ref({.prompt = 6, .form = 3});
    set.Ref({.prompt = 7, .form = 2});  // itself
  });
  set.Form({.id = 3, .title = 8}, [&] { set.Ref({.prompt = 9, .form = 4}); });
  set.Form({.id = 4, .title = 10}, [&] { set.Ref({.prompt = 11, .form = 5}); });
  set.Form({.id = 5, .title = 12}, [&] { set.Ref({.prompt = 13, .form = 4}); });
  const HiiHandle list = Publish(Built(set));
  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
  const std::vector<const Page*> pages = LivePagesOf(list);
  ASSERT_EQ(pages.size(), 5u);
  const PageIndex first = pages[0]->index;
  EXPECT_EQ(pages[1]->parent, first);
  EXPECT_EQ(pages[2]->parent, pages[1]->index) << "form 3 under form 2, whose link to itself changes nothing";
  EXPECT_EQ(pages[3]->parent, first) << "forms 4 and 5 link to each other and fall back to the first form";
  EXPECT_EQ(pages[4]->parent, first);
}

TEST_F(ParserTest, TheEighthRootEntryComesAfterTwoBlanks) {
  std::vector<HiiHandle> lists;
  for (uint8_t i = 0; i < 8; ++i) {
    FormSetBuilder set({.guid = Guid{0xB3000000u + i, 0, 0x4000, {0x80}}, .title = 2});
    set.Form({.id = kMain, .title = 3}, [&] { set.Text({.prompt = 4}); });
    Publish(Built(set), Guid{0xC3000000u + i});
  }
  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
  const std::vector<ControlIndex>& root = data.pages[kRootPage].controls;
  ASSERT_EQ(root.size(), 8u * 2 + 1);
  EXPECT_EQ(root[14], 0u);
  EXPECT_EQ(root[15], 0u);
  EXPECT_EQ(data.controls[root[16]].type, ControlType::Submenu);
  EXPECT_EQ(StoredDynamicPageCount(), 8u);
}

TEST_F(ParserTest, ShortFormMapFailsItsFormSetAlone) {
  FormSetBuilder set({.guid = kSetGuid, .title = 2});
  set.Form({.id = kMain, .title = 3}, [&] { set.Text({.prompt = 4}); });
  std::vector<uint8_t> package = Built(set);
  // The FORM becomes a FORM_MAP of the FORM's length, which is too short for a method.
  constexpr uint8_t kFormOp[] = {Raw(IfrOp::Form), 6 | kIfrScopeBit};
  const size_t form =
      std::search(package.begin(), package.end(), std::begin(kFormOp), std::end(kFormOp)) - package.begin();
  ASSERT_LT(form, package.size());
  package[form] = Raw(IfrOp::FormMap);
  const HiiHandle list = Publish(package);
  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
  EXPECT_TRUE(LivePagesOf(list).empty());
  EXPECT_EQ(data.pages[kRootPage].controls.size(), 0u) << "its root entry is taken back";
  EXPECT_EQ(StoredDynamicPageCount(), 0u);
}

TEST_F(ParserTest, FreeGoesBackToTheCompiledTables) {
  Publish(EveryKindOfQuestion());
  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS);
  parser.SetupDataFree();
  EXPECT_EQ(data.pages.size(), 1u);
  EXPECT_EQ(data.variables.size(), kEngineVariables);
  EXPECT_FALSE(data.pagesReady);
  EXPECT_EQ(data.PageAt(0).status(), EFI_NOT_READY);
  ASSERT_EQ(parser.HiiParseAllFormSets(), EFI_SUCCESS) << "and parses again";
  EXPECT_EQ(data.pages.size(), 3u);
}

}  // namespace
