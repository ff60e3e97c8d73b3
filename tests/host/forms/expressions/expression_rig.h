// The expression units over fakes of what they need, and a small scan that turns a form package into the setup data
// that the units walk: a page per form, a control per question, statement, check and rule, each with the outermost
// condition around it. Shared by the host tests and the fuzzer.
#pragma once

#include <algorithm>
#include <map>

#include "forms/expressions/control_conditions.h"
#include "uefi/text.h"

namespace expression_rig {

// Each variable index names one byte vector, which tests may read and write directly through
// values. GetValue and SetValue refuse an unknown index with EFI_NOT_FOUND and a range outside the
// vector with EFI_INVALID_PARAMETER, and a refused call changes nothing.
class FakeVariables : public VariableValues {
 public:
  std::vector<std::vector<uint8_t>> values;
  // Counts successful SetValue calls only, so a test can tell a write that never came from one
  // that stored the same bytes again.
  uint32_t writes = 0;

  Status GetValue(VariableIndex variable, uint32_t offset, MutableBytes out) override {
    if (variable >= values.size()) return EFI_NOT_FOUND;
    const Result<Bytes> stored = Slice(values[variable], offset, out.size());
    if (!stored) return EFI_INVALID_PARAMETER;
    BytesCopy(out, *stored);
    return EFI_SUCCESS;
  }
  Status SetValue(VariableIndex variable, uint32_t offset, Bytes value) override {
    if (variable >= values.size()) return EFI_NOT_FOUND;
    // The range is checked before the copy, because the copy itself goes through a plain subspan.
    // A store never grows: with 16 bytes, two bytes at offset 15 are refused.
    if (!Slice(values[variable], offset, value.size())) return EFI_INVALID_PARAMETER;
    BytesCopy(MutableBytes(values[variable]).subspan(offset), value);
    ++writes;
    return EFI_SUCCESS;
  }
};

// Texts are keyed by package and id together, so the same id in two packages is two different
// strings.
class FakeStrings : public FormStrings {
 public:
  std::map<std::pair<HiiHandle, StringId>, String> texts;
  // Ids are handed out from one counter for all packages, starting at 0x4000, so texts that a test
  // plants under lower ids don't collide with added ones.
  StringId next = 0x4000;
  uint32_t added = 0;

  Result<String> Get(HiiHandle hii, StringId id) override {
    const auto found = texts.find({hii, id});
    if (found == texts.end()) return EFI_NOT_FOUND;
    return found->second;
  }
  Result<StringId> Add(HiiHandle hii, StringView text) override {
    ++added;
    texts[{hii, next}] = String(text);
    return next++;
  }
  Status Update(HiiHandle hii, StringId id, StringView text) override {
    const auto found = texts.find({hii, id});
    if (found == texts.end()) return EFI_NOT_FOUND;
    found->second = String(text);
    return EFI_SUCCESS;
  }
  // Plants a text and returns its id. It can unwrap the result unchecked because Add in this fake
  // never fails, but it also raises the added count, so a test should compare that count with its
  // value after the setup.
  StringId Put(HiiHandle hii, StringView text) { return *Add(hii, text); }
};

// '*' and '?' without character sets, ignoring the case of ASCII letters.
inline bool Matches(StringView text, StringView pattern) {
  // A used-up pattern matches only a used-up text, so the whole text has to be covered and not
  // just its start.
  if (pattern.empty()) return text.empty();
  if (pattern[0] == u'*') {
    // The star tries each possible run, from no characters up to the whole rest. The bound
    // includes text.size() so that a trailing star can match an empty rest. For "ab" against "*b",
    // skip 0 compares a with b and fails, skip 1 matches.
    for (size_t skip = 0; skip <= text.size(); ++skip) {
      if (Matches(text.substr(skip), pattern.substr(1))) return true;
    }
    return false;
  }
  if (text.empty()) return false;
  if (pattern[0] != u'?' && AsciiToUpper(pattern[0]) != AsciiToUpper(text[0])) return false;
  return Matches(text.substr(1), pattern.substr(1));
}

class FakeCollation : public TextCollation {
 public:
  Result<bool> MetaiMatch(StringView text, StringView pattern) override { return Matches(text, pattern); }
  Status ToLower(String& text) override {
    for (char16_t& c : text) c = AsciiToLower(c);
    return EFI_SUCCESS;
  }
  Status ToUpper(String& text) override {
    for (char16_t& c : text) c = AsciiToUpper(c);
    return EFI_SUCCESS;
  }
};

// A handle without an entry gives an empty text rather than an error, and StringOf gives an empty
// text for everything.
class FakePaths : public DevicePathTexts {
 public:
  std::map<HiiHandle, String> paths;

