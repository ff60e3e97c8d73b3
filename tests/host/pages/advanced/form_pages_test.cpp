// The Advanced form pages over a parsed form set: the rows that each page gets, showing pages by tab, submenu and
// parent button, the help box, the focus that comes back to the control last hovered, and the default Pinboard.

#include "pages/advanced/form_pages.h"

#include <gtest/gtest.h>

#include <map>

#include "forms/parser/form_set_parser.h"
#include "gui/nodes/control_nodes.h"
#include "gui/nodes/control_templates.h"
#include "gui/nodes/node_values.h"
#include "gui/nodes/page_rebind.h"
#include "hii/form_set_builder.h"
#include "tests/host/forms/parser/parser_fixture.h"
#include "tests/host/gui/nodes/fake_node_engine.h"
#include "tests/host/widgets/dialogs/dialog_fixture.h"

namespace {

using namespace hii;
using parser_fixture::FakeBox;
using parser_fixture::FakeCache;
using parser_fixture::FakePaths;
using parser_fixture::FakeRefresh;
using parser_fixture::FakeView;

// The builder, the package list and the parser's results are tied together by this GUID; the tabs'
// form and its pages belong to it.
constexpr Guid kMainSet = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;
constexpr Guid kBootFlowSet = "80E1202E-2697-4264-9CC9-80762C3E5863"_guid;
constexpr Guid kStore = "C2C0FFEE-0000-4000-8000-000000000001"_guid;
constexpr VarStoreId kSetup = 1;

// Only the tuning form's submenu reference leads here, which makes the tuning page this page's
// parent.
constexpr FormId kSubForm = 10100;
constexpr FormId kAdvancedForm = 10010;

// Questions of the board's forms, by what the tests do with them.
enum Question : QuestionId {
  kTimingBoxes = 0x200,  // a timing with two boxes
  kVoltage = 0x201,      // a voltage: one box
  kManyBoxes = 0x202,    // more boxes than are shown apart: one box
  // Gets no answer from CurrentValueIndicator(), so its row stands for a plain question on a form
  // that can have boxes.
  kNoBoxes = 0x203,
  kTimingString = 0x204,
  kGreyed = 0x300,
  kHidden = 0x301,
  kSubmenu = 0x302,
  // CompareValue() answers kTemplateCompareValue for this question alone, which sends it to
  // AddTemplateRows().
  kTemplate = 0x303,
  kAdvancedCheck = 0x304,
  kPassword = 0x305,
  kDate = 0x306,
  // Has an indicator value but lies on a form without boxes, so the value must have no effect.
  kSubValue = 0x400,
  kSubSecond = 0x401,
};

// Strings that the tests read back.
constexpr StringId kSeparatorTwo = 90;
// HiiString() answers "--" for this id and ":--:" for kSeparatorTwo. Only the latter turns a text
// into a line.
constexpr StringId kHeadingTwo = 91;
constexpr StringId kHelpOfGreyed = 92;
constexpr StringId kSubHelp = 93;

// Prompts of the board's default favourites.
constexpr StringId kFavouriteA = 2026;
constexpr StringId kFavouriteB = 1881;
// The three prompts are spread over two forms, and their numbers fall in page order, so the
// expected order of the defaults cannot come from sorting the prompts upwards.
constexpr StringId kFavouriteC = 537;

// A question of one byte with the values 0 and 1, where 0 is the default. Each call needs an
// offset of its own, or two questions would share a byte of the store.
OneOfQuestion OneOf(QuestionId question, StringId prompt, uint16_t offset, StringId help = 0) {
  return {.question = question,
          .prompt = prompt,
          .help = help,
          .varStore = kSetup,
          .offset = offset,
          .size = 1,
          .options = {{.text = 60, .value = 0, .standardDefault = true}, {.text = 61, .value = 1}}};
}

// The board's main form set in small: the form of the tabs, three tabs, a hidden form and a submenu's form.
std::vector<uint8_t> MainFormSet() {
  FormSetBuilder set({.guid = kMainSet, .title = 2, .help = 3});
  // The 64 bytes hold the fields without overlap: single bytes at 0 to 7, the string's four 16-bit
  // characters at 8 to 15, the password's at 16 to 23, the date from 24, and the submenu's bytes
  // at 40 and 41.
  set.VarStore(VarStoreInfo{.id = kSetup, .guid = kStore, .name = "Setup", .size = 64});
  set.Form({.id = adv_form::kTabRoot, .title = 10}, [&] {
    // The order of these references is the order in which the fixture lays out its tabs.
    set.Ref({.question = 0x100, .prompt = 11, .form = adv_form::kPinboard});
    set.Ref({.question = 0x101, .prompt = 12, .form = adv_form::kTuning});
    set.Ref({.question = 0x102, .prompt = 13, .form = kAdvancedForm});
  });
  set.Form({.id = adv_form::kPinboard, .title = 14}, [&] { set.Text({.prompt = 15}); });
  set.Form({.id = adv_form::kTuning, .title = 16}, [&] {
    set.OneOf(OneOf(kTimingBoxes, kFavouriteA, 0));
    set.OneOf(OneOf(kVoltage, 21, 1));
    set.OneOf(OneOf(kManyBoxes, 22, 2));
    set.OneOf(OneOf(kNoBoxes, kFavouriteB, 3));
    set.String({.question = kTimingString, .prompt = 23, .varStore = kSetup, .offset = 8, .maxSize = 4});
    // This text, the subtitle and the next text are the page's three headings; the test of
    // headings expects them in this order.
    set.Text({.prompt = 24, .text = kSeparatorTwo});
    set.Subtitle({.prompt = 25});
    set.Text({.prompt = 26, .text = kHeadingTwo});
    // The greyed question stands before the submenu, so it comes first when a page looks for its
    // first focusable view.
    set.OneOf(OneOf(kGreyed, 27, 4, kHelpOfGreyed));
    set.OneOf(OneOf(kHidden, 28, 5));
    set.Ref({.question = kSubmenu, .prompt = 29, .help = kSubHelp, .form = kSubForm});
    set.Password({.question = kPassword, .prompt = 30, .varStore = kSetup, .offset = 16, .maxSize = 4});
    set.Date({.question = kDate, .prompt = 31, .varStore = kSetup, .offset = 24});
    set.OneOf(OneOf(kTemplate, 32, 6));
  });
  set.Form({.id = kAdvancedForm, .title = 17},
           [&] { set.CheckBox({.question = kAdvancedCheck, .prompt = kFavouriteC, .varStore = kSetup, .offset = 7}); });
  // No reference leads to this form, and it must not get a page row.
  set.Form({.id = adv_form::kHidden, .title = 18}, [&] { set.Text({.prompt = 33}); });
  set.Form({.id = kSubForm, .title = 19}, [&] {
    set.OneOf(OneOf(kSubValue, 40, 40, kSubHelp));
    set.OneOf(OneOf(kSubSecond, 41, 41));
  });
  return *set.Finish();
}

// The boot flow's own form set, whose form 1 shows only when the boot flow asked for a page.
std::vector<uint8_t> BootFlowFormSet() {
  // Its forms 1 and 2 behave differently: form 2 gets a row at once, form 1 only when
  // bootFlowPage_ is set.
  FormSetBuilder set({.guid = kBootFlowSet, .title = 2, .help = 3});
  set.Form({.id = 1, .title = 50}, [&] { set.Text({.prompt = 51}); });
  set.Form({.id = 2, .title = 52}, [&] { set.Text({.prompt = 53}); });
  return *set.Finish();
}

// Acts both as the dialog fixture and as the needs of AdvFormPages. The fields hold the answers
// that a test chooses, and the vectors record what the pages asked for. The constructor runs the
// real parser over the published form sets, so the rows under test come from parsed controls and
// not from hand-made ones.
class FormPagesTest : public dialog_fixture::DialogTest, public AdvFormPageNeeds {
 protected:
  FormPagesTest() {
    // The parser starts from compiled tables with one empty page, the engine's variables and its
    // form set. They are filled in and marked as compiled before any form set is parsed.
    SetupData::Tables compiled;
    compiled.pages.push_back({});
    compiled.variables.resize(parser_fixture::kEngineVariables);
    compiled.formSets.push_back({parser_fixture::kEngineFormSet});
    data_.pages = compiled.pages;
    data_.variables = compiled.variables;
    data_.formSets = compiled.formSets;
    data_.KeepAsCompiled();
    // Both lists must be in the database before the parse. The handles are kept because PageOf()
    // uses them to tell apart forms of the two sets.
    main_ = Publish(MainFormSet(), kMainSet);
    bootFlow_ = Publish(BootFlowFormSet(), kBootFlowSet);
    EXPECT_EQ(parser_.HiiParseAllFormSets(), EFI_SUCCESS);

    // The frame: its page list, help box and tab row, as the frame's builder lays them out.
    frame_ = std::make_unique<SetupTreeNode>();
    // The frame owns the nodes under it; pageList_, help_ and tabRow_ only point into it and hold
    // as long as it does.
    frame_->widgetType = WidgetTypeId::PageContainer;
    frame_->item = std::make_unique<GuiItem>();
    pageList_ = &TreeAppendChild(*frame_, Plain(WidgetTypeId::PageContainer, adv_style::kPageList));
    help_ = &TreeAppendChild(*frame_, Plain(WidgetTypeId::Text, adv_style::kHelpText));
    tabRow_ = &TreeAppendChild(*frame_, Plain(WidgetTypeId::HorizontalList, adv_style::kTabRow));
    for (const FormId form : {adv_form::kPinboard, adv_form::kTuning, kAdvancedForm}) {
      SetupTreeNode& tab = TreeAppendChild(*tabRow_, Plain(WidgetTypeId::Button, NodeStyleId::None));
      tab.item->formId = form;
      // Needs the parsed pages, so the tabs can only be made after HiiParseAllFormSets().
      tab.item->pageIndex = PageOf(form).index;
    }
    // The page rows are added after this call, so it makes no widgets for them.
    tree_.BuildWidgets(*frame_);
    // The end is exclusive, so the range covers each page in the table, the compiled one included.
    pages_.FavListBuild(0, static_cast<PageIndex>(data_.pages.size()));
  }

