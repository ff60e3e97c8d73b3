#include "hii/form_set_builder.h"

#include <algorithm>

#include "hii/package.h"
#include "uefi/format.h"

namespace hii {

namespace {

constexpr size_t kIdCount = size_t{UINT16_MAX} + 1;
constexpr size_t kDateSize = 4;
constexpr size_t kTimeSize = 3;
constexpr size_t kBooleanSize = 1;
constexpr size_t kStringIdSize = sizeof(StringId);
constexpr size_t kReferenceSize = 22;  // Question, form, form-set GUID and device path.

// The size code of a one-of or numeric value; -1 for a size that has none.
int SizeCode(size_t size) {
  switch (size) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return -1;
  }
}

bool Fits(uint64_t value, size_t size) { return size >= sizeof(uint64_t) || value >> (8 * size) == 0; }

void WriteValue(ByteWriter& out, uint64_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) out.U8(i < sizeof(value) ? static_cast<uint8_t>(value >> (8 * i)) : 0);
}

}  // namespace

std::string BuildErrorText(const BuildError& error) {
  return StrFormat("%a:%u: %a (%u)", error.where.file_name(), error.where.line(), error.message, error.id);
}

FormSetBuilder::FormSetBuilder(const FormSetInfo& info, SourceLocation where)
    : formIds_(kIdCount),
      questionIds_(kIdCount),
      nextQuestion_(std::max<QuestionId>(info.firstAllocatedQuestion, 1)),
      nextForm_(std::max<FormId>(info.firstAllocatedForm, 1)) {
  if (info.classGuids.size() > kFormSetMaxClassGuids) {
    Fail(EFI_INVALID_PARAMETER, "a form set has at most three class GUIDs", info.classGuids.size(), where);
  }
  const size_t classCount = std::min(info.classGuids.size(), kFormSetMaxClassGuids);
  const size_t start = out_.BeginOp(IfrOp::FormSet, true);
  out_.Operands().Write(info.guid).U16(info.title).U16(info.help).U8(static_cast<uint8_t>(classCount));
  for (size_t i = 0; i < classCount; ++i) out_.Operands().Write(info.classGuids[i]);
  EndOp(start, where);
  OpenScope(ScopeKind::FormSet, start);
}

void FormSetBuilder::Fail(Status status, const char* message, uint32_t id, SourceLocation where) {
  if (Error() == nullptr) error_ = {status, message, id, where};
}

bool FormSetBuilder::InForm() const {
  return std::any_of(scopes_.begin(), scopes_.end(), [](const Scope& scope) { return scope.kind == ScopeKind::Form; });
}

bool FormSetBuilder::AtFormSetLevel() const {
  return std::all_of(scopes_.begin(), scopes_.end(), [](const Scope& scope) {
    return scope.kind == ScopeKind::FormSet || scope.kind == ScopeKind::Condition;
  });
}

bool FormSetBuilder::CheckInForm(SourceLocation where) {
  if (InForm()) return true;
  Fail(EFI_INVALID_PARAMETER, "a statement or question stands outside a form", 0, where);
  return false;
}

bool FormSetBuilder::CheckAtFormSetLevel(SourceLocation where) {
  if (AtFormSetLevel()) return true;
  Fail(EFI_INVALID_PARAMETER, "a form or store is declared inside a form", 0, where);
  return false;
}

void FormSetBuilder::EndOp(size_t start, SourceLocation where) {
  if (!out_.EndOp(start)) {
    Fail(EFI_BAD_BUFFER_SIZE, "an op is longer than its length byte allows", out_.Position() - start, where);
  }
}

void FormSetBuilder::OpenScope(ScopeKind kind, size_t start) { scopes_.push_back({kind, start, out_.Position()}); }

void FormSetBuilder::CloseScope() {
  if (scopes_.empty()) Panic("an IFR scope was closed twice");
  const Scope scope = scopes_.back();
  scopes_.pop_back();
  const bool droppable = scope.kind == ScopeKind::Question || scope.kind == ScopeKind::Statement;
  if (droppable && out_.Position() == scope.end) {
    out_.SetScope(scope.start, false);
  } else {
    out_.Simple(IfrOp::End);
  }
}

