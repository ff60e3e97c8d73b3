// Builds a form package from declarations that read like the form set they describe:
//
//   FormSetBuilder set({.guid = kGuid, .title = Str::Title, .help = Str::Help});
//   set.VarStore({.id = kSetupStore, .guid = kSetupGuid, .name = "Setup", .size = sizeof(SetupData)});
//   set.Form({.id = kMainForm, .title = Str::Main}, [&] {
//     set.OneOf({.question = kBootModeQuestion, .prompt = Str::BootMode, .help = Str::BootModeHelp,
//                .varStore = kSetupStore, .offset = offsetof(SetupData, bootMode),
//                .options = {{.text = Str::Fast, .value = 0, .standardDefault = true}, {.text = Str::Full, .value =
//                1}}});
//     set.SuppressIf(Question(kBootModeQuestion) == 0, [&] {
//       set.Numeric({.prompt = Str::Delay, .varStore = kSetupStore, .offset = offsetof(SetupData, delay),
//                    .size = 2, .maximum = 30, .defaults = {{.value = 5}}});
//     });
//   });
//   Result<std::vector<uint8_t>> package = set.Finish();
//
// Scopes (forms, conditions, questions with options or defaults) are lambdas, so every one is closed. Form and
// question ids are the caller's where given and allocated otherwise. The first mistake (a duplicate id, a question
// outside its store, a link to a form the set lacks) is kept with the place in the source that made it, and makes
// `Finish` fail.
#pragma once

#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "hii/expression.h"
#include "hii/ifr_writer.h"