  static std::unique_ptr<SetupTreeNode> Plain(WidgetTypeId widget, NodeStyleId style) {
    auto node = std::make_unique<SetupTreeNode>();
    node->widgetType = widget;
    node->style = style;
    node->item = std::make_unique<GuiItem>();
    // Marks the item as the page's own, not bound to a control of the form set.
    node->item->kind = GuiItemKind::Own;
    return node;
  }

  HiiHandle Publish(const std::vector<uint8_t>& package, const Guid& listGuid) {
    // The list holds a single package, the form set's bytes.
    const Bytes packages[] = {package};
    const std::vector<uint8_t> list = *PackageList(listGuid, packages);
    HiiHandle handle = nullptr;
    EXPECT_EQ(db_->NewPackageList(db_, reinterpret_cast<const HiiPackageListHeader*>(list.data()), nullptr, &handle),
              EFI_SUCCESS);
    return handle;
  }

  // Without a list the main form set is searched. An unknown form fails the test but still returns
  // page 0, so the caller has a valid reference to go on with.
  const Page& PageOf(FormId form, HiiHandle list = nullptr) {
    for (const Page& page : data_.pages)
      if (page.form == form && page.hii == (list ? list : main_)) return page;
    ADD_FAILURE() << "no page of form " << form;
    return data_.pages[0];
  }
  // Accepts null, so a row that was not found gives no content and RowOf() then finds nothing.
  SetupTreeNode* Content(SetupTreeNode* row) { return row ? TreeFindByStyle(row, adv_style::kPageContent) : nullptr; }
  // The control row of `question` on the page row.
  SetupTreeNode* RowOf(SetupTreeNode* pageRow, QuestionId question) {
    SetupTreeNode* found = nullptr;
    if (SetupTreeNode* content = Content(pageRow))
      TreeForEach(*content, [&](SetupTreeNode& node) {
        const Control* control = node.item ? node.item->EngineControl() : nullptr;
        // The parts of a row may carry the same control, so only the node marked as a control row
        // counts. TreeForEach() goes on after a match, and the check of found keeps the first one.
        if (!found && node.item->subKind == ItemSubKind::ControlRow && control && control->question == question)
          found = &node;
      });
    return found;
  }
  SetupTreeNode* Tab(FormId form) {
    for (SetupTreeNode* tab = tabRow_->firstChild.get(); tab; tab = tab->nextSibling.get())
      if (tab->item->formId == form) return tab;
    return nullptr;
  }
  // False for a null node and for one that has no view yet, so a missing row counts as not
  // visible.
  bool Visible(SetupTreeNode* node) { return node && node->View() && node->View()->GetVisible(); }
  String HelpShown() {
    auto* widget = static_cast<dialog_fixture::FakeWidget*>(help_->Widget());
    // The fake widget keeps the text as bytes, two for each character. Six bytes holding 'O', 'K'
    // and the terminator give three characters, and dropping the terminator leaves "OK"; an empty
    // value gives an empty text.
    String text(widget->value.size() / sizeof(char16_t), u'\0');
    std::memcpy(text.data(), widget->value.data(), text.size() * sizeof(char16_t));
    if (!text.empty() && text.back() == u'\0') text.pop_back();
    return text;
  }

