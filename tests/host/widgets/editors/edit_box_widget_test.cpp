// The edit box by keys through the focus manager: numbers in their range, step and width (signed ones too), strings
// in their lengths, passwords vetted character by character, and the fields that report each change.
#include "widgets/editors/edit_box_widget.h"

#include <gtest/gtest.h>

#include "gui/nodes/default_styles.h"
#include "gui/nodes/style_table.h"
#include "tests/host/widgets/editors/editor_fixture.h"

namespace {

using namespace value_format;
using editor_fixture::EditorTest;

// The bit pattern of -128 in one byte, not extended to 64 bits; Range takes the bounds of signed
// types in this form.
constexpr uint64_t kMinus128 = 0x80;

// Builds the record of a number question. The bounds are raw bits, and the type says whether they
// are read as signed.
std::unique_ptr<NodeData> Range(NodeDataType type, uint64_t minimum, uint64_t maximum, uint64_t step,
                                RangeData::Display display) {
  auto range = std::make_unique<RangeData>(type);
  range->minimum = minimum;
  range->maximum = maximum;
  range->step = step;
  range->display = display;
  return range;
}

// Builds the record of a string question; both limits count characters, not bytes.
std::unique_ptr<NodeData> Lengths(uint16_t minimum, uint16_t maximum) {
  auto limits = std::make_unique<StringLimitsData>();
  limits->minimum = minimum;
  limits->maximum = maximum;
  return limits;
}

// Gives the stored form of a number, lowest byte first: 1100 is 0x044C and becomes 4C 04. The
// width may be at most 8, as a shift by 64 bits or more is undefined.
std::vector<uint8_t> LittleEndian(uint64_t value, size_t width) {
  std::vector<uint8_t> bytes(width);
  for (size_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  return bytes;
}

class EditBoxTest : public EditorTest {
 protected:
  // Makes a box and focuses it through Show. The flag for reporting each change is a one-byte
  // attribute, applied before the box gets its data and value.
  CEditBoxWidget& Box(ValueFormatKind kind, NodeDataType type, std::unique_ptr<NodeData> record,
                      std::vector<uint8_t> value, bool reportEachChange = false) {
    Ref<CEditBoxWidget> box = MakeRef<CEditBoxWidget>(*parent_);
    if (reportEachChange) {
      constexpr int32_t kReportEachChange = 355;
      constexpr uint8_t kOn = 1;
      NodeAttrAppend(attributes_, kReportEachChange, std::span(&kOn, 1));
      box->ApplyAttributes(*attributes_);
    }
    return Show(box, kind, type, std::move(record), value);
  }
  CEditBoxWidget& Byte(uint64_t minimum, uint64_t maximum, uint64_t step, uint8_t value) {
    return Box(kUnsigned8, node_data::kUnsigned8,
               Range(node_data::kUnsigned8, minimum, maximum, step, RangeData::Display::UnsignedDecimal), {value});
  }
  CEditBoxWidget& Text(uint16_t minimum, uint16_t maximum, StringView value, bool reportEachChange = false) {
    return Box(kText, node_data::kStringLimits, Lengths(minimum, maximum), TextBytes(value), reportEachChange);
  }

  std::unique_ptr<NodeAttr> attributes_;
};

TEST_F(EditBoxTest, ANumberOutOfItsRangeIsRefusedWithTheBoxAndKeepsItsValue) {
  CEditBoxWidget& box = Byte(10, 200, 1, 50);
  EXPECT_EQ(box.LabelText(), u"50");
  // Show leaves the whole value in the field, so a test that wants a fresh entry first erases it,
  // here the two digits of 50.
  Backspace(2);
  Type(u"9");
  Enter();
  // One digit is shorter than the two of the minimum.
  EXPECT_EQ(needs_.rangeErrors, std::vector<GuiItem*>{&item_});
  EXPECT_TRUE(edits_.edits.empty());
  // A refusal ends the edit and puts the old value back, both in the text and on the label.
  EXPECT_EQ(box.EditText(), u"50");
  EXPECT_EQ(box.LabelText(), u"50");
  EXPECT_FALSE(box.Editing());

  Backspace(2);
  // As long as the maximum of 200, so it is the value and not the length that gets it refused.
  Type(u"201");
  Enter();
  EXPECT_EQ(needs_.rangeErrors.size(), 2u);
  Backspace(2);
  Type(u"99");
  Enter();
  ASSERT_EQ(edits_.edits.size(), 1u);
  EXPECT_EQ(edits_.edits[0], std::vector<uint8_t>{99});
}

TEST_F(EditBoxTest, ASignedByteTakesAMinusAtTheStartOfAnEntry) {
  CEditBoxWidget& box = Box(kSigned8, node_data::kSigned8,
                            Range(node_data::kSigned8, kMinus128, 0x7F, 1, RangeData::Display::SignedDecimal), {0});
  // Room for "-128", the longest number of the range with its sign.
  EXPECT_EQ(box.MaximumLength(), 4u);
  // Erases the 0, so the minus comes first in an empty entry and is taken as a sign.
  Backspace();
  Type(u"-12");
  EXPECT_EQ(box.LabelText(), u"-12");
  Enter();
  ASSERT_EQ(edits_.edits.size(), 1u);
  // -12 as a byte: 256 - 12 = 244 = 0xF4.
  EXPECT_EQ(edits_.edits[0], std::vector<uint8_t>{0xF4});
  EXPECT_TRUE(needs_.rangeErrors.empty());
  // A minus inside an entry is no sign: it steps from the committed value.
  Type(u"-");
  // One step down from the -12 just committed.
  EXPECT_EQ(box.LabelText(), u"-13");
}

TEST_F(EditBoxTest, ASignedRangeAcceptsEntriesOnBothSidesOfZero) {
  // 256 - 30 = 226 = 0xE2. Read as unsigned, this minimum would lie above the maximum of 30 and no
  // entry could fit, so the test fails unless the bounds are compared as signed.
  constexpr uint64_t kMinus30 = 0xE2;
  Box(kSigned8, node_data::kSigned8, Range(node_data::kSigned8, kMinus30, 30, 1, RangeData::Display::SignedDecimal),
      {5});
  // An entry and the byte it commits; no byte means that the entry is refused.
  struct Case {
    StringView typed;
    std::optional<uint8_t> stored;
  };
  const Case cases[] = {{u"-30", 0xE2}, {u"30", 30}, {u"7", 7}, {u"-31", std::nullopt}, {u"31", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typed.size() << (c.stored ? int{*c.stored} : -1));
    edits_.edits.clear();
    needs_.rangeErrors.clear();
    // Enough for the longest value that can stand in the field, "-30". With a shorter one the
    // spare presses find the field empty and change nothing.
    Backspace(3);
    Type(c.typed);
    Enter();
    if (c.stored) {
      ASSERT_EQ(edits_.edits.size(), 1u);
      EXPECT_EQ(edits_.edits[0], std::vector<uint8_t>{*c.stored});
    } else {
      EXPECT_TRUE(edits_.edits.empty());
      EXPECT_EQ(needs_.rangeErrors.size(), 1u);
    }
  }
}

// With a step of 5, an entry of 7 commits 5, the nearest step below. The field then shows 5 as
// well, so the user sees what was stored.
TEST_F(EditBoxTest, AnOffStepEntryRoundsDownAndShowsWhatWasCommitted) {
  CEditBoxWidget& box = Byte(0, 100, 5, 0);
  Backspace();
  Type(u"7");
  Enter();
  ASSERT_EQ(edits_.edits.size(), 1u);
  EXPECT_EQ(edits_.edits[0], std::vector<uint8_t>{5});
  EXPECT_EQ(box.LabelText(), u"5");
  EXPECT_EQ(box.ValueTextShown(), u"5");
}

TEST_F(EditBoxTest, AnEntryTooWideForTheQuestionIsRefused) {
  // 99999 does not fit 16 bits; cut to them it would be 34463, inside the range.
  Box(kUnsigned16, node_data::kUnsigned16,
      Range(node_data::kUnsigned16, 0, 0xFFFF, 1, RangeData::Display::UnsignedDecimal), LittleEndian(100, 2));
  // Erases the 100. The maximum, 65535, has five digits too, so 99999 can be typed in full and is
  // judged on Enter.
  Backspace(3);
  Type(u"99999");
  Enter();
  EXPECT_TRUE(edits_.edits.empty());
  EXPECT_EQ(needs_.rangeErrors.size(), 1u);
}

// A step that would leave the range does nothing: 0 stays 0 on minus and 255 stays 255 on plus,
// where a byte would wrap round.
TEST_F(EditBoxTest, PlusAndMinusStepTheCommittedValueWithoutWrapping) {
  CEditBoxWidget& low = Byte(0, 255, 1, 0);
  Type(u"-");
  EXPECT_EQ(low.LabelText(), u"0");
  Type(u"+");
  EXPECT_EQ(low.LabelText(), u"1");
  // Stepping starts an edit but commits nothing in a field that waits for Enter.
  EXPECT_TRUE(edits_.edits.empty());
  // Both keys count, even the minus that could not change the value.
  EXPECT_EQ(edits_.Count(editor_event::kEditing), 2u);
  // The keys go on to the ancestors.
  EXPECT_EQ(keyLog_->keys, (std::vector<KeyAction>{KeyAction::Minus, KeyAction::Plus}));

  CEditBoxWidget& high = Byte(0, 255, 1, 255);
  Type(u"+");
  EXPECT_EQ(high.LabelText(), u"255");

  // A step as wide as the question: 1000 in 16 bits is not cut to 232.
  CEditBoxWidget& wide =
      Box(kUnsigned16, node_data::kUnsigned16,
          Range(node_data::kUnsigned16, 0, 60000, 1000, RangeData::Display::UnsignedDecimal), LittleEndian(5000, 2));
  // 5000 + 1000 = 6000; a step cut to one byte would give 5232.
  Type(u"+");
  EXPECT_EQ(wide.LabelText(), u"6000");
}

TEST_F(EditBoxTest, AFieldThatReportsEachChangeCommitsStepsAtOnceAndReplacesItsText) {
  CEditBoxWidget& box = Box(kUnsigned8, node_data::kUnsigned8,
                            Range(node_data::kUnsigned8, 0, 100, 1, RangeData::Display::UnsignedDecimal), {42}, true);
  // The first digit replaces the 42 that the field shows, and the second is added to the new
  // entry, giving 73.
  Type(u"7");
  EXPECT_EQ(box.LabelText(), u"7");
  Type(u"3");
  EXPECT_EQ(box.LabelText(), u"73");
  // Leaving the field commits the edit.
  Focus().Unset(*box.GetView());
  ASSERT_EQ(edits_.edits.size(), 1u);
  EXPECT_EQ(edits_.edits[0], std::vector<uint8_t>{73});

  Focus().SetFocus(*box.GetView());
  // Steps from the committed 73 and reports 74 at once, unlike the boxes that wait for Enter.
  Type(u"+");
  ASSERT_EQ(edits_.edits.size(), 2u);
  EXPECT_EQ(edits_.edits[1], std::vector<uint8_t>{74});
}

// A number or string of a form page takes its looks from the default style table: what is typed into it replaces
// the value it shows, as a new entry, and leaving it commits the entry.
TEST_F(EditBoxTest, AFormPagesNumberTypedOverReplacesItsValue) {
  SetupTreeNode node;
  node.style = row_style::kEditValue;
  // The attributes come from the style table as they would for a page's node, not from the flag
  // that Box sets by hand. The node must have some before they are applied below.
  TreeApplyStyles(node, DefaultStyleTable(), StyleScale{});
  ASSERT_NE(node.attributes, nullptr);
  Ref<CEditBoxWidget> made = MakeRef<CEditBoxWidget>(*parent_);
  made->ApplyAttributes(*node.attributes);
  constexpr uint64_t kMostMillivolts = 1550;
  CEditBoxWidget& box = Show(made, kUnsigned16, node_data::kUnsigned16,
                             Range(node_data::kUnsigned16, 0, kMostMillivolts, 1, RangeData::Display::UnsignedDecimal),
                             LittleEndian(0, sizeof(uint16_t)));
  // Typed without erasing first: the 0 has to give way to the new entry and not stand before it.
  Type(u"1100");
  EXPECT_EQ(box.LabelText(), u"1100");
  Focus().Unset(*box.GetView());
  ASSERT_EQ(edits_.edits.size(), 1u);
  EXPECT_EQ(edits_.edits[0], LittleEndian(1100, sizeof(uint16_t)));
}

TEST_F(EditBoxTest, HexadecimalTakesLettersAndDecimalDropsThem) {
  CEditBoxWidget& hex = Box(kUnsigned16, node_data::kUnsigned16,
                            Range(node_data::kUnsigned16, 0, 0xFFFF, 1, RangeData::Display::Hex), LittleEndian(0, 2));
  EXPECT_EQ(hex.LabelText(), u"0");
  Backspace();
  // The small letter is shown as a capital, G is no hexadecimal digit and is dropped, and the 1
  // follows: "A1".
  Type(u"aG1");
  EXPECT_EQ(hex.LabelText(), u"A1");
  Enter();
  ASSERT_EQ(edits_.edits.size(), 1u);
  EXPECT_EQ(edits_.edits[0], LittleEndian(0xA1, 2));

  CEditBoxWidget& decimal = Byte(0, 200, 1, 1);
  // The x is dropped and the 2 goes after the 1 already there, since this field does not replace
  // its text.
  Type(u"x2");
  EXPECT_EQ(decimal.LabelText(), u"12");
}

TEST_F(EditBoxTest, AStringKeepsToItsLengths) {
  CEditBoxWidget& box = Text(2, 4, u"ab");
  // The space counts as a character like the others and is still there in the committed bytes.
  Type(u"c ");
  EXPECT_EQ(box.LabelText(), u"abc ");
  // Full: the next character is not taken and goes on.
  Type(u"e");
  EXPECT_EQ(box.LabelText(), u"abc ");
  EXPECT_EQ(keyLog_->keys, std::vector<KeyAction>{KeyAction::Letter});
  Enter();
  ASSERT_EQ(edits_.edits.size(), 1u);
  EXPECT_EQ(edits_.edits[0], TextBytes(u"abc "));

  // Too short: the value comes back without a word.
  Backspace(4);
  // One character is below the minimum of two. What comes back is "ab", the value that Show set,
  // not the "abc " committed above, and no range error is shown as it would be for a number.
  Type(u"z");
  Enter();
  EXPECT_EQ(edits_.edits.size(), 1u);
  EXPECT_EQ(box.LabelText(), u"ab");
  EXPECT_TRUE(needs_.rangeErrors.empty());
}

// A string that waits for Enter has nothing to step, so the plus becomes text; the ancestors get
// the key as well.
TEST_F(EditBoxTest, PlusInAStringIsTypedAndPassedOn) {
  CEditBoxWidget& box = Text(0, 8, u"a");
  Type(u"+");
  EXPECT_EQ(box.LabelText(), u"a+");
  EXPECT_EQ(keyLog_->keys, std::vector<KeyAction>{KeyAction::Plus});
  EXPECT_TRUE(edits_.edits.empty());
}

TEST_F(EditBoxTest, AStringThatReportsEachChangeHandsPlusOnWithTheInputFlag) {
  // Reads the input flags inside the callback, because they hold only while the event is being
  // delivered; after it they are 0 again.
  struct FlagSink final : WidgetEventSink {
    void OnWidgetEvent(GuiItem&, const WidgetEvent& event) override {
      if (event.code == WidgetEventCode::ValueChanged) flags.push_back(EditBoxInputFlags());
    }
    std::vector<uint32_t> flags;
  } sink;
  CEditBoxWidget& box = Text(0, 8, u"abc", true);
  // Takes the place of the log that Show installed, so it has to come after Text.
  box.SetEventSink(&sink);
  // No entry has begun, so the minus is reported through the flag and the text stays "abc".
  Type(u"-");
  EXPECT_EQ(sink.flags, std::vector<uint32_t>{kEditInputMinus});
  EXPECT_EQ(EditBoxInputFlags(), 0u);
  EXPECT_EQ(box.LabelText(), u"abc");
}

// Once an entry is being typed, a sign is a character of it: an asset tag keeps its dash.
TEST_F(EditBoxTest, AStringThatReportsEachChangeKeepsASignTypedIntoAnEntry) {
  CEditBoxWidget& box = Text(0, 16, u"old", true);
  // The K starts a new entry in place of "old"; by the time the dash comes an entry is under way,
  // so it is kept as text.
  Type(u"KS-0042");
  EXPECT_EQ(box.LabelText(), u"KS-0042");
  Focus().Unset(*box.GetView());
  ASSERT_EQ(edits_.edits.size(), 1u);
  EXPECT_EQ(edits_.edits[0], TextBytes(u"KS-0042"));
}

// With nothing to erase, the key goes on to the ancestors and no edit starts.
TEST_F(EditBoxTest, BackspaceOnAnEmptyFieldIsNotTaken) {
  CEditBoxWidget& box = Text(0, 4, u"");
  Backspace();
  EXPECT_EQ(keyLog_->keys, std::vector<KeyAction>{KeyAction::Backspace});
  EXPECT_EQ(box.EditText(), u"");
  EXPECT_FALSE(box.Editing());
}

// Refuses control characters and turns x into X, so a test can tell the character that was typed
// from the one that the box keeps. It logs what it is asked, before any replacement.
class PasswordFilter final : public PasswordKeyFilter {
 public:
  char16_t OnPasswordKey(KeyAction, char16_t typed) override {
    seen.push_back(typed);
    if (typed < u' ') return kRefused;
    return typed == u'x' ? u'X' : typed;
  }
  void OnPasswordErased(char16_t) override { ++erased; }
  std::vector<char16_t> seen;
  int erased = 0;
};

TEST_F(EditBoxTest, APasswordShowsMasksAndHasEachCharacterVetted) {
  PasswordFilter filter;
  // Twelve zero bytes are six 16-bit characters, the maximum length.
  CEditBoxWidget& box = Box(kPassword, node_data::kStringLimits, Lengths(0, 6), std::vector<uint8_t>(12, 0));
  box.SetPasswordKeyFilter(&filter);
  // The plus is vetted and added like a letter; in a password it steps nothing.
  Type(u"ax+");
  EXPECT_EQ(box.EditText(), u"aX+");
  EXPECT_EQ(box.LabelText(), u"***");
  // A refused character leaves the text and goes on.
  Type(u"\x01");
  EXPECT_EQ(box.EditText(), u"aX+");
  EXPECT_EQ(keyLog_->keys, std::vector<KeyAction>{KeyAction::None});
  Backspace();
  EXPECT_EQ(box.LabelText(), u"**");
  EXPECT_EQ(filter.erased, 1);
  // The filter saw the x as typed, although the box holds X, and saw the refused character too.
  EXPECT_EQ(filter.seen, (std::vector<char16_t>{u'a', u'x', u'+', u'\x01'}));
  // Enter hands Down to the ancestors, which move to the next field; the password itself is not sent.
  keyLog_->takes = true;
  Enter();
  EXPECT_EQ(keyLog_->keys.back(), KeyAction::Down);
  EXPECT_TRUE(edits_.edits.empty());
}

// With no filter set, the character is sent to the event sink as a typed key and the box keeps no
// text of its own.
TEST_F(EditBoxTest, AnEngineQuestionsPasswordKeysGoToItsSinkOnly) {
  CEditBoxWidget& box = Box(kPassword, node_data::kStringLimits, Lengths(0, 6), std::vector<uint8_t>(12, 0));
  Type(u"q");
  EXPECT_EQ(edits_.keys, std::vector<char16_t>{u'q'});
  EXPECT_EQ(box.EditText(), u"");
}

}  // namespace