namespace hii {

using FormId = uint16_t;
using VarStoreId = uint16_t;
using DefaultStoreId = uint16_t;
using SourceLocation = std::source_location;

struct BuildError {
  Status status;
  const char* message;
  uint32_t id;  // The id or value that the message is about.
  SourceLocation where;
};

// "file:line: message (id)", as a compiler would report it.
std::string BuildErrorText(const BuildError& error);

struct FormSetInfo {
  Guid guid;
  StringId title;
  StringId help = 0;
  std::vector<Guid> classGuids = {kPlatformSetupFormSetGuid};
  // Where ids that the caller leaves to the builder begin.
  QuestionId firstAllocatedQuestion = 0x1000;
  FormId firstAllocatedForm = 0x1000;
};

struct FormInfo {
  FormId id = 0;
  StringId title;
};

struct DefaultStoreInfo {
  DefaultStoreId id;
  StringId name = 0;
};

// A buffer that the form set's driver holds and reaches through configuration strings.
struct VarStoreInfo {
  VarStoreId id;
  Guid guid;
  std::string_view name;
  uint16_t size;
};

// Values that the driver names one by one; a question's `offset` is the string id of its value's name.
struct NameValueStoreInfo {
  VarStoreId id;
  Guid guid;
};

// A UEFI variable read and written directly.
struct EfiVarStoreInfo {
  VarStoreId id;
  Guid guid;
  std::string_view name;
  uint16_t size;
  uint32_t attributes = 0x7;  // Non-volatile, boot service and runtime access.
};

// A question's default in one default store: a number (dates and times packed by `DateValue` and `TimeValue`, a
// string question's string id), the bytes of an ordered list, or an expression evaluated by the browser.
struct Default {
  DefaultStoreId store = kDefaultStoreStandard;
  uint64_t value = 0;
  std::vector<uint8_t> buffer;
  Expr expression;
};

constexpr uint64_t DateValue(uint16_t year, uint8_t month, uint8_t day) {
  return year | uint64_t{month} << 16 | uint64_t{day} << 24;
}
constexpr uint64_t TimeValue(uint8_t hour, uint8_t minute, uint8_t second) {
  return hour | uint64_t{minute} << 8 | uint64_t{second} << 16;
}

struct Option {
  StringId text;
  uint64_t value = 0;
  bool standardDefault = false;
  bool manufacturingDefault = false;
  // The option is offered only while this does not hold.
  Expr suppressIf;
};

struct OneOfQuestion {
  QuestionId question = 0;
  StringId prompt;
  StringId help = 0;
  uint8_t flags = 0;
  VarStoreId varStore = 0;
  uint16_t offset = 0;
  uint8_t size = 1;
  NumericDisplay display = NumericDisplay::UnsignedDecimal;
  std::vector<Option> options;
  std::vector<Default> defaults;
};

struct CheckBoxQuestion {
  QuestionId question = 0;
  StringId prompt;
  StringId help = 0;
  uint8_t flags = 0;
  VarStoreId varStore = 0;
  uint16_t offset = 0;
  bool standardDefault = false;
  bool manufacturingDefault = false;
  std::vector<Default> defaults;
};

struct NumericQuestion {
  QuestionId question = 0;
  StringId prompt;
  StringId help = 0;
  uint8_t flags = 0;
  VarStoreId varStore = 0;
  uint16_t offset = 0;
  uint8_t size = 1;
  NumericDisplay display = NumericDisplay::UnsignedDecimal;
  uint64_t minimum = 0;
  uint64_t maximum = 0;
  uint64_t step = 0;
  std::vector<Default> defaults;
};

struct StringQuestion {
  QuestionId question = 0;
  StringId prompt;
  StringId help = 0;
  uint8_t flags = 0;
  VarStoreId varStore = 0;
  uint16_t offset = 0;
  uint8_t minSize = 0;  // In characters.
  uint8_t maxSize;
  bool multiLine = false;
  std::vector<Default> defaults;
};

struct PasswordQuestion {
  QuestionId question = 0;
  StringId prompt;
  StringId help = 0;
  uint8_t flags = 0;
  VarStoreId varStore = 0;
  uint16_t offset = 0;
  uint16_t minSize = 0;  // In characters.
  uint16_t maxSize;
};

struct OrderedListQuestion {
  QuestionId question = 0;
  StringId prompt;
  StringId help = 0;
  uint8_t flags = 0;
  VarStoreId varStore = 0;
  uint16_t offset = 0;
  uint8_t maxContainers;
  uint8_t elementSize = 1;
  bool uniqueSet = false;
  bool noEmptySet = false;
  std::vector<Option> options;
  std::vector<Default> defaults;
};

struct DateQuestion {
  QuestionId question = 0;
  StringId prompt;
  StringId help = 0;
  uint8_t flags = 0;
  VarStoreId varStore = 0;
  uint16_t offset = 0;
  TimeStorage storage = TimeStorage::VarStore;
  bool hideYear = false;
  bool hideMonth = false;
  bool hideDay = false;
  std::vector<Default> defaults;
};

struct TimeQuestion {
  QuestionId question = 0;
  StringId prompt;
  StringId help = 0;
  uint8_t flags = 0;
  VarStoreId varStore = 0;
  uint16_t offset = 0;
  TimeStorage storage = TimeStorage::VarStore;
  bool hideHour = false;
  bool hideMinute = false;
  bool hideSecond = false;
  std::vector<Default> defaults;
};

struct ActionQuestion {
  QuestionId question = 0;
  StringId prompt;
  StringId help = 0;
  uint8_t flags = 0;
  VarStoreId varStore = 0;
  uint16_t offset = 0;
  StringId config = 0;  // The configuration string sent when the action is taken; 0 for none.
};

// A link to a form: of this form set by `form` alone, to a question in it by `targetQuestion`, of another form set by
// `formSet`, of another driver by `devicePath`. `stored` makes a link whose target is the question's own value.
struct RefQuestion {
  QuestionId question = 0;
  StringId prompt;
  StringId help = 0;
  uint8_t flags = 0;
  VarStoreId varStore = 0;
  uint16_t offset = 0;
  FormId form = 0;
  QuestionId targetQuestion = 0;
  Guid formSet = {};
  StringId devicePath = 0;
  bool stored = false;
};

struct ResetButtonInfo {
  StringId prompt;
  StringId help = 0;
  DefaultStoreId store = kDefaultStoreStandard;
};

struct TextInfo {
  StringId prompt;
  StringId help = 0;
  StringId text = 0;  // The second text shown beside the prompt.
};

struct SubtitleInfo {
  StringId prompt;
  StringId help = 0;
  bool horizontal = false;
};

// INCONSISTENT_IF and NO_SUBMIT_IF: the message shown while the condition holds.
struct CheckInfo {
  StringId message;
  Expr condition;
};

struct WarningInfo {
  StringId message;
  uint8_t timeoutSeconds = 0;
  Expr condition;
};

class FormSetBuilder {
 public:
  struct NoBody {
    void operator()() const {}
  };