  // ---- AdvFormPageNeeds.
  SetupTree& Tree() override { return DialogTest::Tree(); }
  StyleScale Scale() override { return DialogTest::Scale(); }
  SetupData& EngineData() override { return data_; }
  // Two questions stand for the greyed and the hidden state; the others are normal. The answer
  // depends on the question alone, so it is the same on each call.
  ControlState EvalCondition(const Control& control) override {
    if (control.question == kGreyed) return ControlState::Greyed;
    if (control.question == kHidden) return ControlState::Hidden;
    return ControlState::Normal;
  }
  uint16_t CompareValue(const Control& control) override {
    return control.question == kTemplate ? kTemplateCompareValue : ControlConditions::kNoCompareValue;
  }
  void AddTemplateRows(SetupTreeNode& content, const Control& control) override {
    // Recorded first, then handed to the standard rows, so the template question still gets its
    // row in the content.
    templateRows_.push_back(control.question);
    GuiAddControlRow(content, control);
  }
  void SyncPageControls(SetupTreeNode&, const ::Page& page) override {
    synced_.push_back(page.form);
    // The rows' values, the board's readings among them, are made for the form on the screen.
    formsOnScreenAtSync_.push_back(tree_.LastFormId());
  }
  std::optional<String> HiiString(HiiHandle, StringId id) override {
    if (id == kSeparatorTwo) return String(u":--:");
    if (id == kHeadingTwo) return String(u"--");
    if (id == kHelpOfGreyed) return String(u"What the greyed one does");
    if (id == kSubHelp) return String(u"Where the submenu leads");
    return std::nullopt;
  }
  void SetCurrentPage(PageIndex page) override { currentPages_.push_back(page); }
  uint32_t BootFlowStartPage() override { return bootFlowPage_; }
  std::optional<uint8_t> SetupVariableByte(size_t offset) override {
    // Only the byte at offset 459 has a value. A read at another offset gets no answer, so
    // slideOff_ reaches the pages through this offset alone.
    return offset == 459 ? std::optional<uint8_t>(slideOff_) : std::nullopt;
  }
  bool PinListStored() override { return pinListStored_; }
  void SetFocus(CView& view) override { focused_ = &view; }
  void SetPointerView(CView& view) override { pointerView_ = &view; }
  void RunUpdateQueue() override {}
  // Counts the slide-ins, since a frame event is what starts one.
  void FireAnimationFrameEvent() override { ++slideIns_; }
  SetupTreeNode* AdvPageRoot() override { return frame_.get(); }
  SetupTreeNode* PageList() override { return pageList_; }
  SetupTreeNode* HelpText() override { return help_; }
  SetupTreeNode* TabRow() override { return tabRow_; }
  bool SlideInSuppressed() override { return slideSuppressed_; }
  std::optional<uint8_t> CurrentValueIndicator(const Control& control) override {
    // On the tuning form 1 gives two boxes, numbered 0 and 1, and 0 gives the single box 0. The
    // values 5 and 255 give one box each, which keeps the value as its number. No value means no
    // box.
    switch (control.question) {
      case kTimingBoxes: return 1;
      case kVoltage: return 255;
      case kManyBoxes: return 5;
      case kTimingString: return 0;
      case kSubValue: return 2;  // a form without boxes
      default: return std::nullopt;
    }
  }
  bool PinChanged() override { return pinChanged_; }
  void PinChangedClear() override { pinChanged_ = false; }
  std::vector<PinRecord>& PinRecords() override { return pins_; }
  bool PinRecoverDefault() override { return recoverDefault_; }
  void FavTabRowsBuild(SetupTreeNode& content) override {
    // One row for each record, carrying the record's form, so a test can read back which pins were
    // built and in what order.
    for (const PinRecord& pin : pins_) {
      SetupTreeNode& row = TreeAppendChild(content, Plain(WidgetTypeId::Group, NodeStyleId::None));
      row.item->formId = pin.form;
    }
  }

