// Template controls expanded into a row per instance, each a copy with its own ops and number.

#include "gui/nodes/control_templates.h"

#include <gtest/gtest.h>

#include "forms/config/ifr_fields.h"
#include "gui/nodes/control_nodes.h"
#include "tests/host/gui/nodes/fake_node_engine.h"
#include "tests/host/gui/nodes/nodes_fixture.h"

namespace {

using namespace nodes_test;

constexpr VariableIndex kListVariable = 7;
constexpr size_t kCompareAt = 2;  // the EQ_ID_VAL inside the SUPPRESS_IF
constexpr StringId kPattern = 40;

class FakeTemplates final : public TemplateEngine {
 public:
  std::optional<TemplateCompare> CompareOf(const Control&) override { return compare; }
  const SpecialRecord* Special(size_t) override { return &record; }
  void CallDriverFirst(const Control&, const SpecialRecord&) override { ++driverCalls; }
  void ReloadVariable(VariableIndex variable) override { reloaded.push_back(variable); }
  std::vector<uint8_t> VariableBytes(VariableIndex variable) override { return variables[variable]; }
  bool BootEntryDisabled(size_t) override { return false; }
  StringId NewString(HiiHandle, StringView text) override {
    added.emplace_back(text);
    return static_cast<StringId>(100 + added.size());
  }
  void FillOptions(uint32_t, Control&, uint16_t number) override { filled.push_back(number); }
  std::optional<String> InstancePrompt(uint32_t code, uint16_t number) override {
    if (code != record.actionCode || number >= prompts.size()) return std::nullopt;
    return prompts[number];
  }
  std::optional<uint16_t> FormSetSubclass(HiiHandle) override { return subclass; }
  void PlaceOutsidePage(PageIndex page, PageIndex parent) override {
    if (pages && page < pages->size()) (*pages)[page].parent = parent;
  }
  void ClearChangedMark() override { ++changedCleared; }

  std::optional<TemplateCompare> compare =
      TemplateCompare{.offset = kCompareAt, .code = hii::IfrOp::EqIdVal, .variable = kListVariable, .record = 0};
  SpecialRecord record{.actionCode = template_list::kBootOptions};
  std::map<VariableIndex, std::vector<uint8_t>> variables;
  std::vector<String> added;
  std::vector<uint16_t> filled;
  std::vector<VariableIndex> reloaded;
  std::vector<String> prompts;
  std::optional<uint16_t> subclass;
  std::vector<Page>* pages = nullptr;  // where an outside page is placed
  int driverCalls = 0;
  int changedCleared = 0;
};

const std::vector<uint8_t> kEnd = {Raw(hii::IfrOp::End), 2};

// SUPPRESS_IF { EQ_ID_VAL question 5 == 0xFFFF } `question` END, with bytes after it that are no part of the
// question.
std::vector<uint8_t> TemplatePackage(const std::vector<uint8_t>& question, size_t& questionAt) {
  const std::vector<uint8_t> suppress = {Raw(hii::IfrOp::SuppressIf), 2 | hii::kIfrScopeBit};
  const std::vector<uint8_t> compare = {Raw(hii::IfrOp::EqIdVal), 6, 5, 0, 0xFF, 0xFF};
  questionAt = suppress.size() + compare.size() + kEnd.size();
  return Concat({suppress, compare, kEnd, question, kEnd, {0xEE, 0xEE}});
}

// A ONE_OF with two options, its prompt the pattern of the instances' prompts.
std::vector<uint8_t> OneOfWithOptions() {
  std::vector<uint8_t> oneOf = QuestionOp(hii::IfrOp::OneOf, 0, 1, Concat({Le(0, 2), Le(9, 2), Le(1, 2)}));
  oneOf[1] |= hii::kIfrScopeBit;
  oneOf[ifr_field::kPrompt] = kPattern;
  const std::vector<uint8_t> option = {Raw(hii::IfrOp::OneOfOption), 8, 50, 0, 0, 1, 3, 0};
  return Concat({oneOf, option, option, kEnd});
}

class TemplatesTest : public ::testing::Test {
 protected:
  Control Template(ControlType type = ControlType::PopupSel,
                   const std::vector<uint8_t>& question = OneOfWithOptions()) {
    size_t questionAt = 0;
    auto package = std::make_shared<const std::vector<uint8_t>>(TemplatePackage(question, questionAt));
    Control control;
    control.hii = reinterpret_cast<HiiHandle>(uintptr_t{0x3000});
    control.type = type;
    control.variable = 30;
    control.prompt = kPattern;
    control.condition = IfrPosition::At(package, 0);
    control.op = IfrPosition::At(package, static_cast<uint32_t>(questionAt));
    return control;
  }