  explicit FormSetBuilder(const FormSetInfo& info, SourceLocation where = SourceLocation::current());

  // Form-set level.
  void DefaultStore(const DefaultStoreInfo& info, SourceLocation where = SourceLocation::current());
  void VarStore(const VarStoreInfo& info, SourceLocation where = SourceLocation::current());
  void VarStore(const NameValueStoreInfo& info, SourceLocation where = SourceLocation::current());
  void VarStore(const EfiVarStoreInfo& info, SourceLocation where = SourceLocation::current());
  void Class(uint16_t value);
  void SubClass(uint16_t value);

  template <typename Body>
  FormId Form(const FormInfo& info, Body body, SourceLocation where = SourceLocation::current()) {
    const FormId id = OpenForm(info, where);
    body();
    CloseScope();
    return id;
  }

  // Statements.
  template <typename Body = NoBody>
  void Subtitle(const SubtitleInfo& info, Body body = {}, SourceLocation where = SourceLocation::current()) {
    OpenSubtitle(info, where);
    body();
    CloseScope();
  }
  void Text(const TextInfo& info, SourceLocation where = SourceLocation::current());
  void ResetButton(const ResetButtonInfo& info, SourceLocation where = SourceLocation::current());

  // Questions. The body adds ops to the question's scope: checks, refresh, a label for its own GUID op.
#define HII_QUESTION(Name, Info)                                                                        \
  template <typename Body = NoBody>                                                                     \
  QuestionId Name(const Info& info, Body body = {}, SourceLocation where = SourceLocation::current()) { \
    const QuestionId id = Open##Name(info, where);                                                      \
    body();                                                                                             \
    CloseScope();                                                                                       \
    return id;                                                                                          \
  }
  HII_QUESTION(OneOf, OneOfQuestion)
  HII_QUESTION(CheckBox, CheckBoxQuestion)
  HII_QUESTION(Numeric, NumericQuestion)
  HII_QUESTION(String, StringQuestion)
  HII_QUESTION(Password, PasswordQuestion)
  HII_QUESTION(OrderedList, OrderedListQuestion)
  HII_QUESTION(Date, DateQuestion)
  HII_QUESTION(Time, TimeQuestion)
  HII_QUESTION(Action, ActionQuestion)
  HII_QUESTION(Ref, RefQuestion)
#undef HII_QUESTION

  // Conditions around statements and questions (or, at form-set level, around forms).
  template <typename Body>
  void SuppressIf(const Expr& condition, Body body, SourceLocation where = SourceLocation::current()) {
    OpenCondition(IfrOp::SuppressIf, condition, where);
    body();
    CloseScope();
  }
  template <typename Body>
  void GrayOutIf(const Expr& condition, Body body, SourceLocation where = SourceLocation::current()) {
    OpenCondition(IfrOp::GrayOutIf, condition, where);
    body();
    CloseScope();
  }
  template <typename Body>
  void DisableIf(const Expr& condition, Body body, SourceLocation where = SourceLocation::current()) {
    OpenCondition(IfrOp::DisableIf, condition, where);
    body();
    CloseScope();
  }

  // Checks, inside a question's body or a form.
  void InconsistentIf(const CheckInfo& info, SourceLocation where = SourceLocation::current());
  void NoSubmitIf(const CheckInfo& info, SourceLocation where = SourceLocation::current());
  void WarningIf(const WarningInfo& info, SourceLocation where = SourceLocation::current());