  HostHiiDatabase database_;
  // Taken from database_, so it has to be declared after it; the parser below takes it in turn.
  HiiDatabaseProtocol* db_ = database_.protocol();
  SetupData data_;
  FakeCache cache_;
  FakeBox box_;
  FakeView view_;
  FakeRefresh refresh_;
  FakePaths paths_;
  // Holds on to data_ and the fakes, which is why they are declared above it.
  FormSetParser parser_{data_, {*db_, cache_, box_, view_, refresh_, paths_}};
  HiiHandle main_ = nullptr;
  HiiHandle bootFlow_ = nullptr;

  std::unique_ptr<SetupTreeNode> frame_;
  SetupTreeNode* pageList_ = nullptr;
  SetupTreeNode* help_ = nullptr;
  SetupTreeNode* tabRow_ = nullptr;

  uint32_t bootFlowPage_ = 0;
  uint8_t slideOff_ = 0;
  bool slideSuppressed_ = false;
  bool pinListStored_ = false;
  bool pinChanged_ = false;
  bool recoverDefault_ = false;
  std::vector<PinRecord> pins_;
  std::vector<QuestionId> templateRows_;
  std::vector<FormId> synced_;
  std::vector<FormId> formsOnScreenAtSync_;
  std::vector<PageIndex> currentPages_;
  CView* focused_ = nullptr;
  CView* pointerView_ = nullptr;
  int slideIns_ = 0;

  // Declared last: it goes first, before the tree that its rows lie in.
  AdvFormPages pages_{*this};
};

// Gives the rows' forms in the order of the span, so a comparison checks the order as well as the
// set.
std::vector<FormId> RowForms(std::span<SetupTreeNode* const> rows) {
  std::vector<FormId> forms;
  for (const SetupTreeNode* row : rows) forms.push_back(row->item->formId);
  return forms;
}

std::vector<WidgetTypeId> PartWidgets(const SetupTreeNode* row) {
  std::vector<WidgetTypeId> widgets;
  // A null row gives an empty list, so a missing row shows up as a failed comparison and not as a
  // crash.
  for (const SetupTreeNode* part = row ? row->firstChild.get() : nullptr; part; part = part->nextSibling.get())
    widgets.push_back(part->widgetType);
  return widgets;
}

TEST_F(FormPagesTest, EveryShownFormGetsAPageRowButTheTabsFormTheHiddenFormAndTheBootFlowsOwnPage) {
  // The rows stand in page order: the main set's forms first, then form 2 of the boot flow. The
  // empty compiled page gets no row either.
  EXPECT_EQ(RowForms(pages_.PageRows()),
            (std::vector<FormId>{adv_form::kPinboard, adv_form::kTuning, kAdvancedForm, kSubForm, 2}));
  for (SetupTreeNode* row : pages_.PageRows()) {
    EXPECT_EQ(row->parent, pageList_);
    EXPECT_EQ(row->item->subKind, ItemSubKind::PageGroup);
    EXPECT_EQ(row->style, adv_style::kPageRow);
    EXPECT_EQ(PartWidgets(row), (std::vector<WidgetTypeId>{WidgetTypeId::StateImage, WidgetTypeId::VerticalList}));
    // The content carries the same page index as its row, so either node names the page.
    EXPECT_EQ(Content(row)->item->pageIndex, row->item->pageIndex);
  }

  // Once the boot flow asked for a page, the boot flow's form 1 shows too.
  bootFlowPage_ = 1;
  const PageIndex formOne = PageOf(1, bootFlow_).index;
  // Builds the range of this one page, as the constructor's build ran while bootFlowPage_ was
  // still 0.
  pages_.FavListBuild(formOne, static_cast<PageIndex>(formOne + 1));
  EXPECT_NE(pages_.FavRowFindByControl(formOne), nullptr);
}

TEST_F(FormPagesTest, EachControlGetsTheRowOfItsType) {
  struct Case {
    QuestionId question;
    NodeStyleId rowStyle;
    std::vector<WidgetTypeId> parts;
    NodeStyleId promptStyle;
  };
  using W = WidgetTypeId;
  const Case cases[] = {
      {kNoBoxes, NodeStyleId{0x10000}, {W::Text, W::DropDown}, NodeStyleId{0x1000B}},
      {kSubmenu, NodeStyleId{0x10022}, {W::Button, W::StateImage}, NodeStyleId{0x10002}},
      {kPassword, NodeStyleId{0x10000}, {W::Button}, NodeStyleId{0x10002}},
      {kDate, NodeStyleId{0x10021}, {W::Text, W::Date}, NodeStyleId{0x10001}},
  };
  SetupTreeNode* tuning = pages_.FavRowFind(adv_form::kTuning);
  for (const Case& c : cases) {
    // Names the question in a failure, since the loop runs the same checks for each case.
    SCOPED_TRACE(c.question);
    SetupTreeNode* row = RowOf(tuning, c.question);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->style, c.rowStyle);
    EXPECT_TRUE(row->reportEdits);
    EXPECT_EQ(PartWidgets(row), c.parts);
    const SetupTreeNode* prompt = row->firstChild.get();
    EXPECT_EQ(prompt->style, c.promptStyle);
    // A prompt reports edits only where it is itself the button, as for the submenu and the
    // password. Beside a value of its own it is a plain text.
    EXPECT_EQ(prompt->reportEdits, prompt->widgetType == W::Button);
  }
  // A single entry also shows that the other questions did not go through the template path.
  EXPECT_EQ(templateRows_, (std::vector<QuestionId>{kTemplate})) << "a template is left to the standard rows";
}