void FormSetBuilder::DeclareStore(VarStoreId id, uint16_t size, SourceLocation where) {
  if (id == 0) Fail(EFI_INVALID_PARAMETER, "variable store id 0 names no store", id, where);
  const bool taken =
      std::any_of(stores_.begin(), stores_.end(), [id](const StoreRecord& store) { return store.id == id; });
  if (taken) Fail(EFI_INVALID_PARAMETER, "variable store id is already used", id, where);
  stores_.push_back({id, size});
}

void FormSetBuilder::DefaultStore(const DefaultStoreInfo& info, SourceLocation where) {
  if (!CheckAtFormSetLevel(where)) return;
  if (std::find(defaultStores_.begin(), defaultStores_.end(), info.id) != defaultStores_.end()) {
    Fail(EFI_INVALID_PARAMETER, "default store id is already used", info.id, where);
  }
  defaultStores_.push_back(info.id);
  const size_t start = out_.BeginOp(IfrOp::DefaultStore);
  out_.Operands().U16(info.name).U16(info.id);
  EndOp(start, where);
}

void FormSetBuilder::VarStore(const VarStoreInfo& info, SourceLocation where) {
  if (!CheckAtFormSetLevel(where)) return;
  DeclareStore(info.id, info.size, where);
  const size_t start = out_.BeginOp(IfrOp::VarStore);
  out_.Operands().Write(info.guid).U16(info.id).U16(info.size).AsciiString(info.name);
  EndOp(start, where);
}

void FormSetBuilder::VarStore(const NameValueStoreInfo& info, SourceLocation where) {
  if (!CheckAtFormSetLevel(where)) return;
  DeclareStore(info.id, 0, where);
  const size_t start = out_.BeginOp(IfrOp::VarStoreNameValue);
  out_.Operands().U16(info.id).Write(info.guid);
  EndOp(start, where);
}

void FormSetBuilder::VarStore(const EfiVarStoreInfo& info, SourceLocation where) {
  if (!CheckAtFormSetLevel(where)) return;
  DeclareStore(info.id, info.size, where);
  const size_t start = out_.BeginOp(IfrOp::VarStoreEfi);
  out_.Operands().U16(info.id).Write(info.guid).U32(info.attributes).U16(info.size).AsciiString(info.name);
  EndOp(start, where);
}

void FormSetBuilder::Class(uint16_t value) {
  GuidOp(kIfrExtensionGuid, ByteWriter().U8(Raw(IfrExtension::Class)).U16(value).View());
}

void FormSetBuilder::SubClass(uint16_t value) {
  GuidOp(kIfrExtensionGuid, ByteWriter().U8(Raw(IfrExtension::SubClass)).U16(value).View());
}

void FormSetBuilder::Label(uint16_t number) {
  GuidOp(kIfrExtensionGuid, ByteWriter().U8(Raw(IfrExtension::Label)).U16(number).View());
}

void FormSetBuilder::GuidOp(const Guid& guid, Bytes data, SourceLocation where) {
  const size_t start = out_.BeginOp(IfrOp::Guid);
  out_.Operands().Write(guid).Bytes(data);
  EndOp(start, where);
}

FormId FormSetBuilder::OpenForm(const FormInfo& info, SourceLocation where) {
  CheckAtFormSetLevel(where);
  FormId id = info.id;
  if (id == 0) {
    while (nextForm_ == 0 || formIds_[nextForm_]) ++nextForm_;
    id = nextForm_;
  } else if (formIds_[id]) {
    Fail(EFI_INVALID_PARAMETER, "form id is already used", id, where);
  }
  formIds_[id] = true;
  const size_t start = out_.BeginOp(IfrOp::Form, true);
  out_.Operands().U16(id).U16(info.title);
  EndOp(start, where);
  OpenScope(ScopeKind::Form, start);
  return id;
}