  String DevicePathTextOfHandle(HiiHandle hii) override {
    const auto found = paths.find(hii);
    return found == paths.end() ? String() : found->second;
  }
  String StringOf(HiiHandle, StringId) override { return {}; }
};

class FakeAccess : public AccessLevelSource {
 public:
  AccessLevel level = AccessLevel::Administrator;
  AccessLevel Granted() const override { return level; }
};

// Records each message that would be shown. With available set to false, Show reports failure and
// records nothing, which stands for a display that can't be reached.
class FakeMessages : public CheckMessages {
 public:
  bool available = true;
  std::vector<CheckMessage> shown;
  bool Show(const CheckMessage& message) override {
    if (!available) return false;
    shown.push_back(message);
    return true;
  }
};

// Makes a recognisable handle from a number. The fakes here only use it as a map key and never
// follow it as a pointer.
inline HiiHandle HandleNumber(uintptr_t number) { return reinterpret_cast<HiiHandle>(number); }

// Op layouts the scan reads.
inline constexpr size_t kPackageHeaderSize = 4;
// These offsets count from the first byte of the op, so its two-byte header is included.
inline constexpr size_t kFormSetGuidOffset = 2;
inline constexpr size_t kFormIdOffset = 2;
inline constexpr size_t kQuestionStoreOffset = 8;
inline constexpr size_t kNumericFlagsOffset = 13;
inline constexpr size_t kStringMaxSizeOffset = 14;
// One more than for a string, because a password's minimum size before it takes two bytes and a
// string's takes one.
inline constexpr size_t kPasswordMaxSizeOffset = 15;
inline constexpr size_t kRuleIdOffset = 2;
inline constexpr size_t kBufferStoreGuidOffset = 2;
inline constexpr size_t kBufferStoreIdOffset = 18;
inline constexpr size_t kBufferStoreSizeOffset = 20;
inline constexpr size_t kEfiStoreIdOffset = 2;
inline constexpr size_t kEfiStoreGuidOffset = 4;
inline constexpr size_t kEfiStoreSizeOffset = 24;
inline constexpr size_t kDateWidth = 4;
inline constexpr size_t kTimeWidth = 3;

// None tells the scan to make no control for the op. That covers forms, stores, the End op and the
// ops inside expressions.
inline ControlType TypeOf(IfrOp op) {
  switch (op) {
    case IfrOp::OneOf: return ControlType::PopupSel;
    case IfrOp::CheckBox: return ControlType::Checkbox;
    case IfrOp::Numeric: return ControlType::Numeric;
    case IfrOp::Password: return ControlType::Password;
    case IfrOp::String: return ControlType::String;
    case IfrOp::OrderedList: return ControlType::OrderedList;
    case IfrOp::Date: return ControlType::Date;
    case IfrOp::Time: return ControlType::Time;
    case IfrOp::Action: return ControlType::Action;
    case IfrOp::Ref: return ControlType::Submenu;
    case IfrOp::Text: return ControlType::Text;
    case IfrOp::Subtitle: return ControlType::Subtitle;
    case IfrOp::InconsistentIf: return ControlType::InconsistentIf;
    case IfrOp::NoSubmitIf: return ControlType::NoSubmitIf;
    case IfrOp::Rule: return ControlType::Rule;
    default: return ControlType::None;
  }
}

// The question's size in its store, in bytes. Kinds without a case, such as ordered lists and
// actions, get 0, and an operand that can't be read counts as 0.
inline uint16_t WidthOf(const IfrOpView& op) {
  switch (op.code()) {
    case IfrOp::OneOf:
    case IfrOp::Numeric:
      // The low two bits of the flags are the power of two of the width: 0 gives 1 byte, 1 gives
      // 2, 2 gives 4 and 3 gives 8. The mask drops the other flag bits.
      return static_cast<uint16_t>(1u << (OperandOf<uint8_t>(op, kNumericFlagsOffset).ValueOr(0) & 3));
    case IfrOp::CheckBox: return 1;
    // The op gives the maximum in characters and the store holds two bytes for each, so a maximum
    // of 6 gives a width of 12.
    case IfrOp::String: return static_cast<uint16_t>(OperandOf<uint8_t>(op, kStringMaxSizeOffset).ValueOr(0) * 2);
    case IfrOp::Password: return static_cast<uint16_t>(OperandOf<uint16_t>(op, kPasswordMaxSizeOffset).ValueOr(0) * 2);
    case IfrOp::Date: return kDateWidth;
    case IfrOp::Time: return kTimeWidth;
    default: return 0;
  }
}

// Appends the forms of one form package to the setup data and gives its stores a zeroed value each.
inline void AddFormPackage(SetupData& setup, FakeVariables& variables, HiiHandle hii, Bytes package) {
  // A package with nothing behind its header leaves an empty range, and no control is made from
  // it.
  const Bytes ifr = package.size() > kPackageHeaderSize ? package.subspan(kPackageHeaderSize) : Bytes{};
  std::vector<uint8_t> scopes;  // the opcodes of the open scopes
  // Where the outermost open condition starts, as an offset into ifr. It is optional because 0 is
  // a valid offset.
  std::optional<size_t> openCondition;
  // How many condition scopes are open, counting from the outermost one. At 0 that one has been
  // closed and openCondition is dropped.
  size_t conditionDepth = 0;
  // Empty until the first form op, so statements ahead of it make no control.
  std::optional<PageIndex> page;
  FormSetIndex formSet = 0;
  size_t offset = 0;
  // Pairs the bytes from an op to the end of the package with the op's offset in the whole
  // package: the op at offset 0 of ifr gets package offset 4. The bytes are a view, so the package
  // must outlive the controls made from it.
  const auto position = [&](size_t at) {
    return IfrPosition{ifr.subspan(at), static_cast<uint32_t>(at + kPackageHeaderSize)};
  };
  // Keeps two lists in step: the record at index i of setup.variables has its bytes in
  // variables.values[i].
  const auto addStore = [&](uint16_t storeId, const Guid& vendor, uint16_t size) {
    VariableRecord record;
    record.vendor = vendor;
    record.storeId = storeId;
    record.owner = hii;
    record.size = size;
    setup.variables.push_back(record);
    // The list of values only grows here, so bytes already held for earlier stores survive when
    // another package is added.
    if (variables.values.size() < setup.variables.size()) variables.values.resize(setup.variables.size());
    variables.values[setup.variables.size() - 1].assign(size, 0);
  };

  // The scan stops at the first offset where no op can be read, be it the end or a malformed op.
  // What was added up to there stays in the setup data.
  while (const Result<IfrOpView> op = IfrOpAt(ifr, offset)) {
    switch (op->code()) {
      case IfrOp::FormSet:
        // Taken before the push, so it is the index that the new form set is about to get. The
        // forms that follow refer to it.
        formSet = static_cast<FormSetIndex>(setup.formSets.size());
        setup.formSets.push_back({OperandOf<Guid>(*op, kFormSetGuidOffset).ValueOr(Guid{})});
        break;
      case IfrOp::VarStore:
        addStore(OperandOf<uint16_t>(*op, kBufferStoreIdOffset).ValueOr(0),
                 OperandOf<Guid>(*op, kBufferStoreGuidOffset).ValueOr(Guid{}),
                 OperandOf<uint16_t>(*op, kBufferStoreSizeOffset).ValueOr(0));
        break;
      case IfrOp::VarStoreEfi:
        addStore(OperandOf<uint16_t>(*op, kEfiStoreIdOffset).ValueOr(0),
                 OperandOf<Guid>(*op, kEfiStoreGuidOffset).ValueOr(Guid{}),
                 OperandOf<uint16_t>(*op, kEfiStoreSizeOffset).ValueOr(0));
        break;
      case IfrOp::Form: {
        Page& added = setup.pages.emplace_back();
        added.hii = hii;
        added.formSet = formSet;
        added.form = OperandOf<uint16_t>(*op, kFormIdOffset).ValueOr(0);
        added.index = static_cast<PageIndex>(setup.pages.size() - 1);
        page = added.index;
        break;
      }
      default: break;
    }

    const bool isCondition = IsConditionOp(op->code());
    // A condition inside an open one doesn't replace it. Controls refer to the outermost
    // condition, and a walk from there meets the inner ones on its way.
    if (isCondition && !openCondition) {
      openCondition = offset;
      conditionDepth = 0;
    }
    const ControlType type = TypeOf(op->code());
    if (type != ControlType::None && page) {
      Control control;
      control.hii = hii;
      control.type = type;
      control.page = *page;
      if (type == ControlType::Rule) {
        control.question = OperandOf<uint8_t>(*op, kRuleIdOffset).ValueOr(0);
        // A rule is evaluated from the op behind its own, where its expression begins. Its id
        // takes the place of a question id.
        control.condition = position(offset + op->size());
      } else if (type == ControlType::InconsistentIf || type == ControlType::NoSubmitIf) {
        // A check refers to itself as its condition and leaves op empty, unlike the statements
        // below.
        control.condition = position(offset);
      } else {
        control.op = position(offset);
        if (openCondition) control.condition = position(*openCondition);
        if (IsQuestionOp(op->code())) {
          control.question = OperandOf<uint16_t>(*op, ifr_field::kQuestionIdAt).ValueOr(0);
          const uint16_t store = OperandOf<uint16_t>(*op, kQuestionStoreOffset).ValueOr(0);
          // The lookup sees only stores added so far, so a store has to come before the questions
          // that use it. An unknown store falls back to variable 0, which in a Rig with its own
          // setup data is an empty placeholder.
          control.variable = VarFindByStoreId(setup, store, control).ValueOr(0);
          control.width = WidthOf(*op);
        }
      }
      // The size before the push is the index that the control gets, so this line must stay ahead
      // of the next one.
      setup.pages[*page].controls.push_back(static_cast<ControlIndex>(setup.controls.size()));
      setup.controls.push_back(control);
    }

    if (op->code() == IfrOp::End) {
      // An End without an open scope is passed over. Otherwise the top of the stack says which op
      // it closes.
      if (!scopes.empty()) {
        // The count drops only when the closed scope belonged to a condition, not to a form or
        // question. For a gray-out around a closed suppress and a numeric, it runs 1, 2, 1, then 0
        // at the last End, so the numeric still finds its condition.
        if (IsConditionOp(static_cast<IfrOp>(scopes.back())) && openCondition && --conditionDepth == 0)
          openCondition.reset();
        scopes.pop_back();
      }
    } else if (op->opensScope()) {
      scopes.push_back(Raw(op->code()));
      // Only conditions that open a scope are counted, matching the ones whose End lowers the
      // count.
      if (isCondition) ++conditionDepth;
    }
    offset += op->size();
  }
}

// Everything the expression units need, wired together over fakes: over setup data of its own with a root page that
// has no package list, or over setup data that a parser made, with every store zeroed.
struct Rig {
  SetupData ownSetup;
  // Refers either to ownSetup or to the caller's data. In the second case ownSetup stays empty and
  // the caller's data must outlive the rig.
  SetupData& setup;
  FakeVariables variables;
  FakeStrings strings;
  FakeCollation collation;
  FakePaths paths;
  FakeAccess access;
  FakeMessages messages;
  // Members are built in the order of their declaration, and each unit takes references to ones
  // above it, so a unit has to stay below everything it is given.
  QuestionIndex questions{setup};
  ExpressionEvaluator expressions{setup, questions, variables, strings, collation, paths};
  FormMapEvaluator formMaps{setup, expressions, variables};
  ControlConditions conditions{setup, questions, expressions, formMaps, access, messages};