TEST_F(FormPagesTest, TextsAndSubtitlesHeadARowAndATextReadingTheSeparatorBecomesALine) {
  SetupTreeNode* content = Content(pages_.FavRowFind(adv_form::kTuning));
  // Each heading is kept as its first part's style with the widgets of its parts, which is enough
  // to tell the three kinds apart.
  std::vector<std::pair<NodeStyleId, std::vector<WidgetTypeId>>> headings;
  for (SetupTreeNode* row = content->firstChild.get(); row; row = row->nextSibling.get())
    if (row->style == NodeStyleId{0x10020}) headings.push_back({row->firstChild->style, PartWidgets(row)});
  using W = WidgetTypeId;
  // The text reading ":--:" becomes one line, the subtitle one text, and the text reading "--"
  // keeps two texts side by side.
  EXPECT_EQ(headings, (std::vector<std::pair<NodeStyleId, std::vector<WidgetTypeId>>>{
                          {adv_style::kSeparatorLine, {W::Shape}},
                          {NodeStyleId{0x10005}, {W::Text}},
                          {NodeStyleId{0x10006}, {W::Text, W::Text}},
                      }));
}

TEST_F(FormPagesTest, TheConditionsGreyOrHideEveryPartOfARow) {
  SetupTreeNode* tuning = pages_.FavRowFind(adv_form::kTuning);
  // kNoBoxes stands for the normal state, so a build that greyed or hid each row would fail too.
  for (const auto& [question, state] : {std::pair{kGreyed, ItemState::Disabled}, std::pair{kHidden, ItemState::Hidden},
                                        std::pair{kNoBoxes, ItemState::Normal}}) {
    SetupTreeNode* row = RowOf(tuning, question);
    ASSERT_NE(row, nullptr);
    // Visits the parts as well, since a greyed row with a value still in its normal state could be
    // edited.
    TreeForEach(*row, [&](SetupTreeNode& node) { EXPECT_EQ(node.item->state, state) << question; });
  }
}

TEST_F(FormPagesTest, TheBoardsCurrentValueBoxesStandBetweenPromptAndValueOnTheTimingForms) {
  struct Case {
    QuestionId question;
    NodeStyleId promptStyle;
    std::vector<std::pair<NodeStyleId, uint8_t>> boxes;  // style and box number
  };
  const Case cases[] = {
      {kTimingBoxes, NodeStyleId{0x10019}, {{NodeStyleId{30783}, 0}, {NodeStyleId{30784}, 1}}},
      {kVoltage, NodeStyleId{0x1001C}, {{adv_style::kIndicatorVoltage, 255}}},
      {kManyBoxes, NodeStyleId{0x1001C}, {{adv_style::kIndicatorMany, 5}}},
      {kTimingString, NodeStyleId{0x10013}, {{NodeStyleId{30783}, 0}}},
      {kNoBoxes, NodeStyleId{0x1000B}, {}},
  };
  SetupTreeNode* tuning = pages_.FavRowFind(adv_form::kTuning);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question);
    SetupTreeNode* row = RowOf(tuning, c.question);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->firstChild->style, c.promptStyle);
    std::vector<std::pair<NodeStyleId, uint8_t>> boxes;
    // Starts after the prompt. The parts up to the last are expected to be boxes, and the last one
    // is the value.
    for (SetupTreeNode* part = row->firstChild->nextSibling.get(); part; part = part->nextSibling.get()) {
      if (part->item->subKind != ItemSubKind::BoardInfoText) {
        // A part that is not a box must have nothing after it, which rules out a box placed behind
        // the value.
        EXPECT_EQ(part->nextSibling, nullptr) << "the value comes last";
        continue;
      }
      EXPECT_EQ(part->widgetType, WidgetTypeId::StateImageText);
      // The number in the box's record packs the question, the form and the box's kind. Unpacking
      // it shows which reading the box will ask for, such as 0 and 1 for the two timing boxes.
      const BoardReadingKey key = BoardReadingKey::Of(part->item->OwnData()->value);
      EXPECT_EQ(key.textId, c.question);
      EXPECT_EQ(key.form, adv_form::kTuning);
      // The box points to the same control as its row.
      EXPECT_EQ(part->item->OwnData()->control, row->item->EngineControl());
      boxes.push_back({part->style, key.kind});
    }
    EXPECT_EQ(boxes, c.boxes);
  }
  // kSubValue has the indicator value 2, so the missing boxes here are due to the form and not to
  // a missing value.
  pages_.FavRowShow(PageOf(kSubForm).index);
  EXPECT_EQ(PartWidgets(RowOf(pages_.FavRowFind(kSubForm), kSubValue)),
            (std::vector<WidgetTypeId>{WidgetTypeId::Text, WidgetTypeId::DropDown}))
      << "other forms have no boxes";
}

