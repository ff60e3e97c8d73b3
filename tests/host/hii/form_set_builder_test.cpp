/*
 * Checks the builder that turns nested C++ declarations into a binary HII forms package, and the
 * expressions that go into it. A package is built and finished, then split again into ops with
 * their nesting depth, so the tests can compare either the structure or the exact bytes. The
 * expected bytes are written out by hand, which makes a change of layout visible even where the
 * builder stays consistent with itself. Further tests cover the ids the builder hands out, the
 * place and text of the first mistake it reports, and the byte code of expressions, which are
 * compared without a form set around them.
 */
#include "hii/form_set_builder.h"

#include <gtest/gtest.h>

#include "hii/package.h"

namespace hii {
namespace {

constexpr Guid kSetGuid = "6E0C0B69-3C1A-4E86-9F24-55D5A3A0A001"_guid;
constexpr Guid kStoreGuid = "6E0C0B69-3C1A-4E86-9F24-55D5A3A0A002"_guid;
constexpr Guid kEventGroup = "6E0C0B69-3C1A-4E86-9F24-55D5A3A0A003"_guid;
// The ids reach the package as they are, so in the byte tables below a question kept in this store
// shows 1, 0 after its question id.
constexpr VarStoreId kBuffer = 1;
constexpr VarStoreId kNames = 2;
constexpr VarStoreId kEfi = 3;

// One op as found in the package. `bytes` includes the two header bytes, so the scope bit and the
// length are compared as well.
struct Op {
  IfrOp op;
  int depth;  // How many scopes enclose it.
  std::vector<uint8_t> bytes;
};

// Walks a form package: checks its header and that every op's length and scope add up, and lists the ops.
std::vector<Op> Walk(Bytes package) {
  std::vector<Op> ops;
  ByteReader in(package);
  // One 32-bit word holds both the type and the size, and the size counts this header too. A
  // package too short to hold it reads as 0 and fails the checks instead of stopping the walk.
  const uint32_t header = in.U32().ValueOr(0);
  EXPECT_EQ(header >> kPackageTypeShift, Raw(PackageType::Forms));
  EXPECT_EQ(header & kPackageMaxSize, package.size());
  int depth = 0;
  while (!in.AtEnd()) {
    const Bytes rest = in.Rest();
    // The second byte of an op carries its length, header included, with the scope bit beside it.
    // The mask strips that bit: 0x80 | 14 is an op of 14 bytes. A single byte left over gives
    // length 0, which is caught below.
    const size_t length = rest.size() >= 2 ? rest[1] & kIfrLengthMask : 0;
    EXPECT_GE(length, kIfrHeaderSize);
    const Result<Bytes> bytes = in.Bytes(length);
    // A length below the header size has to stop the loop as well: with 0 the reader would never
    // move on.
    if (!bytes || length < kIfrHeaderSize) {
      ADD_FAILURE() << "an op runs past the package at " << in.Position();
      break;
    }
    const auto op = static_cast<IfrOp>((*bytes)[0]);
    // Lowered before the op is listed, so an End gets the same depth as the op whose scope it
    // closes.
    if (op == IfrOp::End) --depth;
    EXPECT_GE(depth, 0);
    ops.push_back({op, depth, {bytes->begin(), bytes->end()}});
    // Raised after the op is listed, so the opener itself still counts as part of the scope around
    // it.
    if ((*bytes)[1] & kIfrScopeBit) ++depth;
  }
  EXPECT_EQ(depth, 0) << "a scope is left open";
  return ops;
}

// Finishes the set and returns the package. A failure is reported with the builder's own message
// and gives an empty vector, so the caller's comparison fails too instead of reading a missing
// result. `Error()` may be null, hence the test before its message is used.
std::vector<uint8_t> Built(FormSetBuilder& set) {
  Result<std::vector<uint8_t>> package = set.Finish();
  EXPECT_TRUE(package) << (set.Error() ? set.Error()->message : "");
  return package ? *std::move(package) : std::vector<uint8_t>{};
}

// Declares one of nearly every kind of statement and compares only the order and depth of the ops;
// their contents are checked byte by byte further down.
TEST(FormSetBuilder, NestsEveryKindOfStatementAsDeclared) {
  FormSetBuilder set({.guid = kSetGuid, .title = 2, .help = 3});
  // Both stores are declared before the form because the defaults and the reset button below refer
  // to them. A default that names an undeclared store is an error.
  set.DefaultStore({.id = kDefaultStoreStandard, .name = 4});
  set.DefaultStore({.id = kDefaultStoreManufacturing, .name = 5});
  // Stores belong to the form set and must stand before the forms: declaring one inside a form is
  // refused. The three kinds give three different ops.
  set.VarStore(VarStoreInfo{.id = kBuffer, .guid = kStoreGuid, .name = "Setup", .size = 64});
  set.VarStore(NameValueStoreInfo{.id = kNames, .guid = kStoreGuid});
  set.VarStore(EfiVarStoreInfo{.id = kEfi, .guid = kStoreGuid, .name = "Mode", .size = 4});
  // The class and the subclass have no op of their own; each comes out as a GUID op, as the labels
  // at the end do.
  set.Class(1);
  set.SubClass(0);
  // The lambda runs while the form's scope is open, so whatever it declares lands between the FORM
  // op and its End.
  set.Form({.id = 1, .title = 10}, [&] {
    set.Subtitle({.prompt = 11});
    // The options and the default are ops of their own inside the question's scope, so this one
    // declaration gives five ops: the question, two options, a default and an End.
    set.OneOf({.question = 100,
               .prompt = 12,
               .varStore = kBuffer,
               .offset = 0,
               .options = {{.text = 13, .value = 0, .standardDefault = true}, {.text = 14, .value = 1}},
               .defaults = {{.store = kDefaultStoreManufacturing, .value = 1}}});
    // The condition comes first within the scope, as three ops: the value of question 100, a
    // one-byte 0 and EQUAL. The statements it governs follow up to the End.
    set.SuppressIf(Question(100) == 0, [&] {
      set.CheckBox({.question = 101, .prompt = 15, .varStore = kBuffer, .offset = 1});
      // The second lambda fills the scope of the question itself. The condition in it is one level
      // deeper again, because INCONSISTENT_IF opens a scope for its expression.
      set.Numeric({.question = 102, .prompt = 16, .varStore = kBuffer, .offset = 2, .size = 2, .maximum = 300},
                  [&] { set.InconsistentIf({.message = 17, .condition = Expr::This() > 200}); });
    });
    set.GrayOutIf(Expr::True(),
                  [&] { set.String({.question = 103, .prompt = 18, .varStore = kBuffer, .offset = 4, .maxSize = 8}); });
    set.DisableIf(Expr::False(), [&] {
      set.Password({.question = 104, .prompt = 19, .varStore = kBuffer, .offset = 20, .minSize = 6, .maxSize = 10});
    });
    // The default of an ordered list is a whole buffer, here the entries in the order 3, 1, 2, and
    // not a single number.
    set.OrderedList({.question = 105,
                     .prompt = 20,
                     .varStore = kBuffer,
                     .offset = 40,
                     .maxContainers = 3,
                     .options = {{.text = 21, .value = 1}, {.text = 22, .value = 2}, {.text = 23, .value = 3}},
                     .defaults = {{.buffer = {3, 1, 2}}}});
    // The refresh goes inside the question, so the date opens a scope and needs an End. The time
    // below has nothing inside it and gets neither.
    set.Date({.question = 106, .prompt = 24, .storage = TimeStorage::RealTimeClock}, [&] { set.Refresh(1); });
    set.Time({.question = 107, .prompt = 25, .storage = TimeStorage::RealTimeClock});
    set.Action({.question = 108, .prompt = 26, .flags = QuestionFlag::Callback, .config = 27});
    set.ResetButton({.prompt = 28, .store = kDefaultStoreManufacturing});
    // Form 2 is declared only after this form, so the link cannot be judged here; whether its
    // target exists is settled when the set is finished.
    set.Ref({.question = 109, .prompt = 29, .form = 2});
    set.Text({.prompt = 30, .text = 31});
    // In a name/value store the offset field holds the string id of the value's name, so 33 is not
    // a position in a buffer.
    set.Numeric({.question = 110, .prompt = 32, .varStore = kNames, .offset = 33, .size = 4},
                [&] { set.RefreshId(kEventGroup); });
    // Offset 3 is the last byte of the four in this store, so the question just fits.
    set.CheckBox({.question = 111, .prompt = 34, .varStore = kEfi, .offset = 3});
    // The condition stands alone in its scope: unlike SUPPRESS_IF it governs no statements, so the
    // End follows straight after the expression.
    set.NoSubmitIf({.message = 35, .condition = Question(102) == 0});
    set.WarningIf({.message = 36, .timeoutSeconds = 5, .condition = Question(102) > 250});
    set.Label(0x1000);
    set.Label(0xFFFF);
  });
  // An empty form still opens a scope and gets its End.
  set.Form({.id = 2, .title = 37}, [] {});

  const std::vector<Op> ops = Walk(Built(set));
  // Each op with the number of scopes around it. An End stands at the depth of its opener: the
  // one-of at depth 2 has its options at 3 and its End at 2 again. The last End, at 0, closes the
  // form set.
  const std::vector<std::pair<IfrOp, int>> expected = {
      {IfrOp::FormSet, 0},
      {IfrOp::DefaultStore, 1},
      {IfrOp::DefaultStore, 1},
      {IfrOp::VarStore, 1},
      {IfrOp::VarStoreNameValue, 1},
      {IfrOp::VarStoreEfi, 1},
      {IfrOp::Guid, 1},
      {IfrOp::Guid, 1},
      {IfrOp::Form, 1},
      {IfrOp::Subtitle, 2},
      {IfrOp::OneOf, 2},
      {IfrOp::OneOfOption, 3},
      {IfrOp::OneOfOption, 3},
      {IfrOp::Default, 3},
      {IfrOp::End, 2},
      {IfrOp::SuppressIf, 2},
      {IfrOp::QuestionRef1, 3},
      {IfrOp::Uint8, 3},
      {IfrOp::Equal, 3},
      {IfrOp::CheckBox, 3},
      {IfrOp::Numeric, 3},
      {IfrOp::InconsistentIf, 4},
      {IfrOp::This, 5},
      {IfrOp::Uint8, 5},
      {IfrOp::GreaterThan, 5},
      {IfrOp::End, 4},
      {IfrOp::End, 3},
      {IfrOp::End, 2},
      {IfrOp::GrayOutIf, 2},
      {IfrOp::True, 3},
      {IfrOp::String, 3},
      {IfrOp::End, 2},
      {IfrOp::DisableIf, 2},
      {IfrOp::False, 3},
      {IfrOp::Password, 3},
      {IfrOp::End, 2},
      {IfrOp::OrderedList, 2},
      {IfrOp::OneOfOption, 3},
      {IfrOp::OneOfOption, 3},
      {IfrOp::OneOfOption, 3},
      {IfrOp::Default, 3},
      {IfrOp::End, 2},
      {IfrOp::Date, 2},
      {IfrOp::Refresh, 3},
      {IfrOp::End, 2},
      {IfrOp::Time, 2},
      {IfrOp::Action, 2},
      {IfrOp::ResetButton, 2},
      {IfrOp::Ref, 2},
      {IfrOp::Text, 2},
      {IfrOp::Numeric, 2},
      {IfrOp::RefreshId, 3},
      {IfrOp::End, 2},
      {IfrOp::CheckBox, 2},
      {IfrOp::NoSubmitIf, 2},
      {IfrOp::QuestionRef1, 3},
      {IfrOp::Uint8, 3},
      {IfrOp::Equal, 3},
      {IfrOp::End, 2},
      {IfrOp::WarningIf, 2},
      {IfrOp::QuestionRef1, 3},
      {IfrOp::Uint8, 3},
      {IfrOp::GreaterThan, 3},
      {IfrOp::End, 2},
      {IfrOp::Guid, 2},
      {IfrOp::Guid, 2},
      {IfrOp::End, 1},
      {IfrOp::Form, 1},
      {IfrOp::End, 1},
      {IfrOp::End, 0},
  };
  // Has to stop the test on a difference, because the loop indexes both lists by the same number.
  ASSERT_EQ(ops.size(), expected.size());
  for (size_t i = 0; i < ops.size(); ++i) {
    EXPECT_EQ(ops[i].op, expected[i].first) << "op " << i;
    EXPECT_EQ(ops[i].depth, expected[i].second) << "op " << i;
  }
}

// Each case builds one form whose first op after FORM is checked byte by byte.
struct OpCase {
  const char* name;
  // A plain function pointer, which the lambdas below convert to because they capture nothing.
  void (*build)(FormSetBuilder& set);
  std::vector<uint8_t> bytes;
};

// Gives a case the 64-byte buffer store that its questions refer to. It has to run before the form
// is opened, since a store cannot be declared inside one.
void Declare(FormSetBuilder& set) {
  set.VarStore(VarStoreInfo{.id = kBuffer, .guid = kStoreGuid, .name = "Setup", .size = 64});
}

// Numbers of more than one byte have the low byte first. A question starts with 13 common bytes:
// op, length with scope bit, prompt, help, question id, store id, offset and question flags;
// fields left out are 0. In the first case 0x31, 0x32, 0x21, store 1 and offset 0x10 fill the
// words, the next 0x10 is the reset flag, and the op's own flags follow. The scope bit is set only
// where something stands inside the op.
const OpCase kOpCases[] = {
    {"one-of of two bytes, hex, with a default option",
     [](FormSetBuilder& set) {
       // 13 common bytes, one flag byte and three two-byte limits make 20. The flags 0x21 combine
       // hexadecimal display, 0x20, with the two-byte size, 0x01. The limits stay 0, and the
       // default marks belong to the option's op, not to this one.
       set.OneOf({.question = 0x21,
                  .prompt = 0x31,
                  .help = 0x32,
                  .flags = QuestionFlag::ResetRequired,
                  .varStore = kBuffer,
                  .offset = 0x10,
                  .size = 2,
                  .display = NumericDisplay::Hex,
                  .options = {{.text = 0x41, .value = 0x1234, .standardDefault = true, .manufacturingDefault = true}}});
     },
     {0x05, 0x80 | 20, 0x31, 0, 0x32, 0, 0x21, 0, 1, 0, 0x10, 0, 0x10, 0x21, 0, 0, 0, 0, 0, 0}},
    {"numeric of four bytes with its limits",
     [](FormSetBuilder& set) {
       // Three four-byte limits after the 14 bytes make 26. The flags 0x12 are unsigned decimal,
       // 0x10, with the four-byte size, 0x02; the maximum 0x01020304 reads 4, 3, 2, 1.
       set.Numeric({.question = 0x22,
                    .prompt = 0x33,
                    .varStore = kBuffer,
                    .offset = 8,
                    .size = 4,
                    .minimum = 1,
                    .maximum = 0x01020304,
                    .step = 2});
     },
     {0x07, 26, 0x33, 0, 0, 0, 0x22, 0, 1, 0, 8, 0, 0, 0x12, 1, 0, 0, 0, 4, 3, 2, 1, 2, 0, 0, 0}},
    {"checkbox with both default flags",
     [](FormSetBuilder& set) {
       // The two defaults of a checkbox are bits of its flag byte, 0x01 and 0x02, so they need no
       // DEFAULT op and no scope.
       set.CheckBox({.question = 0x23,
                     .prompt = 0x34,
                     .varStore = kBuffer,
                     .offset = 3,
                     .standardDefault = true,
                     .manufacturingDefault = true});
     },
     {0x06, 14, 0x34, 0, 0, 0, 0x23, 0, 1, 0, 3, 0, 0, 0x03}},
    {"string of 2 to 20 characters on several lines",
     [](FormSetBuilder& set) {
       // A string keeps its minimum and maximum in one byte each, and its flag byte comes last.
       set.String({.question = 0x24,
                   .prompt = 0x35,
                   .varStore = kBuffer,
                   .offset = 20,
                   .minSize = 2,
                   .maxSize = 20,
                   .multiLine = true});
     },
     {0x1C, 16, 0x35, 0, 0, 0, 0x24, 0, 1, 0, 20, 0, 0, 2, 20, 0x01}},
    {"password",
     [](FormSetBuilder& set) {
       // Here the minimum and maximum take two bytes each, which makes 17 bytes and leaves no flag
       // byte.
       set.Password({.question = 0x25, .prompt = 0x36, .varStore = kBuffer, .offset = 0, .minSize = 6, .maxSize = 20});
     },
     {0x08, 17, 0x36, 0, 0, 0, 0x25, 0, 1, 0, 0, 0, 0, 6, 0, 20, 0}},
    {"ordered list of 16-bit entries",
     [](FormSetBuilder& set) {
       // The 4 counts entries, not bytes, and the element size of 2 leaves no trace in this op.
       // The flags 0x03 join the unique set, 0x01, and no empty set, 0x02.
       set.OrderedList({.question = 0x26,
                        .prompt = 0x37,
                        .varStore = kBuffer,
                        .offset = 32,
                        .maxContainers = 4,
                        .elementSize = 2,
                        .uniqueSet = true,
                        .noEmptySet = true});
     },
     {0x23, 15, 0x37, 0, 0, 0, 0x26, 0, 1, 0, 32, 0, 0, 4, 0x03}},
    {"date in the wake-up timer without its year",
     [](FormSetBuilder& set) {
       // A date kept in a timer has no variable store, so store id and offset are 0. The flags
       // 0x21 join the wake-up storage, 0x20, with the hidden year, 0x01.
       set.Date({.question = 0x27, .prompt = 0x38, .storage = TimeStorage::WakeUpTimer, .hideYear = true});
     },
     {0x1A, 14, 0x38, 0, 0, 0, 0x27, 0, 0, 0, 0, 0, 0, 0x21}},
    {"time kept in the store with a default",
     [](FormSetBuilder& set) {
       // Only the first op is compared here, so the default shows up just as the scope bit; its
       // own op comes after this one.
       set.Time({.question = 0x28,
                 .prompt = 0x39,
                 .varStore = kBuffer,
                 .offset = 60,
                 .defaults = {{.value = TimeValue(23, 59, 58)}}});
     },
     {0x1B, 0x80 | 14, 0x39, 0, 0, 0, 0x28, 0, 1, 0, 60, 0, 0, 0x00}},
    {"action with a configuration string",
     [](FormSetBuilder& set) { set.Action({.question = 0x29, .prompt = 0x3A, .config = 0x3B}); },
     {0x0C, 15, 0x3A, 0, 0, 0, 0x29, 0, 0, 0, 0, 0, 0, 0x3B, 0}},
    {"action without one",
     [](FormSetBuilder& set) { set.Action({.question = 0x29, .prompt = 0x3A}); },
     {0x0C, 13, 0x3A, 0, 0, 0, 0x29, 0, 0, 0, 0, 0, 0}},
    {"link to a form",
     [](FormSetBuilder& set) { set.Ref({.question = 0x2A, .prompt = 0x3C, .form = 1}); },
     {0x0F, 15, 0x3C, 0, 0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 1, 0}},
    {"link to a question",
     [](FormSetBuilder& set) { set.Ref({.question = 0x2A, .prompt = 0x3C, .form = 1, .targetQuestion = 0x2B}); },
     {0x0F, 17, 0x3C, 0, 0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 1, 0, 0x2B, 0}},
    {"link to another driver's form set",
     [](FormSetBuilder& set) {
       // The longest kind of link: 13 common bytes, form, target question, GUID and device path
       // make 35. The unused target question is written as 0 to keep the GUID in its place. The
       // GUID's first three fields have their low byte first and its last eight bytes stand in
       // reading order. Form 7 is not declared here, which is no mistake for a link into another
       // form set.
       set.Ref({.question = 0x2A,
                .prompt = 0x3C,
                .form = 7,
                .formSet = "00000001-0002-0003-0405-060708090A0B"_guid,
                .devicePath = 0x3D});
     },
     {0x0F, 35, 0x3C, 0, 0, 0, 0x2A, 0, 0, 0, 0, 0, 0, 7,  0,  0,    0, 1,
      0,    0,  0,    2, 0, 3, 0,    4, 5, 6, 7, 8, 9, 10, 11, 0x3D, 0}},
    {"link held in the question's value",
     [](FormSetBuilder& set) {
       // The target is read from the question's value at run time, so the op ends after the 13
       // common bytes and names no form.
       set.Ref({.question = 0x2A, .prompt = 0x3C, .varStore = kBuffer, .offset = 0, .stored = true});
     },
     {0x0F, 13, 0x3C, 0, 0, 0, 0x2A, 0, 1, 0, 0, 0, 0}},
    {"reset button",
     [](FormSetBuilder& set) { set.ResetButton({.prompt = 0x3E, .help = 0x3F, .store = kDefaultStoreManufacturing}); },
     {0x0D, 8, 0x3E, 0, 0x3F, 0, 1, 0}},
    {"text with a second text",
     [](FormSetBuilder& set) { set.Text({.prompt = 0x40, .help = 0x41, .text = 0x42}); },
     {0x03, 8, 0x40, 0, 0x41, 0, 0x42, 0}},
    {"horizontal subtitle",
     [](FormSetBuilder& set) { set.Subtitle({.prompt = 0x43, .horizontal = true}); },
     {0x02, 7, 0x43, 0, 0, 0, 0x01}},
    {"subtitle holding a statement",
     [](FormSetBuilder& set) { set.Subtitle({.prompt = 0x43}, [&] { set.Text({.prompt = 1}); }); },
     {0x02, 0x80 | 7, 0x43, 0, 0, 0, 0}},
    {"label for a dynamic page",
     [](FormSetBuilder& set) { set.Label(0x1234); },
     {0x5F, 21,   0x35, 0x17, 0x0B, 0x0F, 0xA0, 0x87, 0x93, 0x41, 0xB2,
      0x66, 0x53, 0x8C, 0x38, 0xAF, 0x48, 0xCE, 0x00, 0x34, 0x12}},
    {"inconsistent-if",
     [](FormSetBuilder& set) { set.InconsistentIf({.message = 0x44, .condition = Expr::True()}); },
     {0x11, 0x80 | 4, 0x44, 0}},
    {"warning-if with its time-out",
     [](FormSetBuilder& set) { set.WarningIf({.message = 0x45, .timeoutSeconds = 9, .condition = Expr::True()}); },
     {0x63, 0x80 | 5, 0x45, 0, 9}},
    {"rule", [](FormSetBuilder& set) { set.Rule(7, Expr::True()); }, {0x18, 0x80 | 3, 7}},
    {"refresh", [](FormSetBuilder& set) { set.Refresh(3); }, {0x1D, 3, 3}},
    {"locked", [](FormSetBuilder& set) { set.Locked(); }, {0x0B, 2}},
    {"modal tag", [](FormSetBuilder& set) { set.ModalTag(); }, {0x61, 2}},
    {"device of the following store", [](FormSetBuilder& set) { set.VarStoreDevice(0x46); }, {0x27, 4, 0x46, 0}},
};

TEST(FormSetBuilder, LaysOutEachOpByTheStandard) {
  for (const OpCase& test : kOpCases) {
    FormSetBuilder set({.guid = kSetGuid, .title = 1});
    Declare(set);
    // The case runs inside the form, so its first op comes directly after FORM.
    set.Form({.id = 1, .title = 2}, [&] { test.build(set); });
    const std::vector<Op> ops = Walk(Built(set));
    const auto form = std::find_if(ops.begin(), ops.end(), [](const Op& op) { return op.op == IfrOp::Form; });
    // Must hold before `form + 1` is read below. The Ends and nested ops after that one are not
    // compared, but the walk has already checked that they balance.
    ASSERT_TRUE(form != ops.end() && form + 1 != ops.end()) << test.name;
    EXPECT_EQ((form + 1)->bytes, test.bytes) << test.name;
  }
}

// Compares a whole package op by op, and so covers what the cases above leave out: the headers,
// the stores, and the ops nested inside a question.
TEST(FormSetBuilder, WritesTheHeaderStoresOptionsAndDefaults) {
  // The digits of the GUID and of the string ids all differ, so a swapped byte shows: title 0x0102
  // must come out as 2, 1.
  FormSetBuilder set({.guid = "00000001-0002-0003-0405-060708090A0B"_guid, .title = 0x0102, .help = 0x0304});
  set.DefaultStore({.id = kDefaultStoreManufacturing, .name = 0x0506});
  // The size 0x0180 has two different bytes for the same reason. Two header bytes, the GUID, id,
  // size and the name with its closing 0 make 2 + 16 + 2 + 2 + 6 = 28.
  set.VarStore(VarStoreInfo{.id = kBuffer, .guid = kStoreGuid, .name = "Setup", .size = 0x0180});
  // This kind puts the id before the GUID and has four bytes of attributes ahead of the size, so
  // it also comes to 28 bytes, with a name of one letter.
  set.VarStore(EfiVarStoreInfo{.id = kEfi, .guid = kStoreGuid, .name = "M", .size = 4, .attributes = 3});
  set.Form({.id = 9, .title = 1}, [&] {
    // The option has a condition of its own, so it is wrapped in a SUPPRESS_IF scope inside the
    // question. Its flags 0x20 are the manufacturing default and the type byte 2 stands for a
    // four-byte value. The condition names question 2, which is declared only after this one.
    set.OneOf({.question = 1,
               .prompt = 1,
               .varStore = kBuffer,
               .size = 4,
               .options = {{.text = 7, .value = 0xA0B0C0D, .manufacturingDefault = true, .suppressIf = EqIdVal(2, 3)}},
               .defaults = {{.store = kDefaultStoreManufacturing, .expression = Expr::One()}}});
    // The default names no store and goes to the standard one, id 0, although this set declares
    // only the manufacturing store. The year 2024 is 0x07E8, written 0xE8, 0x07, with month and
    // day in a byte each.
    set.Date({.question = 2,
              .prompt = 1,
              .varStore = kBuffer,
              .offset = 8,
              .defaults = {{.value = DateValue(2024, 2, 29)}}});
  });
  const std::vector<Op> ops = Walk(Built(set));
  // One row for each op, with { 0x29, 2 } for an End. Three of them in a row after the VALUE op
  // close, from the inside out, the value, the default and the one-of.
  const std::vector<std::vector<uint8_t>> expected = {
      // FORM_SET: GUID, title, help, one class GUID: the platform's setup.
      {0x0E, 0x80 | 39, 1,    0,    0,    0,    2,    0,    3,    0,    4,    5,    6,
       7,    8,         9,    10,   11,   2,    1,    4,    3,    1,    0x71, 0x99, 0x03,
       0x93, 0x45,      0x85, 0x04, 0x4B, 0xB4, 0x5E, 0x32, 0xEB, 0x83, 0x26, 0x04, 0x0E},
      {0x5C, 6, 0x06, 0x05, 1, 0},
      {0x24, 28,   0x69, 0x0B, 0x0C, 0x6E, 0x1A, 0x3C, 0x86, 0x4E, 0x9F, 0x24, 0x55, 0xD5,
       0xA3, 0xA0, 0xA0, 0x02, 1,    0,    0x80, 0x01, 'S',  'e',  't',  'u',  'p',  0},
      {0x26, 28,   3,    0,    0x69, 0x0B, 0x0C, 0x6E, 0x1A, 0x3C, 0x86, 0x4E, 0x9F, 0x24,
       0x55, 0xD5, 0xA3, 0xA0, 0xA0, 0x02, 3,    0,    0,    0,    4,    0,    'M',  0},
      {0x01, 0x80 | 6, 9, 0, 1, 0},
      {0x05, 0x80 | 26, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0x12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x0A, 0x80 | 2},
      {0x12, 6, 2, 0, 3, 0},
      {0x09, 10, 7, 0, 0x20, 2, 0x0D, 0x0C, 0x0B, 0x0A},
      {0x29, 2},
      // A default from an expression: DEFAULT of type OTHER around a VALUE.
      {0x5B, 0x80 | 5, 1, 0, 8},
      {0x5A, 0x80 | 2},
      {0x53, 2},
      {0x29, 2},
      {0x29, 2},
      {0x29, 2},
      {0x1A, 0x80 | 14, 1, 0, 0, 0, 2, 0, 1, 0, 8, 0, 0, 0},
      {0x5B, 9, 0, 0, 6, 0xE8, 0x07, 2, 29},
      {0x29, 2},
      {0x29, 2},
      {0x29, 2},
  };
  ASSERT_EQ(ops.size(), expected.size());
  for (size_t i = 0; i < ops.size(); ++i) EXPECT_EQ(ops[i].bytes, expected[i]) << "op " << i;
}

TEST(FormSetBuilder, AllocatesIdsAroundTheFixedOnes) {
  // The first ids to hand out are set low and close to the fixed ones below, so that the
  // allocation must run into them.
  FormSetBuilder set({.guid = kSetGuid, .title = 1, .firstAllocatedQuestion = 10, .firstAllocatedForm = 5});
  std::vector<QuestionId> questions;
  FormId second = 0;
  // An id of 0 asks for a free one, just as leaving the field out does, and the call returns the
  // id that was taken.
  const FormId first = set.Form({.id = 0, .title = 1}, [&] {
    // The fixed 11 is taken first. The next questions ask for free ids and get 10, then 12,
    // because 11 is in use, and then 13 for the link.
    questions.push_back(set.CheckBox({.question = 11, .prompt = 1}));
    questions.push_back(set.CheckBox({.prompt = 1}));
    questions.push_back(set.CheckBox({.prompt = 1}));
    questions.push_back(set.Ref({.prompt = 1, .form = 6}));
  });
  set.Form({.id = 6, .title = 1}, [] {});
  second = set.Form({.title = 1}, [] {});
  Walk(Built(set));
  EXPECT_EQ(first, 5);
  // The count had reached 6, which the form before it holds, so this one gets 7.
  EXPECT_EQ(second, 7);
  EXPECT_EQ(questions, (std::vector<QuestionId>{11, 10, 12, 13}));
}

// Each case makes one mistake and records the line of the call that makes it. The recorded line is
// always the one after the assignment, so the two must stay next to each other: a line put between
// them, even a comment, makes the case fail.
TEST(FormSetBuilder, ReportsTheFirstMistakeWhereItWasMade) {
  struct Case {
    void (*build)(FormSetBuilder& set, uint32_t& line);
    Status status;
    std::string_view message;
    // The number reported with the message. What it means depends on the mistake: an id, an
    // offset, a value or a length, and 0 where there is no number to give.
    uint32_t id;
  };
  const Case cases[] = {
      {[](FormSetBuilder& set, uint32_t& line) {
         // The first form is correct and only takes the id; the mistake belongs to the second one.
         set.Form({.id = 1, .title = 1}, [] {});
         line = __LINE__ + 1;
         set.Form({.id = 1, .title = 1}, [] {});
       },
       EFI_INVALID_PARAMETER, "form id is already used", 1},
      {[](FormSetBuilder& set, uint32_t& line) {
         set.Form({.id = 1, .title = 1}, [&] {
           set.CheckBox({.question = 7, .prompt = 1});
           line = __LINE__ + 1;
           set.Numeric({.question = 7, .prompt = 1});
         });
       },
       EFI_INVALID_PARAMETER, "question id is already used", 7},
      {[](FormSetBuilder& set, uint32_t& line) {
         // The stores differ in GUID, name and size, so it is the id alone that clashes.
         Declare(set);
         line = __LINE__ + 1;
         set.VarStore(VarStoreInfo{.id = kBuffer, .guid = kSetGuid, .name = "Other", .size = 1});
       },
       EFI_INVALID_PARAMETER, "variable store id is already used", kBuffer},
      {[](FormSetBuilder& set, uint32_t& line) {
         set.Form({.id = 1, .title = 1}, [&] {
           line = __LINE__ + 1;
           set.CheckBox({.prompt = 1, .varStore = 9});
         });
       },
       EFI_NOT_FOUND, "the question names a variable store that the form set does not declare", 9},
      {[](FormSetBuilder& set, uint32_t& line) {
         // 62 + 4 = 66 passes the store's 64 bytes although the question starts inside it. The
         // number reported is the offset.
         Declare(set);
         set.Form({.id = 1, .title = 1}, [&] {
           line = __LINE__ + 1;
           set.Numeric({.prompt = 1, .varStore = kBuffer, .offset = 62, .size = 4});
         });
       },
       EFI_BAD_BUFFER_SIZE, "the question lies beyond the end of its variable store", 62},
      {[](FormSetBuilder& set, uint32_t& line) {
         // A missing target is certain only once all forms are known, yet the error must still
         // point at the link and not at `Finish`.
         set.Form({.id = 1, .title = 1}, [&] {
           line = __LINE__ + 1;
           set.Ref({.prompt = 1, .form = 3});
         });
       },
       EFI_NOT_FOUND, "a link leads to a form that the form set does not have", 3},
      {[](FormSetBuilder& set, uint32_t& line) {
         // A one-of is one byte wide unless told otherwise, so 255 is the largest value an option
         // can have.
         set.Form({.id = 1, .title = 1}, [&] {
           line = __LINE__ + 1;
           set.OneOf({.prompt = 1, .options = {{.text = 1, .value = 256}}});
         });
       },
       EFI_INVALID_PARAMETER, "an option's value is wider than the question", 256},
      {[](FormSetBuilder& set, uint32_t& line) {
         set.Form({.id = 1, .title = 1}, [&] {
           line = __LINE__ + 1;
           set.Numeric({.prompt = 1, .size = 3});
         });
       },
       EFI_INVALID_PARAMETER, "a numeric value is 1, 2, 4 or 8 bytes wide", 3},
      {[](FormSetBuilder& set, uint32_t& line) {
         line = __LINE__ + 1;
         set.Text({.prompt = 1});
       },
       EFI_INVALID_PARAMETER, "a statement or question stands outside a form", 0},
      {[](FormSetBuilder& set, uint32_t& line) {
         // Reported with 0 and not with the inner form's id, since the id is not what is wrong.
         set.Form({.id = 1, .title = 1}, [&] {
           line = __LINE__ + 1;
           set.Form({.id = 2, .title = 1}, [] {});
         });
       },
       EFI_INVALID_PARAMETER, "a form or store is declared inside a form", 0},
      {[](FormSetBuilder& set, uint32_t& line) {
         set.Form({.id = 1, .title = 1}, [&] {
           line = __LINE__ + 1;
           set.CheckBox({.prompt = 1, .defaults = {{.store = 5, .value = 1}}});
         });
       },
       EFI_NOT_FOUND, "a default names a default store that the form set does not declare", 5},
      {[](FormSetBuilder& set, uint32_t& line) {
         // Both questions stand on one line on purpose, so the recorded line fits the inner call.
         set.Form({.id = 1, .title = 1}, [&] {
           line = __LINE__ + 1;
           set.CheckBox({.prompt = 1}, [&] { set.CheckBox({.prompt = 2}); });
         });
       },
       EFI_INVALID_PARAMETER, "a question stands inside another question", 0},
      {[](FormSetBuilder& set, uint32_t& line) {
         // The data alone has the greatest length of an op, so the two header bytes and the GUID
         // push it past the limit. The number reported is the whole length the op would have had.
         const std::vector<uint8_t> data(kIfrMaxOpSize);
         line = __LINE__ + 1;
         set.GuidOp(kEventGroup, data);
       },
       EFI_BAD_BUFFER_SIZE, "an op is longer than its length byte allows", 2 + sizeof(Guid) + kIfrMaxOpSize},
  };
  for (const Case& test : cases) {
    // A new set for each case, because the builder keeps its first mistake.
    FormSetBuilder set({.guid = kSetGuid, .title = 1});
    uint32_t line = 0;
    test.build(set, line);
    // A mistake does not stop the declarations; it comes out as the status of `Finish`.
    EXPECT_EQ(set.Finish().status(), test.status) << test.message;
    // Must stop the test when null, since the next lines read through the pointer.
    ASSERT_NE(set.Error(), nullptr) << test.message;
    EXPECT_EQ(set.Error()->message, test.message);
    EXPECT_EQ(set.Error()->id, test.id) << test.message;
    EXPECT_EQ(set.Error()->where.line(), line) << test.message;
    // The text has the form file:line: message (number). `__FILE__` is right here because the
    // calls at fault stand in this same file.
    EXPECT_EQ(BuildErrorText(*set.Error()), std::string(__FILE__) + ":" + std::to_string(line) + ": " +
                                                std::string(test.message) + " (" + std::to_string(test.id) + ")");
  }
}

// Compares the byte code of expressions alone, without a form set. The code is postfix: operands
// come first and the operator that pops them follows.
TEST(Expr, EmitsOperandsInTheOrderTheEvaluatorPopsThem) {
  // A literal takes the narrowest op that holds it: 300 is 0x012C and becomes a two-byte op, 0x43,
  // 4, 0x2C, 1, while 9 needs one byte. C++ precedence shapes the tree, so in `1 << 2 | 3 * 4 / 5
  // % 6` the shift and the arithmetic come before the OR. Two operators reverse their arguments:
  // `Conditional` writes the condition, then the value for false, then the one for true, and
  // `Match` writes its second string first. `Mid`, `Find`, `Token` and `Span` keep the order of
  // their arguments.
  const std::pair<Expr, std::vector<uint8_t>> cases[] = {
      {Question(0x102) == 300, {0x40, 4, 2, 1, 0x43, 4, 0x2C, 1, 0x2F, 2}},
      {!(EqIdVal(5, 1) || EqIdId(5, 6)), {0x12, 6, 5, 0, 1, 0, 0x13, 6, 5, 0, 6, 0, 0x16, 2, 0x17, 2}},
      {EqIdValList(5, {1, 2}), {0x14, 10, 5, 0, 2, 0, 1, 0, 2, 0}},
      {Expr(0x12345678) - Expr::Uint64(1),
       {0x44, 6, 0x78, 0x56, 0x34, 0x12, 0x45, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0x3B, 2}},
      {(Expr::Ones() >> 1) & ~Expr::Zero(), {0x54, 2, 0x42, 3, 1, 0x39, 2, 0x52, 2, 0x37, 2, 0x35, 2}},
      {Expr(1) << 2 | Expr(3) * 4 / 5 % 6, {0x42, 3, 1,    0x42, 3, 2,    0x38, 2,    0x42, 3, 3,    0x42, 3,    4,
                                            0x3C, 2, 0x42, 3,    5, 0x3D, 2,    0x42, 3,    6, 0x3E, 2,    0x36, 2}},
      {Expr(1) + 2 >= 3 && Expr(4) < 5 && Expr(6) <= 7 && Expr(8) != 9,
       {0x42, 3,    1, 0x42, 3,    2, 0x3A, 2,    0x42, 3,    3, 0x32, 2, 0x42, 3,    4, 0x42, 3,    5, 0x33, 2, 0x15,
        2,    0x42, 3, 6,    0x42, 3, 7,    0x34, 2,    0x15, 2, 0x42, 3, 8,    0x42, 3, 9,    0x30, 2, 0x15, 2}},
      {Conditional(Expr::True(), Expr(1), Expr(2)), {0x46, 2, 0x42, 3, 2, 0x42, 3, 1, 0x50, 2}},
      {Match(StringRef(1), StringRef(2)), {0x4E, 4, 2, 0, 0x4E, 4, 1, 0, 0x2A, 2}},
      {Mid(StringRef(1), 2, 3), {0x4E, 4, 1, 0, 0x42, 3, 2, 0x42, 3, 3, 0x4B, 2}},
      {Find(StringRef(1), StringRef(2), 0, true), {0x4E, 4, 1, 0, 0x4E, 4, 2, 0, 0x42, 3, 0, 0x4C, 3, 1}},
      {Token(StringRef(1), StringRef(2), 1), {0x4E, 4, 1, 0, 0x4E, 4, 2, 0, 0x42, 3, 1, 0x4D, 2}},
      {Span(StringRef(1), StringRef(2), 0, true), {0x4E, 4, 1, 0, 0x4E, 4, 2, 0, 0x42, 3, 0, 0x59, 3, 1}},
      {Catenate(ToLower(StringRef(1)), ToUpper(StringRefOf(2))),
       {0x4E, 4, 1, 0, 0x20, 2, 0x42, 3, 2, 0x4F, 2, 0x21, 2, 0x5E, 2}},
      {ToString(Length(StringRef(1)), StringFormat::UpperHex), {0x4E, 4, 1, 0, 0x56, 2, 0x49, 3, 3}},
      {ToBoolean(ToUint(Dup(Expr::This()))), {0x58, 2, 0x57, 2, 0x48, 2, 0x4A, 2}},
      {QuestionOf(7) == RuleRef(2), {0x42, 3, 7, 0x41, 2, 0x3F, 3, 2, 0x2F, 2}},
      {QuestionIn(7), {0x42, 3, 7, 0x51, 2}},
      {QuestionIn(7, 9), {0x42, 3, 7, 0x51, 4, 9, 0}},
      {QuestionIn(7, 0, "00000001-0002-0003-0405-060708090A0B"_guid),
       {0x42, 3, 7, 0x51, 20, 0, 0, 1, 0, 0, 0, 2, 0, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11}},
      {Expr::Version() == Expr::Undefined() || Expr::False(), {0x28, 2, 0x55, 2, 0x2F, 2, 0x47, 2, 0x16, 2}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A view into the expression's own code, so it is copied into a vector for the comparison
    // while the table still holds the expression.
    const Bytes code = cases[i].first.Code();
    EXPECT_EQ(std::vector<uint8_t>(code.begin(), code.end()), cases[i].second) << "case " << i;
  }
}

}  // namespace
}  // namespace hii