  // Other ops inside a form or a question.
  void Rule(uint8_t id, const Expr& expression, SourceLocation where = SourceLocation::current());
  void Refresh(uint8_t intervalSeconds);
  void RefreshId(const Guid& eventGroup);
  void Locked();
  void ModalTag();
  void VarStoreDevice(StringId devicePath);
  // The place where a driver inserts ops at run time.
  void Label(uint16_t number);
  // A vendor's GUID op, with its data after the GUID.
  void GuidOp(const Guid& guid, Bytes data = {}, SourceLocation where = SourceLocation::current());

  // The form package, header included. Fails with the first error recorded.
  Result<std::vector<uint8_t>> Finish();
  const BuildError* Error() const { return error_.status == EFI_SUCCESS ? nullptr : &error_; }

 private:
  enum class ScopeKind : uint8_t { FormSet, Form, Condition, Question, Statement, Check };
  struct Scope {
    ScopeKind kind;
    size_t start;  // Where the op that opened it begins.
    size_t end;    // Where the op ends: a scope that holds nothing is closed by clearing the scope bit.
  };
  struct QuestionHeader {
    QuestionId question;
    StringId prompt;
    StringId help;
    uint8_t flags;
    VarStoreId varStore;
    uint16_t offset;
  };
  struct StoreRecord {
    VarStoreId id;
    uint16_t size;  // 0 for a name/value store, which has no size.
  };
  struct PendingRef {
    FormId form;
    SourceLocation where;
  };

  template <typename Info>
  static QuestionHeader HeaderOf(const Info& info) {
    return {info.question, info.prompt, info.help, info.flags, info.varStore, info.offset};
  }

  void Fail(Status status, const char* message, uint32_t id, SourceLocation where);
  bool InForm() const;
  bool AtFormSetLevel() const;
  bool CheckInForm(SourceLocation where);
  bool CheckAtFormSetLevel(SourceLocation where);
  void EndOp(size_t start, SourceLocation where);
  void OpenScope(ScopeKind kind, size_t start);
  void CloseScope();

  FormId OpenForm(const FormInfo& info, SourceLocation where);
  void OpenSubtitle(const SubtitleInfo& info, SourceLocation where);
  void OpenCondition(IfrOp op, const Expr& condition, SourceLocation where);
  void Check(IfrOp op, StringId message, const Expr& condition, Bytes extra, SourceLocation where);
  void DeclareStore(VarStoreId id, uint16_t size, SourceLocation where);

  // Writes a question's op up to its own operands; `width` is the bytes it takes in its store.
  struct OpenedQuestion {
    size_t start;
    QuestionId id;
  };
  OpenedQuestion BeginQuestion(IfrOp op, QuestionHeader header, size_t width, SourceLocation where);
  QuestionId AllocateQuestion(QuestionId wanted, SourceLocation where);
  void Options(const std::vector<Option>& options, IfrType type, size_t size, SourceLocation where);
  void Defaults(const std::vector<Default>& defaults, IfrType type, size_t size, SourceLocation where);

  QuestionId OpenOneOf(const OneOfQuestion& info, SourceLocation where);
  QuestionId OpenCheckBox(const CheckBoxQuestion& info, SourceLocation where);
  QuestionId OpenNumeric(const NumericQuestion& info, SourceLocation where);
  QuestionId OpenString(const StringQuestion& info, SourceLocation where);
  QuestionId OpenPassword(const PasswordQuestion& info, SourceLocation where);
  QuestionId OpenOrderedList(const OrderedListQuestion& info, SourceLocation where);
  QuestionId OpenDate(const DateQuestion& info, SourceLocation where);
  QuestionId OpenTime(const TimeQuestion& info, SourceLocation where);
  QuestionId OpenAction(const ActionQuestion& info, SourceLocation where);
  QuestionId OpenRef(const RefQuestion& info, SourceLocation where);

  IfrWriter out_;
  std::vector<Scope> scopes_;
  std::vector<bool> formIds_;
  std::vector<bool> questionIds_;
  std::vector<StoreRecord> stores_;
  std::vector<DefaultStoreId> defaultStores_;
  std::vector<PendingRef> refs_;
  QuestionId nextQuestion_;
  FormId nextForm_;
  BuildError error_{EFI_SUCCESS, nullptr, 0, {}};
  bool finished_ = false;
};

}  // namespace hii