// After a re-parse the tree binds the page's rows to the new records; a box keeps the record that says what it shows.
TEST_F(FormPagesTest, ABoxKeepsItsRecordWhenThePageIsBoundToANewParse) {
  // The timing question is used because its row has parts of both sorts: a prompt and a value
  // bound to the control, and boxes with a record of their own.
  SetupTreeNode* row = RowOf(pages_.FavRowFind(adv_form::kTuning), kTimingBoxes);
  ASSERT_NE(row, nullptr);
  SetupTreeNode* box = row->firstChild->nextSibling.get();
  ASSERT_EQ(box->item->subKind, ItemSubKind::BoardInfoText);
  // Kept as a pointer, because the last check asks for the very same record and not for an equal
  // one.
  OwnItemData* record = box->item->OwnData();
  pages_.AdvShowTabPage(*Tab(adv_form::kTuning)->item);

  // Offers only the form pages' rows to the rebinding; the other page roots are null, so nothing
  // else takes part.
  struct Pages final : ::TreePageNeeds {
    explicit Pages(AdvFormPages& pages) : pages_(pages) {}
    SetupTreeNode* FrontPageRoot() override { return nullptr; }
    SetupTreeNode* BootOrderPageRoot() override { return nullptr; }
    SetupTreeNode* BbsMenuPageRoot() override { return nullptr; }
    SetupTreeNode* AdvPageRoot() override { return nullptr; }
    std::span<SetupTreeNode* const> AdvPageNodes() override { return pages_.PageRows(); }
    bool AdvPageExcluded(const SetupTreeNode& node) override { return pages_.RowPendingRemoval(node); }
    bool OverlayFreePage(const SetupTreeNode&) override { return false; }
    void GuiPagesRefresh() override {}
    AdvFormPages& pages_;
  } pageNeeds{pages_};
  // Answers with nothing throughout, so no control is treated as a template and the rows are bound
  // in the plain way.
  class NoTemplates final : public TemplateEngine {
    std::optional<TemplateCompare> CompareOf(const Control&) override { return std::nullopt; }
    const SpecialRecord* Special(size_t) override { return nullptr; }
    void CallDriverFirst(const Control&, const SpecialRecord&) override {}
    void ReloadVariable(VariableIndex) override {}
    std::vector<uint8_t> VariableBytes(VariableIndex) override { return {}; }
    bool BootEntryDisabled(size_t) override { return false; }
    StringId NewString(HiiHandle, StringView) override { return 0; }
    void FillOptions(uint32_t, Control&, uint16_t) override {}
    std::optional<String> InstancePrompt(uint32_t, uint16_t) override { return std::nullopt; }
    std::optional<uint16_t> FormSetSubclass(HiiHandle) override { return std::nullopt; }
    void PlaceOutsidePage(PageIndex, PageIndex) override {}
    void ClearChangedMark() override {}
  } noTemplates;
  nodes_test::FakeNodeEngine engine;
  ControlTemplates templates{engine, noTemplates};

  const std::vector<Control> before = data_.controls;
  SetupData& after = data_;  // the same pages, their controls in new records
  after.controls = before;
  TreeRebindPages(after, pageNeeds, tree_, templates);
  const Control* bound = row->item->EngineControl();
  ASSERT_NE(bound, nullptr);
  // The control must lie in the array as it is after the rebinding, from its first record up to
  // but not including its end.
  EXPECT_GE(bound, after.controls.data());
  EXPECT_LT(bound, after.controls.data() + after.controls.size());
  EXPECT_EQ(row->firstChild->item->EngineControl(), bound) << "the prompt";
  // The value is the last part, behind the boxes, so the walk goes to the end of the row.
  SetupTreeNode* value = row->firstChild.get();
  while (value->nextSibling) value = value->nextSibling.get();
  EXPECT_EQ(value->item->EngineControl(), bound) << "the value";
  // The rebinding must pass over the box: its record says what it shows, and a control put in its
  // place would lose that.
  EXPECT_EQ(box->item->OwnData(), record);
}

TEST_F(FormPagesTest, ATabShowsItsPageBuildingItOnceAndHidingTheOthers) {
  // Taken before the first show, to see later that showing pages added no second row.
  const size_t rowsBefore = pages_.PageRows().size();
  GuiItem& tuning = *Tab(adv_form::kTuning)->item;
  pages_.AdvShowTabPage(tuning);
  SetupTreeNode* row = pages_.FavRowFind(adv_form::kTuning);
  EXPECT_EQ(pages_.CurrentPage(), row);
  EXPECT_EQ(tree_.CurrentTab(), row) << "an edit on the page refreshes this page's values";
  EXPECT_EQ(pages_.CurrentForm(), adv_form::kTuning);
  EXPECT_EQ(tree_.LastFormId(), adv_form::kTuning);
  EXPECT_TRUE(row->HasWidget());
  EXPECT_TRUE(Visible(row));
  // A page shown by its tab leaves the tab's item as the focus item, not the page row's.
  EXPECT_EQ(tree_.CurrentFocusItem(), &tuning);
  EXPECT_EQ(pages_.AdvPageFocusItem(), &tuning);
  EXPECT_EQ(currentPages_, (std::vector<PageIndex>{PageOf(adv_form::kTuning).index}));
  EXPECT_EQ(synced_, (std::vector<FormId>{adv_form::kTuning}));
  EXPECT_EQ(formsOnScreenAtSync_, synced_) << "the page is the form on the screen before its rows are brought up";
  EXPECT_EQ(slideIns_, 1) << "another form slides in";

  pages_.AdvShowTabPage(*Tab(kAdvancedForm)->item);
  // The row is hidden but stays in the list, which is what lets it be shown again without a new
  // build.
  EXPECT_FALSE(Visible(row));
  EXPECT_TRUE(Visible(pages_.FavRowFind(kAdvancedForm)));
  EXPECT_EQ(tree_.CurrentTab(), pages_.FavRowFind(kAdvancedForm));
  EXPECT_EQ(pages_.PreviousPage(), row);

  // Showing it again finds the row that is there and brings it up to date.
  TreeWidget* widget = row->Widget();
  pages_.AdvShowTabPage(tuning);
  // The same widget pointer means that the row was not built a second time.
  EXPECT_EQ(row->Widget(), widget);
  EXPECT_EQ(pages_.PageRows().size(), rowsBefore);
  // Three shows, three syncs: a page that is already built is still brought up to date when it
  // comes back.
  EXPECT_EQ(synced_.size(), 3U);
}