  Rig() : setup(ownSetup) {
    // Page 0 and variable 0 are placeholders with one empty value to match, so the first form
    // added becomes page 1 and the first store variable 1.
    setup.pages.emplace_back();
    setup.variables.emplace_back();
    variables.values.resize(1);
  }
  explicit Rig(SetupData& parsed) : setup(parsed) {
    // One zeroed value per record, in the same order, because a variable index addresses both
    // lists. Records appended later need a value of their own.
    for (const VariableRecord& variable : setup.variables) variables.values.emplace_back(variable.size, 0);
  }

  void Add(HiiHandle hii, Bytes package) { AddFormPackage(setup, variables, hii, package); }
};

// Asks every unit about every control: what the joint fuzzing of parser and evaluator calls once a package is read.
inline void EvaluateEveryControl(Rig& rig) {
  for (size_t index = 0; index < rig.setup.controls.size(); ++index) {
    Control& control = rig.setup.controls[index];
    (void)rig.conditions.ControlEvalCondition(control);
    (void)rig.conditions.CondGetCompareValue(control);
    (void)rig.expressions.ExprEvaluate(control);
    // Rules and checks from the scan carry a condition but no op, so there is nothing to hand to
    // the form-map evaluator.
    if (control.op) (void)rig.formMaps.FormMapExprEvaluate(control.op.bytes, control);
  }
  (void)rig.conditions.FormCheckNoSubmit();
}

}  // namespace expression_rig