void FormSetBuilder::OpenSubtitle(const SubtitleInfo& info, SourceLocation where) {
  CheckInForm(where);
  const size_t start = out_.BeginOp(IfrOp::Subtitle, true);
  out_.Operands().U16(info.prompt).U16(info.help).U8(info.horizontal ? kSubtitleHorizontal : 0);
  EndOp(start, where);
  OpenScope(ScopeKind::Statement, start);
}

void FormSetBuilder::Text(const TextInfo& info, SourceLocation where) {
  CheckInForm(where);
  const size_t start = out_.BeginOp(IfrOp::Text);
  out_.Operands().U16(info.prompt).U16(info.help).U16(info.text);
  EndOp(start, where);
}

void FormSetBuilder::ResetButton(const ResetButtonInfo& info, SourceLocation where) {
  CheckInForm(where);
  const size_t start = out_.BeginOp(IfrOp::ResetButton);
  out_.Operands().U16(info.prompt).U16(info.help).U16(info.store);
  EndOp(start, where);
}

void FormSetBuilder::OpenCondition(IfrOp op, const Expr& condition, SourceLocation where) {
  if (condition.empty()) Fail(EFI_INVALID_PARAMETER, "a condition has no expression", 0, where);
  out_.Simple(op, true);
  const size_t start = out_.Position() - kIfrHeaderSize;
  out_.Append(condition.Code());
  OpenScope(ScopeKind::Condition, start);
}

void FormSetBuilder::Check(IfrOp op, StringId message, const Expr& condition, Bytes extra, SourceLocation where) {
  CheckInForm(where);
  if (condition.empty()) Fail(EFI_INVALID_PARAMETER, "a check has no expression", 0, where);
  const size_t start = out_.BeginOp(op, true);
  out_.Operands().U16(message).Bytes(extra);
  EndOp(start, where);
  OpenScope(ScopeKind::Check, start);
  out_.Append(condition.Code());
  CloseScope();
}

void FormSetBuilder::InconsistentIf(const CheckInfo& info, SourceLocation where) {
  Check(IfrOp::InconsistentIf, info.message, info.condition, {}, where);
}

void FormSetBuilder::NoSubmitIf(const CheckInfo& info, SourceLocation where) {
  Check(IfrOp::NoSubmitIf, info.message, info.condition, {}, where);
}

void FormSetBuilder::WarningIf(const WarningInfo& info, SourceLocation where) {
  Check(IfrOp::WarningIf, info.message, info.condition, BytesOf(info.timeoutSeconds), where);
}

void FormSetBuilder::Rule(uint8_t id, const Expr& expression, SourceLocation where) {
  CheckInForm(where);
  if (expression.empty()) Fail(EFI_INVALID_PARAMETER, "a rule has no expression", id, where);
  const size_t start = out_.BeginOp(IfrOp::Rule, true);
  out_.Operands().U8(id);
  EndOp(start, where);
  OpenScope(ScopeKind::Check, start);
  out_.Append(expression.Code());
  CloseScope();
}

void FormSetBuilder::Refresh(uint8_t intervalSeconds) {
  const size_t start = out_.BeginOp(IfrOp::Refresh);
  out_.Operands().U8(intervalSeconds);
  EndOp(start, SourceLocation::current());
}

void FormSetBuilder::RefreshId(const Guid& eventGroup) {
  const size_t start = out_.BeginOp(IfrOp::RefreshId);
  out_.Operands().Write(eventGroup);
  EndOp(start, SourceLocation::current());
}

void FormSetBuilder::Locked() { out_.Simple(IfrOp::Locked); }
void FormSetBuilder::ModalTag() { out_.Simple(IfrOp::ModalTag); }

void FormSetBuilder::VarStoreDevice(StringId devicePath) {
  const size_t start = out_.BeginOp(IfrOp::VarStoreDevice);
  out_.Operands().U16(devicePath);
  EndOp(start, SourceLocation::current());
}

QuestionId FormSetBuilder::AllocateQuestion(QuestionId wanted, SourceLocation where) {
  QuestionId id = wanted;
  if (id == 0) {
    while (nextQuestion_ == 0 || questionIds_[nextQuestion_]) ++nextQuestion_;
    id = nextQuestion_;
  } else if (questionIds_[id]) {
    Fail(EFI_INVALID_PARAMETER, "question id is already used", id, where);
  }
  questionIds_[id] = true;
  return id;
}