TEST_F(FormPagesTest, APageThatHasNoRowYetGetsOneWhenShown) {
  const PageIndex sub = PageOf(kSubForm).index;
  // The row is only marked here and stays in the tree; the lookup has to skip it.
  pages_.MarkRowForRemoval(*pages_.FavRowFindByControl(sub));
  EXPECT_EQ(pages_.FavRowFindByControl(sub), nullptr) << "a row pending removal is not found";
  // With the old row passed over, this call must add a new one for the same page.
  SetupTreeNode* shown = pages_.FavRowShow(sub);
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(pages_.RowPendingRemoval(*shown));
  EXPECT_EQ(pages_.FavRowFindByControl(sub), shown);
  // Shown without a tab, the page has its own row as the focus item.
  EXPECT_EQ(tree_.CurrentFocusItem(), shown->item.get());
}

TEST_F(FormPagesTest, TheSlideInWaitsForTheSetupByteAndForAFrameThatPicksTheTabItself) {
  struct Case {
    uint8_t slideOff;
    bool suppressed;
    int slides;
  };
  // Only a zero byte together with a frame that does not suppress the slide lets a page slide in;
  // either one alone is enough to stop it.
  for (const Case c : {Case{0, false, 1}, Case{1, false, 0}, Case{0, true, 0}}) {
    slideIns_ = 0;
    slideOff_ = c.slideOff;
    slideSuppressed_ = c.suppressed;
    // The advanced form goes first because each round ends on the tuning form. Both calls then
    // show another form than the one on the screen, so a round counts 2 slides or none.
    pages_.AdvShowTabPage(*Tab(kAdvancedForm)->item);
    pages_.AdvShowTabPage(*Tab(adv_form::kTuning)->item);
    EXPECT_EQ(slideIns_, 2 * c.slides);
  }
}

TEST_F(FormPagesTest, ASubmenusPageHeadsItselfWithTheWayBackAndMarksItsTab) {
  const PageIndex sub = PageOf(kSubForm).index;
  SetupTreeNode* row = pages_.FavRowShow(sub);
  EXPECT_EQ(tree_.CurrentTab(), row) << "the submenu's page is the one whose values an edit refreshes";
  // The heading must be the first child of the content, above the rows of the form.
  SetupTreeNode* heading = Content(row)->firstChild.get();
  ASSERT_EQ(heading->item->subKind, ItemSubKind::Page) << "the heading names the page, for the rebinding";
  EXPECT_EQ(heading->style, adv_style::kParentHeader);
  EXPECT_EQ(PartWidgets(heading), (std::vector<WidgetTypeId>{WidgetTypeId::StateImage, WidgetTypeId::Button}));
  SetupTreeNode* button = heading->firstChild->nextSibling.get();
  EXPECT_EQ(button->item->subKind, kOwnPagePath);
  EXPECT_EQ(button->style, adv_style::kParentButton);
  auto* path = std::get<OwnPathData*>(button->item->data);
  // The button names the page it stands on, not the parent; the way to the parent is worked out
  // from it when the button is used.
  EXPECT_EQ(path->pageIndex, sub);
  // Only the tab that the submenu lies under is redirected; the next check shows that the advanced
  // tab keeps its own page.
  EXPECT_EQ(Tab(adv_form::kTuning)->item->pageIndex, sub) << "the tuning tab now leads to the submenu's page";
  EXPECT_EQ(Tab(kAdvancedForm)->item->pageIndex, PageOf(kAdvancedForm).index);

  // The way back shows the parent.
  path->common.onEvent(*button->item, 0);
  EXPECT_EQ(pages_.CurrentPage(), pages_.FavRowFind(adv_form::kTuning));
  // Going back also undoes the redirection, so the tab leads to its own page again.
  EXPECT_EQ(Tab(adv_form::kTuning)->item->pageIndex, PageOf(adv_form::kTuning).index);
  EXPECT_EQ(Content(pages_.FavRowFind(adv_form::kTuning))->firstChild->item->subKind, ItemSubKind::ControlRow)
      << "a tab's own page has no heading";
}

TEST_F(FormPagesTest, TheHelpBoxFollowsThePointerAndTheWayBackFocusesTheRowLastHovered) {
  pages_.AdvShowTabPage(*Tab(adv_form::kTuning)->item);
  SetupTreeNode* tuning = pages_.FavRowFind(adv_form::kTuning);
  SetupTreeNode* greyed = RowOf(tuning, kGreyed);
  SetupTreeNode* submenu = RowOf(tuning, kSubmenu);
  // The fake widgets are not focusable of their own; the prompts' views are made so here.
  auto promptOf = [](SetupTreeNode* row) {
    SetupTreeNode* part = row->firstChild.get();
    while (part->item->subKind != ItemSubKind::Prompt) part = part->nextSibling.get();
    return part->View();
  };
  for (SetupTreeNode* row : {greyed, submenu}) {
    CView* prompt = promptOf(row);
    // A view must be focusable and enabled to be chosen. Only these two rows are prepared, so the
    // page has exactly two places where the tests expect the focus to fall.
    prompt->SetFocusable(true);
    prompt->SetEnabled(true);
  }

  // The last argument tells entering from leaving: false puts the row's help in the box, true
  // empties it.
  greyed->item->rowListener->OnRow(*greyed->item, false);
  EXPECT_EQ(HelpShown(), u"What the greyed one does");
  greyed->item->rowListener->OnRow(*greyed->item, true);
  EXPECT_EQ(HelpShown(), u"");
  // The submenu is now the row last hovered, and the way back has to return to it rather than to
  // the greyed row.
  submenu->item->rowListener->OnRow(*submenu->item, false);
  EXPECT_EQ(HelpShown(), u"Where the submenu leads");

  pages_.FavRowShow(PageOf(kSubForm).index);
  // The heading's parts are an image and then the button, so the button is the second.
  SetupTreeNode* back = Content(pages_.FavRowFind(kSubForm))->firstChild->firstChild->nextSibling.get();
  std::get<OwnPathData*>(back->item->data)->common.onEvent(*back->item, 0);
  EXPECT_EQ(focused_, promptOf(submenu)) << "the first focusable part of the row hovered";
  EXPECT_EQ(pointerView_, promptOf(submenu));

  // Without the way back, a page gets its first focusable view.
  pages_.AdvShowTabPage(*Tab(adv_form::kTuning)->item);
  // The greyed row stands above the submenu, so it wins once the hovered row no longer counts.
  EXPECT_EQ(focused_, promptOf(greyed));
}