  FakeNodeEngine engine;
  FakeTemplates fake;
  ControlTemplates templates{engine, fake};
};

uint16_t U16(Bytes bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }

TEST_F(TemplatesTest, EachInstanceIsARowOfACopyWithItsNumberPromptAndPlace) {
  const Control control = Template();
  ASSERT_TRUE(templates.IsTemplate(control));
  fake.variables[kListVariable] = Le(3, 2);
  engine.strings[kPattern] = u"Boot Option #%d (%s 100%%)";

  SetupTreeNode page;
  SetupTreeNode* at = &page;
  templates.AddControlNodes(at, control, TemplateMode::Append);

  std::vector<const Control*> instances;
  for (SetupTreeNode* row = page.firstChild.get(); row; row = row->nextSibling.get())
    instances.push_back(row->item->EngineControl());
  ASSERT_EQ(instances.size(), 3u);
  for (uint16_t i = 0; i < 3; ++i) {
    const Control& instance = *instances[i];
    EXPECT_NE(instance.op.package, control.op.package) << "each instance owns its ops";
    EXPECT_EQ(U16(instance.condition.bytes, kCompareAt + 4), i);
    EXPECT_EQ(U16(instance.op.bytes, ifr_field::kPrompt), instance.prompt);
    EXPECT_EQ(U16(instance.op.bytes, 10), 2 * i) << "the instance's value lies at twice its number";
    EXPECT_EQ(instance.op.bytes.size(), control.op.bytes.size() - 4) << "up to the end of the question's scope";
  }
  EXPECT_EQ(U16(control.condition.bytes, kCompareAt + 4), 0xFFFF) << "the template itself is untouched";
  EXPECT_EQ(fake.added, (std::vector<String>{u"Boot Option #1 (%s 100%)", u"Boot Option #2 (%s 100%)",
                                             u"Boot Option #3 (%s 100%)"}));
  EXPECT_EQ(fake.filled, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(fake.changedCleared, 1);

  // The rows keep their instances alive, and the row's parts name the same one.
  SetupTreeNode& first = *page.firstChild;
  EXPECT_EQ(first.firstChild->item->EngineControl(), instances[0]);
  EXPECT_EQ(first.firstChild->nextSibling->item->instance.get(), instances[0]);
}

TEST_F(TemplatesTest, RebindingGivesTheExistingRowsTheNewInstances) {
  const Control control = Template();
  fake.variables[kListVariable] = Le(2, 2);
  SetupTreeNode page;
  SetupTreeNode* at = &page;
  templates.AddControlNodes(at, control, TemplateMode::Append);
  const Control* before = page.firstChild->item->EngineControl();

  SetupTreeNode* row = page.firstChild.get();
  templates.AddControlNodes(row, control, TemplateMode::Rebind);
  EXPECT_EQ(row, nullptr) << "past the last row";
  EXPECT_NE(page.firstChild->item->EngineControl(), before);
  EXPECT_EQ(U16(page.firstChild->nextSibling->item->EngineControl()->condition.bytes, kCompareAt + 4), 1);
}

TEST_F(TemplatesTest, TheHandleListIsBelievedOnlyAsFarAsItsEntriesReach) {
  Control control = Template();
  fake.compare->variable = 4;
  fake.record.actionCode = template_list::kHandleList;
  // A count of 1000 over one entry of {handle, prompt 7, help 8}.
  fake.variables[4] = Concat({Le(1000, 2), Le(0, 2), Le(0x4000, 8), Le(7, 2), Le(8, 2)});
  control.type = ControlType::Submenu;
  control.op = IfrPosition::At(control.op.package, control.op.packageOffset);
  SetupTreeNode page;
  SetupTreeNode* at = &page;
  templates.AddControlNodes(at, control, TemplateMode::Append);
  ASSERT_NE(page.firstChild, nullptr);
  EXPECT_EQ(page.firstChild->nextSibling, nullptr);
  const Control& instance = *page.firstChild->item->EngineControl();
  EXPECT_EQ(instance.help, 8);
  EXPECT_EQ(fake.reloaded, (std::vector<VariableIndex>{4}));
}

TEST_F(TemplatesTest, SyncingAPageReplacesATemplatesRowsInPlace) {
  engine.setup.controls = {Template()};
  const Control& control = engine.setup.controls[0];
  const Control plain = MakeControl(ControlType::Checkbox, QuestionOp(hii::IfrOp::CheckBox, 0, 0, {}));
  Page page;
  page.controls = {0};
  fake.variables[kListVariable] = Le(2, 2);

  SetupTreeNode rows;
  GuiAddControlRow(rows, plain);
  SetupTreeNode* at = &rows;
  templates.AddControlNodes(at, control, TemplateMode::Append);
  GuiAddControlRow(rows, plain);

  fake.variables[kListVariable] = Le(3, 2);
  int retired = 0;
  EXPECT_TRUE(templates.SyncPageControls(rows, page, [&](SetupTreeNode&) { ++retired; }));
  EXPECT_EQ(retired, 2);

  std::vector<const Control*> order;
  const SetupTreeNode* previous = nullptr;
  for (SetupTreeNode* row = rows.firstChild.get(); row; row = row->nextSibling.get()) {
    EXPECT_EQ(row->previousSibling, previous);
    EXPECT_EQ(row->parent, &rows);
    previous = row;
    order.push_back(row->item->EngineControl());
  }
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(order.front(), &plain);
  EXPECT_EQ(order.back(), &plain);
  size_t instanceRows = 0;
  for (SetupTreeNode* row = rows.firstChild.get(); row; row = row->nextSibling.get())
    instanceRows += ControlTemplates::IsInstanceRow(*row, control) ? 1 : 0;
  EXPECT_EQ(instanceRows, 3u);
  EXPECT_FALSE(ControlTemplates::IsInstanceRow(*rows.firstChild, control));
  SetupTreeNode* third = rows.firstChild->nextSibling->nextSibling->nextSibling.get();
  EXPECT_EQ(U16(third->item->EngineControl()->condition.bytes, kCompareAt + 4), 2);
}

// A REF to another form: a submenu.
std::vector<uint8_t> SubmenuOp() { return QuestionOp(hii::IfrOp::Ref, 0, 0, Le(0x2001, 2)); }

TEST_F(TemplatesTest, ASubmenuInstanceShowsItsListsTextInItsOwnPackage) {
  const Control control = Template(ControlType::Submenu, SubmenuOp());
  fake.record.actionCode = template_list::kDriverHealthItems;
  fake.variables[kListVariable] = Le(2, 2);
  fake.prompts = {u"Disk driver: Healthy", u"Network driver: Repair required"};
  struct Help final : RowListener {
    void OnRow(GuiItem&, bool) override {}
  } help;
  templates.SetRowListener(&help);
  SetupTreeNode page;
  SetupTreeNode* at = &page;
  templates.AddControlNodes(at, control, TemplateMode::Append);

  EXPECT_EQ(page.firstChild->item->rowListener, &help) << "the help panel hears of the pointer over the row";
  EXPECT_EQ(fake.added, fake.prompts);
  const Control& second = *page.firstChild->nextSibling->item->EngineControl();
  EXPECT_EQ(second.prompt, 102);
  EXPECT_EQ(IfrGetPrompt(second.op.bytes), 102) << "the row reads the prompt from the op";
  EXPECT_EQ(IfrGetPrompt(control.op.bytes), kPrompt);
}

TEST_F(TemplatesTest, AnOutsideFormSetInstanceLeadsToItsPageWithItsTitleAndSubclassHelp) {
  const Control control = Template(ControlType::Submenu, SubmenuOp());
  fake.record.actionCode = template_list::kOutsideFormSets;
  fake.variables[kListVariable] = Le(2, 2);
  fake.subclass = 77;
  engine.strings = {{60, u"Storage"}, {61, u"Network"}, {77, u"Settings of a driver"}};
  engine.setup.pages.resize(6);
  for (PageIndex index = 0; index < 6; ++index) engine.setup.pages[index].index = index;
  for (const auto& [index, title] : {std::pair<PageIndex, StringId>{3, 60}, {5, 61}}) {
    Page& outside = engine.setup.pages[index];
    outside.hii = reinterpret_cast<HiiHandle>(uintptr_t{0x5000});
    outside.flags.outsideTop = true;
    outside.title = title;
    outside.parent = 4;
  }
  SetupTreeNode page;
  SetupTreeNode* at = &page;
  templates.AddControlNodes(at, control, TemplateMode::Append);

  const Control& second = *page.firstChild->nextSibling->item->EngineControl();
  EXPECT_EQ(second.destinationPage, 5);
  EXPECT_EQ(fake.added,
            (std::vector<String>{u"Storage", u"Settings of a driver", u"Network", u"Settings of a driver"}));
  EXPECT_EQ(IfrGetPrompt(second.op.bytes), second.prompt);
  EXPECT_EQ(IfrGetHelp(second.op.bytes), second.help);
  EXPECT_EQ(fake.added[second.help - 101], u"Settings of a driver");
  EXPECT_EQ(templates.DesignatedParentPage(), PageIndex{4});
}

// The parser hangs an outside form set's top page from the root; listed on a page, it goes under that page, so that
// its path begins there and that page's tab is the one marked. A page already placed keeps its parent.
TEST_F(TemplatesTest, AnOutsideTopPageHangingFromTheRootGoesUnderThePageThatListsIt) {
  Control control = Template(ControlType::Submenu, SubmenuOp());
  constexpr PageIndex kListingPage = 2;
  control.page = kListingPage;
  fake.record.actionCode = template_list::kOutsideFormSets;
  fake.variables[kListVariable] = Le(2, 2);
  fake.pages = &engine.setup.pages;
  engine.setup.pages.resize(6);
  for (PageIndex index = 0; index < 6; ++index) engine.setup.pages[index].index = index;
  for (const auto& [index, parent] : {std::pair<PageIndex, PageIndex>{3, kRootPage}, {5, 4}}) {
    Page& outside = engine.setup.pages[index];
    outside.hii = reinterpret_cast<HiiHandle>(uintptr_t{0x5000});
    outside.flags.outsideTop = true;
    outside.parent = parent;
  }
  SetupTreeNode page;
  SetupTreeNode* at = &page;
  templates.AddControlNodes(at, control, TemplateMode::Append);

  EXPECT_EQ(engine.setup.pages[3].parent, kListingPage);
  EXPECT_EQ(engine.setup.pages[5].parent, PageIndex{4});
  EXPECT_EQ(templates.DesignatedParentPage(), PageIndex{4}) << "the last one listed names it";

  engine.setup.pages[5].parent = kRootPage;
  SetupTreeNode again;
  at = &again;
  templates.AddControlNodes(at, control, TemplateMode::Append);
  EXPECT_EQ(engine.setup.pages[5].parent, kListingPage);
  EXPECT_EQ(templates.DesignatedParentPage(), kListingPage);
}

TEST(InstancePrompt, OnlyTheNumberIsSubstituted) {
  EXPECT_EQ(FormatInstancePrompt(u"Drive %d", 12), u"Drive 12");
  EXPECT_EQ(FormatInstancePrompt(u"%s%n%x %d %d", 3), u"%s%n%x 3 %d");
  EXPECT_EQ(FormatInstancePrompt(u"Plain", 3), u"Plain");
  EXPECT_EQ(FormatInstancePrompt(u"Ends in %", 3), u"Ends in %");
}

}  // namespace