FormSetBuilder::OpenedQuestion FormSetBuilder::BeginQuestion(IfrOp op, QuestionHeader header, size_t width,
                                                             SourceLocation where) {
  CheckInForm(where);
  if (std::any_of(scopes_.begin(), scopes_.end(), [](const Scope& s) { return s.kind == ScopeKind::Question; })) {
    Fail(EFI_INVALID_PARAMETER, "a question stands inside another question", header.question, where);
  }
  header.question = AllocateQuestion(header.question, where);
  if (header.varStore != 0) {
    const auto store = std::find_if(stores_.begin(), stores_.end(),
                                    [&](const StoreRecord& record) { return record.id == header.varStore; });
    if (store == stores_.end()) {
      Fail(EFI_NOT_FOUND, "the question names a variable store that the form set does not declare", header.varStore,
           where);
    } else if (store->size != 0 && size_t{header.offset} + width > store->size) {
      Fail(EFI_BAD_BUFFER_SIZE, "the question lies beyond the end of its variable store", header.offset, where);
    }
  }
  const size_t start = out_.BeginOp(op, true);
  out_.Operands().U16(header.prompt).U16(header.help).U16(header.question).U16(header.varStore);
  out_.Operands().U16(header.offset).U8(header.flags);
  return {start, header.question};
}

void FormSetBuilder::Options(const std::vector<Option>& options, IfrType type, size_t size, SourceLocation where) {
  for (const Option& option : options) {
    if (!Fits(option.value, size)) {
      Fail(EFI_INVALID_PARAMETER, "an option's value is wider than the question", option.value & UINT32_MAX, where);
    }
    if (!option.suppressIf.empty()) OpenCondition(IfrOp::SuppressIf, option.suppressIf, where);
    const uint8_t flags =
        (option.standardDefault ? kOptionDefault : 0) | (option.manufacturingDefault ? kOptionDefaultManufacturing : 0);
    const size_t start = out_.BeginOp(IfrOp::OneOfOption);
    out_.Operands().U16(option.text).U8(flags).U8(Raw(type));
    WriteValue(out_.Operands(), option.value, size);
    EndOp(start, where);
    if (!option.suppressIf.empty()) CloseScope();
  }
}

void FormSetBuilder::Defaults(const std::vector<Default>& defaults, IfrType type, size_t size, SourceLocation where) {
  for (const Default& value : defaults) {
    const bool known = value.store == kDefaultStoreStandard || value.store == kDefaultStoreManufacturing ||
                       std::find(defaultStores_.begin(), defaultStores_.end(), value.store) != defaultStores_.end();
    if (!known)
      Fail(EFI_NOT_FOUND, "a default names a default store that the form set does not declare", value.store, where);

    if (!value.expression.empty()) {
      // The value is the expression's, wrapped in a VALUE op inside the DEFAULT's scope.
      const size_t start = out_.BeginOp(IfrOp::Default, true);
      out_.Operands().U16(value.store).U8(Raw(IfrType::Other));
      EndOp(start, where);
      OpenScope(ScopeKind::Check, start);
      out_.Simple(IfrOp::Value, true);
      out_.Append(value.expression.Code());
      out_.Simple(IfrOp::End);
      CloseScope();
      continue;
    }

    const size_t start = out_.BeginOp(IfrOp::Default);
    out_.Operands().U16(value.store).U8(Raw(type));
    if (type == IfrType::Buffer) {
      if (value.buffer.size() > size) {
        Fail(EFI_INVALID_PARAMETER, "a default is longer than the question", value.buffer.size(), where);
      }
      out_.Operands().Bytes(value.buffer);
    } else {
      if (!Fits(value.value, size)) {
        Fail(EFI_INVALID_PARAMETER, "a default is wider than the question", value.value & UINT32_MAX, where);
      }
      WriteValue(out_.Operands(), value.value, size);
    }
    EndOp(start, where);
  }
}