TEST_F(FormPagesTest, ThePinboardTabRebuildsItsRowsOnlyWhenThePinboardChanged) {
  GuiItem& pinTab = *Tab(adv_form::kPinboard)->item;
  // TabHandler() picks the handler for a form, and the Pinboard's differs from that of a plain
  // tab. Calling AdvShowTabPage() directly would not test that choice.
  AdvFormPages::TabHandler(adv_form::kPinboard)(pinTab, 0);
  SetupTreeNode* row = pages_.FavRowFind(adv_form::kPinboard);
  EXPECT_EQ(pages_.CurrentPage(), row);
  EXPECT_TRUE(pages_.PinboardMode());
  EXPECT_EQ(pages_.HistoryCount(), 0U) << "the tab itself is no step of the history";
  const SetupTreeNode* firstContent = Content(row);

  // The two records point to different forms, so the rows built from them can be told apart by
  // form.
  pins_ = {{.key = 1, .secondKey = 0, .form = adv_form::kTuning}, {.key = 2, .secondKey = 0, .form = kSubForm}};
  pinChanged_ = true;
  AdvFormPages::TabHandler(adv_form::kPinboard)(pinTab, 0);
  // The handler clears the mark once it has rebuilt, so the next use of the tab does not build the
  // rows again.
  EXPECT_FALSE(pinChanged_);
  SetupTreeNode* content = Content(row);
  // The page row stays while its content node is replaced, which is why the content is looked up
  // afresh.
  EXPECT_NE(content, firstContent);
  std::vector<FormId> rows;
  for (SetupTreeNode* pin = content->firstChild.get(); pin; pin = pin->nextSibling.get())
    rows.push_back(pin->item->formId);
  EXPECT_EQ(rows, (std::vector<FormId>{adv_form::kTuning, kSubForm}));
  // The page is already on the screen, so the new content needs its widgets at once.
  EXPECT_TRUE(content->HasWidget());
  EXPECT_EQ(content->item->formId, adv_form::kPinboard);

  // A page opened from the Pinboard counts a step; its way back returns to the Pinboard.
  pages_.FavRowShow(PageOf(kSubForm).index);
  EXPECT_EQ(pages_.HistoryCount(), 1U);
  // While the Pinboard's mode lasts, its tab takes the redirection, although the submenu lies
  // under the tuning form.
  EXPECT_EQ(Tab(adv_form::kPinboard)->item->pageIndex, PageOf(kSubForm).index);
  // Uses up the one step of the history, which leads to the Pinboard instead of to the tuning
  // page, the submenu's parent.
  pages_.AdvParentPageButton();
  EXPECT_EQ(pages_.CurrentPage(), row);
  EXPECT_EQ(pages_.HistoryCount(), 0U);

  // A plain tab ends the Pinboard's mode.
  AdvFormPages::TabHandler(adv_form::kTuning)(*Tab(adv_form::kTuning)->item, 0);
  EXPECT_FALSE(pages_.PinboardMode());
}

TEST_F(FormPagesTest, WithoutAStoredPinboardTheBoardsDefaultsThatExistHereStartIt) {
  // A leftover record that no page matches; it must be gone once the defaults are made.
  pins_ = {{.key = 9, .secondKey = 9, .form = 9}};
  pages_.FavLoadOrDefault();
  EXPECT_EQ(pages_.DefaultsState(), PinDefaultsState::Built);
  // Works out the expected record from the parsed control itself, so the test does not depend on
  // how the two keys are made up.
  auto keysOf = [&](QuestionId question, FormId form) {
    const Control* control = RowOf(pages_.FavRowFind(form), question)->item->EngineControl();
    const ControlKeys keys = FavControlKeys(*control);
    return PinRecord{.key = keys.key, .secondKey = keys.secondKey, .form = form};
  };
  // Both favourites on the tuning form come before the one on the advanced form.
  const std::vector<PinRecord> defaults = {keysOf(kTimingBoxes, adv_form::kTuning), keysOf(kNoBoxes, adv_form::kTuning),
                                           keysOf(kAdvancedCheck, kAdvancedForm)};
  EXPECT_EQ(pins_, defaults) << "in page order, the list made new";
  // The two questions share a form, so their keys alone must tell their records apart.
  EXPECT_NE(defaults[0], defaults[1]);

  // A stored Pinboard is left as it is, unless the Pinboard restores its defaults, which adds them.
  for (const bool recover : {false, true}) {
    FormPagesTest::pins_ = {{.key = 7, .secondKey = 0, .form = 7}};
    // A fresh object is needed, because pages_ has already settled its defaults in the state
    // Built.
    AdvFormPages stored(*this);
    pinListStored_ = true;
    recoverDefault_ = recover;
    stored.FavLoadOrDefault();
    EXPECT_EQ(stored.DefaultsState(), PinDefaultsState::Stored);
    // The stored record stays in both rounds. Restoring adds the three defaults found here, 1 + 3
    // = 4.
    EXPECT_EQ(pins_.size(), recover ? 4U : 1U);
  }
}

}  // namespace