QuestionId FormSetBuilder::OpenOneOf(const OneOfQuestion& info, SourceLocation where) {
  const int code = SizeCode(info.size);
  if (code < 0) Fail(EFI_INVALID_PARAMETER, "a one-of value is 1, 2, 4 or 8 bytes wide", info.size, where);
  const size_t size = code < 0 ? 1 : info.size;
  const IfrType type = static_cast<IfrType>(code < 0 ? 0 : code);
  const auto [start, id] = BeginQuestion(IfrOp::OneOf, HeaderOf(info), size, where);
  out_.Operands().U8(static_cast<uint8_t>((code < 0 ? 0 : code) | Raw(info.display)));
  // A one-of carries the numeric range fields too; the options alone decide its values.
  WriteValue(out_.Operands(), 0, 3 * size);
  EndOp(start, where);
  OpenScope(ScopeKind::Question, start);
  Options(info.options, type, size, where);
  Defaults(info.defaults, type, size, where);
  return id;
}

QuestionId FormSetBuilder::OpenCheckBox(const CheckBoxQuestion& info, SourceLocation where) {
  const auto [start, id] = BeginQuestion(IfrOp::CheckBox, HeaderOf(info), kBooleanSize, where);
  out_.Operands().U8((info.standardDefault ? kCheckBoxDefault : 0) |
                     (info.manufacturingDefault ? kCheckBoxDefaultManufacturing : 0));
  EndOp(start, where);
  OpenScope(ScopeKind::Question, start);
  Defaults(info.defaults, IfrType::Boolean, kBooleanSize, where);
  return id;
}

QuestionId FormSetBuilder::OpenNumeric(const NumericQuestion& info, SourceLocation where) {
  const int code = SizeCode(info.size);
  if (code < 0) Fail(EFI_INVALID_PARAMETER, "a numeric value is 1, 2, 4 or 8 bytes wide", info.size, where);
  const size_t size = code < 0 ? 1 : info.size;
  const auto [start, id] = BeginQuestion(IfrOp::Numeric, HeaderOf(info), size, where);
  for (const uint64_t limit : {info.minimum, info.maximum, info.step}) {
    if (!Fits(limit, size)) Fail(EFI_INVALID_PARAMETER, "a numeric limit is wider than the question", limit, where);
  }
  out_.Operands().U8(static_cast<uint8_t>((code < 0 ? 0 : code) | Raw(info.display)));
  WriteValue(out_.Operands(), info.minimum, size);
  WriteValue(out_.Operands(), info.maximum, size);
  WriteValue(out_.Operands(), info.step, size);
  EndOp(start, where);
  OpenScope(ScopeKind::Question, start);
  Defaults(info.defaults, static_cast<IfrType>(code < 0 ? 0 : code), size, where);
  return id;
}

QuestionId FormSetBuilder::OpenString(const StringQuestion& info, SourceLocation where) {
  if (info.minSize > info.maxSize)
    Fail(EFI_INVALID_PARAMETER, "a string's minimum exceeds its maximum", info.minSize, where);
  const auto [start, id] = BeginQuestion(IfrOp::String, HeaderOf(info), size_t{info.maxSize} * sizeof(char16_t), where);
  out_.Operands().U8(info.minSize).U8(info.maxSize).U8(info.multiLine ? kStringMultiLine : 0);
  EndOp(start, where);
  OpenScope(ScopeKind::Question, start);
  Defaults(info.defaults, IfrType::String, kStringIdSize, where);
  return id;
}

QuestionId FormSetBuilder::OpenPassword(const PasswordQuestion& info, SourceLocation where) {
  if (info.minSize > info.maxSize) {
    Fail(EFI_INVALID_PARAMETER, "a password's minimum exceeds its maximum", info.minSize, where);
  }
  const auto [start, id] =
      BeginQuestion(IfrOp::Password, HeaderOf(info), size_t{info.maxSize} * sizeof(char16_t), where);
  out_.Operands().U16(info.minSize).U16(info.maxSize);
  EndOp(start, where);
  OpenScope(ScopeKind::Question, start);
  return id;
}

QuestionId FormSetBuilder::OpenOrderedList(const OrderedListQuestion& info, SourceLocation where) {
  const int code = SizeCode(info.elementSize);
  if (code < 0)
    Fail(EFI_INVALID_PARAMETER, "an ordered list's entries are 1, 2, 4 or 8 bytes wide", info.elementSize, where);
  const size_t elementSize = code < 0 ? 1 : info.elementSize;
  const size_t width = info.maxContainers * elementSize;
  const auto [start, id] = BeginQuestion(IfrOp::OrderedList, HeaderOf(info), width, where);
  out_.Operands().U8(info.maxContainers);
  out_.Operands().U8((info.uniqueSet ? kOrderedListUniqueSet : 0) | (info.noEmptySet ? kOrderedListNoEmptySet : 0));
  EndOp(start, where);
  OpenScope(ScopeKind::Question, start);
  Options(info.options, static_cast<IfrType>(code < 0 ? 0 : code), elementSize, where);
  Defaults(info.defaults, IfrType::Buffer, width, where);
  return id;
}

QuestionId FormSetBuilder::OpenDate(const DateQuestion& info, SourceLocation where) {
  const auto [start, id] = BeginQuestion(IfrOp::Date, HeaderOf(info), kDateSize, where);
  out_.Operands().U8((info.hideYear ? kDateSuppressYear : 0) | (info.hideMonth ? kDateSuppressMonth : 0) |
                     (info.hideDay ? kDateSuppressDay : 0) | Raw(info.storage));
  EndOp(start, where);
  OpenScope(ScopeKind::Question, start);
  Defaults(info.defaults, IfrType::Date, kDateSize, where);
  return id;
}

QuestionId FormSetBuilder::OpenTime(const TimeQuestion& info, SourceLocation where) {
  const auto [start, id] = BeginQuestion(IfrOp::Time, HeaderOf(info), kTimeSize, where);
  out_.Operands().U8((info.hideHour ? kTimeSuppressHour : 0) | (info.hideMinute ? kTimeSuppressMinute : 0) |
                     (info.hideSecond ? kTimeSuppressSecond : 0) | Raw(info.storage));
  EndOp(start, where);
  OpenScope(ScopeKind::Question, start);
  Defaults(info.defaults, IfrType::Time, kTimeSize, where);
  return id;
}

QuestionId FormSetBuilder::OpenAction(const ActionQuestion& info, SourceLocation where) {
  const auto [start, id] = BeginQuestion(IfrOp::Action, HeaderOf(info), 0, where);
  if (info.config != 0) out_.Operands().U16(info.config);
  EndOp(start, where);
  OpenScope(ScopeKind::Question, start);
  return id;
}

QuestionId FormSetBuilder::OpenRef(const RefQuestion& info, SourceLocation where) {
  const auto [start, id] = BeginQuestion(IfrOp::Ref, HeaderOf(info), info.stored ? kReferenceSize : 0, where);
  // The shortest of the five shapes that holds every field given.
  if (!info.stored) {
    const bool otherFormSet = info.formSet != Guid{} || info.devicePath != 0;
    out_.Operands().U16(info.form);
    if (info.targetQuestion != 0 || otherFormSet) out_.Operands().U16(info.targetQuestion);
    if (otherFormSet) out_.Operands().Write(info.formSet);
    if (info.devicePath != 0) out_.Operands().U16(info.devicePath);
    if (!otherFormSet && info.form != 0) refs_.push_back({info.form, where});
  }
  EndOp(start, where);
  OpenScope(ScopeKind::Question, start);
  return id;
}

Result<std::vector<uint8_t>> FormSetBuilder::Finish() {
  if (finished_) return EFI_ALREADY_STARTED;
  finished_ = true;
  while (!scopes_.empty()) CloseScope();
  for (const PendingRef& ref : refs_) {
    if (!formIds_[ref.form])
      Fail(EFI_NOT_FOUND, "a link leads to a form that the form set does not have", ref.form, ref.where);
  }
  if (const BuildError* error = Error()) return error->status;
  return Package(PackageType::Forms, out_.View());
}

}  // namespace hii
