#include "forms/parser/form_set_parser.h"

#include "forms/parser/ifr_accessors.h"
#include "uefi/debug.h"
#include "uefi/simple_text_output.h"

namespace {

using namespace ifr_field;

using hii::IfrOp;

// Offsets of fields, by op.
constexpr size_t kRuleIdAt = 2;
constexpr size_t kFormMapMethodsAt = 4;
constexpr size_t kFormMapMethodSize = 2 + sizeof(Guid);
constexpr size_t kFormMapMinimumSize = kFormMapMethodsAt + kFormMapMethodSize;
constexpr size_t kRefWithQuestionMinimumSize = 17;
constexpr size_t kDefaultIdAt = 2;
constexpr size_t kDefaultTypeAt = 4;
constexpr size_t kDefaultValueAt = 5;
constexpr size_t kOptionFlagsAt = 4;
constexpr size_t kRefreshIntervalAt = 2;
constexpr size_t kRefreshIdGuidAt = 2;
constexpr size_t kVarStoreDevicePathAt = 2;

// VARSTORE, VARSTORE_NAME_VALUE and VARSTORE_EFI.
constexpr size_t kBufferStoreGuidAt = 2;
constexpr size_t kBufferStoreIdAt = 18;
constexpr size_t kBufferStoreSizeAt = 20;
constexpr size_t kBufferStoreNameAt = 22;
constexpr size_t kOtherStoreIdAt = 2;
constexpr size_t kOtherStoreGuidAt = 4;
constexpr size_t kEfiStoreAttributesAt = 20;
constexpr size_t kEfiStoreSizeAt = 24;
constexpr size_t kEfiStoreNameAt = 26;
constexpr uint16_t kNoVarStore = 0;  // the store id of a question without storage

constexpr uint8_t kRefreshPerSecond = 1000 / kRefreshUnitMilliseconds;
constexpr uint8_t kRefreshLongest = 0xFF;
constexpr uint8_t kRefreshRealTimeClock = 5;
constexpr uint8_t kRefreshActionOnValue = 1;
constexpr int32_t kActionRefreshCompareValue = 11;
constexpr uint8_t kTimeStorageMask = 0x30;
constexpr uint16_t kReferenceWidth = sizeof(HiiRef);
constexpr uint16_t kDateWidth = 4;
constexpr uint16_t kTimeWidth = 3;

bool IsCondition(IfrOp code) {
  return code == IfrOp::SuppressIf || code == IfrOp::GrayOutIf || code == IfrOp::DisableIf;
}

bool IsStatement(IfrOp code) {
  switch (code) {
    case IfrOp::Subtitle:
    case IfrOp::Text:
    case IfrOp::NoSubmitIf:
    case IfrOp::InconsistentIf:
    case IfrOp::Rule: return true;
    default: return IfrIsQuestion(Raw(code));
  }
}

ControlType TypeOf(IfrOp code) {
  switch (code) {
    case IfrOp::Subtitle: return ControlType::Subtitle;
    case IfrOp::Text: return ControlType::Text;
    case IfrOp::OneOf: return ControlType::PopupSel;
    case IfrOp::CheckBox: return ControlType::Checkbox;
    case IfrOp::Numeric: return ControlType::Numeric;
    case IfrOp::Password: return ControlType::Password;
    case IfrOp::Action: return ControlType::Action;
    case IfrOp::ResetButton: return ControlType::ResetButton;
    case IfrOp::Ref: return ControlType::Submenu;
    case IfrOp::NoSubmitIf: return ControlType::NoSubmitIf;
    case IfrOp::InconsistentIf: return ControlType::InconsistentIf;
    case IfrOp::Rule: return ControlType::Rule;
    case IfrOp::Date: return ControlType::Date;
    case IfrOp::Time: return ControlType::Time;
    case IfrOp::String: return ControlType::String;
    case IfrOp::OrderedList: return ControlType::OrderedList;
    default: return ControlType::None;
  }
}

// An ASCII name inside an op, widened, up to its terminator, the op's end or the name field's length.
String WidenedName(const IfrOpView& op, size_t at) {
  String name;
  for (size_t i = at; i < op.size() && name.size() + 1 < kVariableNameLength; ++i) {
    if (op.bytes[i] == 0) break;
    name.push_back(char16_t(op.bytes[i]));
  }
  return name;
}

size_t ValueSize(hii::IfrType type, uint16_t width) {
  switch (type) {
    case hii::IfrType::Uint8:
    case hii::IfrType::Boolean: return 1;
    case hii::IfrType::Uint16:
    case hii::IfrType::String: return 2;
    case hii::IfrType::Uint32: return 4;
    case hii::IfrType::Uint64: return 8;
    case hii::IfrType::Time: return kTimeWidth;
    case hii::IfrType::Date: return kDateWidth;
    case hii::IfrType::Buffer:
    case hii::IfrType::Reference: return width;
    default: return 0;
  }
}

// The value of an expression default when it is a plain number: VALUE, then UINT8 to UINT64.
std::optional<std::vector<uint8_t>> ExpressionValue(Bytes ifr, size_t defaultEnd) {
  const Result<IfrOpView> value = IfrOpAt(ifr, defaultEnd);
  if (!value || value->code() != IfrOp::Value) return std::nullopt;
  const Result<IfrOpView> number = IfrOpAt(ifr, value->end());
  if (!number) return std::nullopt;
  size_t size = 0;
  switch (number->code()) {
    case IfrOp::Uint8: size = 1; break;
    case IfrOp::Uint16: size = 2; break;
    case IfrOp::Uint32: size = 4; break;
    case IfrOp::Uint64: size = 8; break;
    default: return std::nullopt;
  }
  if (number->size() < hii::kIfrHeaderSize + size) return std::nullopt;
  const Bytes bytes = number->bytes.subspan(hii::kIfrHeaderSize, size);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void Fit(std::vector<uint8_t>& value, uint16_t width) { value.resize(width, 0); }

}  // namespace

Result<std::vector<uint8_t>> IfrValueToBytes(hii::IfrType type, Bytes value, uint16_t width) {
  const size_t size = ValueSize(type, width);
  if (size == 0 && type != hii::IfrType::Buffer && type != hii::IfrType::Reference) return EFI_UNSUPPORTED;
  std::vector<uint8_t> bytes(value.begin(), value.begin() + static_cast<ptrdiff_t>(std::min(size, value.size())));
  Fit(bytes, width);
  return bytes;
}

FormSetParser::FormSetParser(SetupData& data, const FormSetParserParts& parts)
    : data_(data), parts_(parts), notifications_(parts.database) {}

void FormSetParser::DynamicPageCountSet(uint64_t count) {
  dynamicPageCount_ = count;
  DynamicPageCountWrite();
}

void FormSetParser::DynamicPageCountWrite() {
  const Status status = kDynamicPageCountVariable.WriteAs(kVariableBootAccess, dynamicPageCount_);
  if (Failed(status)) DebugPrint("DynamicPageCount not written: %r", status);
}

void FormSetParser::ParseLimitBox(StringView message) {
  if (Succeeded(parts_.errorBox.Show(kUnrecoverableErrorTitle, message, kUnrecoverableErrorSeconds))) return;
  const String line = String(message) + u"\r\n";
  if (gSystem && gSystem->conOut) gSystem->conOut->OutputString(gSystem->conOut, line.c_str());
}

FormSetIndex FormSetParser::FormSetRecordFind(const FormSetRecord& record) {
  for (size_t i = 0; i < data_.formSets.size(); ++i)
    if (data_.formSets[i] == record) return static_cast<FormSetIndex>(i);
  data_.formSets.push_back(record);
  return static_cast<FormSetIndex>(data_.formSets.size() - 1);
}

VariableIndex FormSetParser::VariableAdd(VariableRecord record) {
  data_.variables.push_back(std::move(record));
  if (data_.variables.size() >= kMaxSetupVariables) ParseLimitBox(kTooManyVariables);
  return static_cast<VariableIndex>(data_.variables.size() - 1);
}

ControlIndex FormSetParser::ControlAppend(Control control) {
  // A re-parse fills the slots that a removed list left before it grows the table.
  if (reparseList_ && !freeControls_.empty()) {
    const ControlIndex slot = freeControls_.back();
    freeControls_.pop_back();
    data_.controls[slot] = std::move(control);
    return slot;
  }
  data_.controls.push_back(std::move(control));
  return static_cast<ControlIndex>(data_.controls.size() - 1);
}

void FormSetParser::RootEntryAdd(HiiHandle hii, PageIndex destination, StringId prompt, StringId help, IfrPosition op) {
  constexpr size_t kEntriesBeforeSecondBlank = 7;
  constexpr ControlIndex kBlank = 0;
  Page& root = data_.pages[kRootPage];
  root.controls.push_back(kBlank);
  if (rootEntries_ == kEntriesBeforeSecondBlank) root.controls.push_back(kBlank);
  Control entry;
  entry.hii = hii;
  entry.type = ControlType::Submenu;
  entry.page = kRootPage;
  entry.destinationPage = destination;
  entry.flags.parsed = true;
  entry.prompt = prompt;
  entry.help = help;
  entry.op = std::move(op);
  root.controls.push_back(ControlAppend(std::move(entry)));
  ++rootEntries_;
}

Status FormSetParser::FormSetParse(size_t entry) {
  if (entry >= handles_.entries.size() || !handles_.entries[entry].package) return EFI_UNSUPPORTED;
  HiiHandleEntry& listed = handles_.entries[entry];
  const Bytes package = *listed.package;
  if (Failed(IfrValidate(package, kFormPackageIfrStart))) {
    DebugPrint("Form package of HII handle %x skipped: its ops do not add up", uintptr_t(listed.hii));
    listed.parsed = true;
    return EFI_VOLUME_CORRUPTED;
  }

  // A form set that fails half-way leaves nothing behind.
  const size_t pages = data_.pages.size();
  const size_t controls = data_.controls.size();
  const size_t variables = data_.variables.size();
  const size_t formSets = data_.formSets.size();
  const size_t rootControls = data_.pages[kRootPage].controls.size();
  const size_t rootEntries = rootEntries_;
  const std::vector<ControlIndex> freeControls = freeControls_;

  FormSetScope scope;
  const Status status = FormSetParseValidated(entry, scope);
  if (status == EFI_INVALID_PARAMETER || status == EFI_OUT_OF_RESOURCES) {
    DebugPrint("Form set of HII handle %x not parsed: %r", uintptr_t(listed.hii), status);
    data_.pages.resize(pages);
    if (!reparseList_) data_.controls.resize(controls);
    data_.variables.resize(variables);
    data_.formSets.resize(formSets);
    data_.pages[kRootPage].controls.resize(rootControls);
    rootEntries_ = rootEntries;
    freeControls_ = freeControls;
    return status;
  }
  handles_.entries[entry].parsed = true;
  return status;
}

Status FormSetParser::FormSetParseValidated(size_t entry, FormSetScope& scope) {
  const HiiHandleEntry& listed = handles_.entries[entry];
  scope.hii = listed.hii;
  scope.package = listed.package;
  scope.ifr = *listed.package;
  scope.classId = listed.classId;
  scope.subclass = listed.subclass;
  const Bytes ifr = scope.ifr;

  const IfrOpView formSet = *IfrOpAt(ifr, kFormPackageIfrStart);
  const size_t classGuids = formSet.U8(kFormSetFlagsAt) & hii::kFormSetClassGuidCountMask;
  const Guid firstClass = classGuids ? formSet.GuidAt(kFormSetClassGuidsAt) : Guid{};
  if (firstClass != hii::kPlatformSetupFormSetGuid && firstClass != kDriverHealthFormSetGuid) return EFI_ABORTED;

  scope.guid = formSet.GuidAt(kFormSetGuidAt);
  scope.title = formSet.U16(kFormSetTitleAt);
  scope.help = formSet.U16(kFormSetHelpAt);
  scope.driverHealth = scope.guid == kDriverHealthFormSetGuid;
  scope.userCredential = scope.guid == kUserCredentialFormSetGuid;
  scope.compiledFormSet =
      std::find(compiledFormSets_.begin(), compiledFormSets_.end(), scope.guid) != compiledFormSets_.end();

  // The form set's own variable "Setup".
  std::optional<VariableIndex> setup;
  for (size_t i = 0; i < data_.variables.size(); ++i) {
    const VariableRecord& record = data_.variables[i];
    if (record.vendor == scope.guid && (record.name == u"Setup" || record.name == u"setup")) {
      setup = static_cast<VariableIndex>(i);
      break;
    }
  }
  // Questions without a store (store id 0) belong to it. When the form set has no such variable, the record made
  // here stands for no storage at all: the values of those questions live in the variable cache and are never
  // written, so that they can neither spill into another form set's variable nor fail a save.
  if (!setup) {
    setup = VariableAdd({.vendor = scope.guid,
                         .name = u"Setup",
                         .attributes = kDefaultVariableAttributes,
                         .flags = {.cacheOnly = true}});
  }
  scope.stores.push_back({kNoVarStore, *setup, scope.hii});

  const PageIndex firstPage = static_cast<PageIndex>(data_.pages.size());
  scope.links = FormLinkTable::Build(ifr, kFormPackageIfrStart, firstPage);
  RootEntryAdd(scope.hii, firstPage, scope.title, scope.help, {});

  const size_t end = *IfrScopeEnd(ifr, kFormPackageIfrStart);
  std::vector<IfrOp> scopes;  // opened inside the form set, between forms
  for (size_t at = formSet.end(); at < end;) {
    const IfrOpView op = *IfrOpAt(ifr, at);
    at = op.end();
    switch (op.code()) {
      case IfrOp::VarStore:
      case IfrOp::VarStoreNameValue:
      case IfrOp::VarStoreEfi: VarStoreDeclare(scope, op); break;
      case IfrOp::Guid:
        if (op.GuidAt(kGuidOpGuidAt) == hii::kIfrExtensionGuid) {
          const auto extension = hii::IfrExtension(op.U8(kGuidOpExtensionAt));
          if (extension == hii::IfrExtension::Class) scope.classId = op.U16(kGuidOpClassAt);
          if (extension == hii::IfrExtension::SubClass) scope.subclass = op.U16(kGuidOpClassAt);
        }
        break;
      case IfrOp::Form:
      case IfrOp::FormMap: {
        Page page;
        TRY(PageBuild(scope, op, page));
        at = op.opensScope() ? FormScan(scope, at, end, page, true) : at;
        if (page.controls.size() >= kMaxPageControls) ParseLimitBox(kTooManyControls);
        PageAppend(scope, std::move(page));
        continue;
      }
      case IfrOp::End:
        if (scopes.empty()) break;  // the FORM_SET's own END
        // The condition around whole forms closes with its own END.
        if (scope.formSetCondition && scope.formSetConditionEnd == at) scope.formSetCondition.reset();
        scopes.pop_back();
        continue;
      default: break;
    }
    if (IsCondition(op.code()) && op.opensScope() && !scope.formSetCondition) {
      scope.formSetCondition = op.offset;
      scope.formSetConditionEnd = *IfrScopeEnd(ifr, op.offset);
    }
    if (op.opensScope()) scopes.push_back(op.code());
  }
  return scope.abort ? EFI_ABORTED : EFI_SUCCESS;
}

Status FormSetParser::PageBuild(FormSetScope& scope, const IfrOpView& form, Page& page) {
  page.form = form.U16(kFormIdAt);
  if (form.code() == IfrOp::Form) {
    page.title = form.U16(kFormTitleAt);
  } else {
    if (form.size() < kFormMapMinimumSize) return EFI_INVALID_PARAMETER;
    page.title = form.U16(kFormMapMethodsAt);
    for (size_t at = kFormMapMethodsAt; at + kFormMapMethodSize <= form.size(); at += kFormMapMethodSize) {
      if (form.GuidAt(at + 2) == kStandardFormMethodGuid) {
        page.title = form.U16(at);
        page.flags.formMapStandard = true;
        break;
      }
    }
  }
  page.index = static_cast<PageIndex>(data_.pages.size());
  page.formSet = FormSetRecordFind({scope.guid, scope.classId, scope.subclass});
  page.hii = scope.hii;
  const FormLink* link = scope.links.FindByPage(page.index);
  page.parent = link ? link->parent : kRootPage;

  if (!scope.compiledFormSet && page.parent == kRootPage) {
    // A top form of an outside form set.
    page.title = scope.title;
    if (!sendForm_) {
      page.flags.outsideTop = !scope.driverHealth && !scope.userCredential;
      page.flags.offTopLevel = true;
      if (scope.driverHealth) scope.abort = true;
    } else if (sendForm_->formSetFilter) {
      page.flags.offTopLevel = scope.guid != *sendForm_->formSetFilter;
    } else {
      page.flags.offTopLevel = scope.driverHealth || scope.userCredential;
    }
    if (page.flags.outsideTop) page.parent = parts_.view.DesignatedParentPage();
  }
  return EFI_SUCCESS;
}

void FormSetParser::PageAppend(FormSetScope& scope, Page page) {
  const PageIndex next = page.index;
  std::optional<PageIndex> stale;
  if (reparseList_ && *reparseList_ == scope.hii) {
    for (size_t i = 1; i < data_.pages.size(); ++i) {
      const Page& old = data_.pages[i];
      if (old.life == PageLife::Stale && old.hii == scope.hii && old.form == page.form) {
        stale = static_cast<PageIndex>(i);
        break;
      }
    }
  }
  if (!stale || data_.pages[*stale].controls.size() != page.controls.size()) {
    data_.pages.push_back(std::move(page));
    return;
  }

  // The new page takes the stale page's place, and the index it would have had is closed up.
  const PageIndex into = *stale;
  auto moved = [&](PageIndex index) -> PageIndex {
    if (index == kNoPage) return index;
    if (index == next) return into;
    return index > next ? static_cast<PageIndex>(index - 1) : index;
  };
  scope.links.Renumber(moved);
  for (ControlIndex index : page.controls) {
    Control& control = data_.controls[index];
    control.page = into;
  }
  for (Control& control : data_.controls) {
    if (control.hii == scope.hii) control.destinationPage = moved(control.destinationPage);
  }
  for (Page& other : data_.pages) {
    if (other.hii == scope.hii && other.life == PageLife::Live) other.parent = moved(other.parent);
  }
  page.index = into;
  page.parent = moved(page.parent);
  data_.pages[into] = std::move(page);
}

size_t FormSetParser::FormScan(FormSetScope& scope, size_t at, size_t end, Page& page, bool formSetConditionOn) {
  const Bytes ifr = scope.ifr;
  ScanState scan{page, formSetConditionOn};
  std::vector<IfrOp> scopes;
  while (at < end) {
    const Result<IfrOpView> read = IfrOpAt(ifr, at);
    if (!read) return end;
    const IfrOpView op = *read;
    at = op.end();
    const IfrOp code = op.code();

    if (code == IfrOp::End) {
      if (scopes.empty()) return at;  // the form's END
      if (IsCondition(scopes.back()) && scan.conditionNesting > 0 && --scan.conditionNesting == 0) {
        scan.openCondition.reset();
      }
      scopes.pop_back();
      continue;
    }
    if (IsCondition(code)) {
      if (!op.opensScope()) continue;
      if (!scan.openCondition) scan.openCondition = op.offset;
      ++scan.conditionNesting;
      scopes.push_back(code);
      continue;
    }
    switch (code) {
      case IfrOp::VarStore:
      case IfrOp::VarStoreNameValue:
      case IfrOp::VarStoreEfi: VarStoreDeclare(scope, op); break;
      case IfrOp::ModalTag: page.flags.modal = true; break;
      case IfrOp::Locked: {
        Control locked;
        locked.hii = scope.hii;
        locked.type = ControlType::None;
        locked.page = page.index;
        locked.flags.parsed = true;
        locked.flags.readOnly = true;
        locked.op = IfrPosition::At(scope.package, static_cast<uint32_t>(op.offset));
        page.controls.push_back(ControlAppend(std::move(locked)));
        scan.lockNext = true;
        break;
      }
      default: break;
    }
    if (IsStatement(code)) {
      const size_t scopeEnd = op.opensScope() ? *IfrScopeEnd(ifr, op.offset) : op.end();
      const bool subtitleWithBody =
          code == IfrOp::Subtitle && op.opensScope() && IfrOpAt(ifr, op.end())->code() != IfrOp::End;
      ControlFromOp(scope, scan, op, scopeEnd);
      if (op.opensScope() && !subtitleWithBody) {
        at = scopeEnd;
        continue;
      }
    }
    if (op.opensScope()) scopes.push_back(code);
  }
  return at;
}

void FormSetParser::ControlFromOp(FormSetScope& scope, ScanState& scan, const IfrOpView& op, size_t scopeEnd) {
  const IfrOp code = op.code();
  Page& page = scan.page;
  Control control;
  control.hii = scope.hii;
  control.type = TypeOf(code);
  control.page = page.index;
  control.flags.parsed = true;
  control.opsInEarlierScopes = scan.opsInQuestionScopes;
  control.help = IfrGetHelp(op.bytes);
  control.prompt = code == IfrOp::Rule ? 0 : op.U16(kPromptAt);
  const IfrPosition self = IfrPosition::At(scope.package, static_cast<uint32_t>(op.offset));

  std::optional<size_t> condition = scan.openCondition;
  if (scan.formSetConditionOn && scope.formSetCondition) condition = scope.formSetCondition;
  if (code == IfrOp::NoSubmitIf || code == IfrOp::InconsistentIf) {
    control.condition = self;
  } else {
    control.op = self;
    if (code == IfrOp::Rule) {
      control.question = op.U8(kRuleIdAt);
      control.condition = IfrPosition::At(scope.package, static_cast<uint32_t>(op.end()));
    } else if (condition) {
      control.condition = IfrPosition::At(scope.package, static_cast<uint32_t>(*condition));
    }
  }

  bool hasChecks = false;
  if (IfrIsQuestion(Raw(code))) {
    // A RESET_BUTTON has no question header: the bytes where a question keeps its id hold a default store id.
    if (code != IfrOp::ResetButton) control.question = op.U16(kQuestionIdAt);
    QuestionDetails(scope, op, scopeEnd, page, control, hasChecks);
  }
  if (scan.lockNext) {
    control.flags.readOnly = true;
    scan.lockNext = false;
  }
  if (code == IfrOp::Ref) {
    const FormLink* link = scope.links.Find(op.U16(kRefFormIdAt));
    control.destinationPage = link ? link->page : kRootPage;
    if (op.size() >= kRefWithQuestionMinimumSize) control.refQuestion = op.U16(kRefQuestionIdAt);
  }

  // Ops inside the scope of a question count for the controls that follow.
  if (IfrIsQuestion(Raw(code)) && op.opensScope()) {
    for (size_t at = op.end(); at < scopeEnd;) {
      const IfrOpView inner = *IfrOpAt(scope.ifr, at);
      at = inner.end();
      ++scan.opsInQuestionScopes;
    }
  }

  const ControlIndex index = ControlAppend(std::move(control));
  page.controls.push_back(index);
  if (data_.controls[index].flags.refreshGroup) RefreshGroupRegister(index);

  // Each check of the question becomes a control of its own, right after it.
  if (hasChecks) FormScan(scope, op.end(), scopeEnd, page, false);
}

void FormSetParser::QuestionDetails(FormSetScope& scope, const IfrOpView& op, size_t scopeEnd, const Page& page,
                                    Control& control, bool& hasChecks) {
  const IfrOp code = op.code();
  const uint8_t flags = op.U8(kQuestionFlagsAt);
  control.width = IfrGetValueWidth(op.bytes);
  control.flags.readOnly = (flags & hii::QuestionFlag::ReadOnly) != 0;
  control.flags.callback = (flags & hii::QuestionFlag::Callback) != 0;
  control.flags.resetRequired = (flags & hii::QuestionFlag::ResetRequired) != 0;

  std::optional<std::vector<uint8_t>> standard;
  std::optional<std::vector<uint8_t>> manufacturing;
  auto keep = [&](uint16_t id, const std::vector<uint8_t>& value) {
    if (id == kStandardDefaultId) standard = value;
    if (id == kManufacturingDefaultId || id == kManufacturingDefaultIdAlternate) manufacturing = value;
  };
  if (code == IfrOp::CheckBox) {
    const uint8_t defaults = op.U8(kQuestionOperandsAt);
    if (defaults & hii::kCheckBoxDefault) standard = std::vector<uint8_t>{1};
    if (defaults & hii::kCheckBoxDefaultManufacturing) manufacturing = std::vector<uint8_t>{1};
  }

  const Bytes ifr = scope.ifr;
  for (size_t at = op.end(); at < scopeEnd;) {
    const IfrOpView inner = *IfrOpAt(ifr, at);
    at = inner.end();
    switch (inner.code()) {
      case IfrOp::OneOfOption: {
        const uint8_t optionFlags = inner.U8(kOptionFlagsAt);
        if (!(optionFlags & (hii::kOptionDefault | hii::kOptionDefaultManufacturing))) break;
        const auto type = hii::IfrType(inner.U8(kOptionTypeAt));
        const Result<std::vector<uint8_t>> value =
            IfrValueToBytes(type, inner.bytes.subspan(std::min(kOptionValueAt, inner.size())), control.width);
        if (!value) break;
        if (optionFlags & hii::kOptionDefault) standard = *value;
        if (optionFlags & hii::kOptionDefaultManufacturing) manufacturing = *value;
        break;
      }
      case IfrOp::Default: {
        const uint16_t id = inner.U16(kDefaultIdAt);
        const auto type = hii::IfrType(inner.U8(kDefaultTypeAt));
        if (type == hii::IfrType::Buffer && inner.size() >= kDefaultValueAt) {
          control.width = static_cast<uint16_t>(inner.size() - kDefaultValueAt);
        }
        if (type == hii::IfrType::Reference) control.width = kReferenceWidth;
        std::optional<std::vector<uint8_t>> value;
        if (inner.opensScope() && Raw(type) > Raw(hii::IfrType::Buffer)) {
          value.reset();
        } else if (type == hii::IfrType::Other) {
          value = ExpressionValue(ifr, inner.end());
        } else if (Result<std::vector<uint8_t>> plain = IfrValueToBytes(
                       type, inner.bytes.subspan(std::min(kDefaultValueAt, inner.size())), control.width)) {
          value = *std::move(plain);
        }
        if (!value) control.flags.defaultNotStored = true;
        std::vector<uint8_t> stored = value.value_or(std::vector<uint8_t>{});
        if (value) keep(id, stored);
        control.defaults.push_back({id, std::move(stored)});
        break;
      }
      case IfrOp::Locked: control.flags.readOnly = true; break;
      case IfrOp::Refresh:
        control.flags.refreshInterval =
            static_cast<uint8_t>(std::min<uint32_t>(inner.U8(kRefreshIntervalAt) * kRefreshPerSecond, kRefreshLongest));
        break;
      case IfrOp::RefreshId:
        control.refreshEventGroup = inner.GuidAt(kRefreshIdGuidAt);
        control.flags.refreshGroup = true;
        break;
      case IfrOp::VarStoreDevice: control.devicePath = inner.U16(kVarStoreDevicePathAt); break;
      case IfrOp::Guid:
        if (code == IfrOp::CheckBox && inner.GuidAt(kGuidOpGuidAt) == kMarkedCheckboxGuid) {
          control.type = ControlType::MarkedCheckbox;
        }
        break;
      case IfrOp::InconsistentIf:
      case IfrOp::NoSubmitIf: hasChecks = true; break;
      case IfrOp::Map:
      case IfrOp::Read:
      case IfrOp::Write:
        if (page.flags.formMapStandard) control.flags.formMapAccess = true;
        break;
      default: break;
    }
  }

  switch (code) {
    case IfrOp::Date:
    case IfrOp::Time:
      if ((op.U8(kQuestionOperandsAt) & kTimeStorageMask) == Raw(hii::TimeStorage::RealTimeClock)) {
        control.flags.refreshInterval = kRefreshRealTimeClock;
      }
      break;
    case IfrOp::Numeric:
    case IfrOp::CheckBox: control.flags.refreshInterval = 0; break;
    case IfrOp::Action:
      if (IfrSuppressIfValue(control.condition, control.op) == kActionRefreshCompareValue) {
        control.flags.refreshInterval = kRefreshActionOnValue;
      }
      break;
    default: break;
  }

  control.standardDefault = standard.value_or(std::vector<uint8_t>{});
  control.manufacturingDefault = manufacturing.value_or(std::vector<uint8_t>{});
  Fit(control.standardDefault, control.width);
  Fit(control.manufacturingDefault, control.width);
  for (ControlDefault& entry : control.defaults) Fit(entry.value, control.width);

  control.variable = QuestionVarIndex(scope, op.U16(kVarStoreIdAt), op, control.width);
}

void FormSetParser::VarStoreDeclare(FormSetScope& scope, const IfrOpView& op) {
  VariableRecord declared;
  declared.owner = scope.hii;
  switch (op.code()) {
    case IfrOp::VarStore:
      declared.vendor = op.GuidAt(kBufferStoreGuidAt);
      declared.storeId = op.U16(kBufferStoreIdAt);
      declared.size = op.U16(kBufferStoreSizeAt);
      declared.name = WidenedName(op, kBufferStoreNameAt);
      break;
    case IfrOp::VarStoreNameValue:
      declared.storeId = op.U16(kOtherStoreIdAt);
      declared.vendor = op.GuidAt(kOtherStoreGuidAt);
      declared.flags.nameValue = true;
      break;
    case IfrOp::VarStoreEfi:
      declared.storeId = op.U16(kOtherStoreIdAt);
      declared.vendor = op.GuidAt(kOtherStoreGuidAt);
      declared.attributes = op.U32(kEfiStoreAttributesAt);
      declared.size = op.U16(kEfiStoreSizeAt);
      declared.name = WidenedName(op, kEfiStoreNameAt);
      declared.flags.efiVarStore = true;
      break;
    default: return;
  }

  std::optional<VariableIndex> taken;
  for (size_t i = 0; i < data_.variables.size() && !taken; ++i) {
    const VariableRecord& record = data_.variables[i];
    if (record.vendor != declared.vendor) continue;
    const auto index = static_cast<VariableIndex>(i);
    if (declared.flags.nameValue) {
      // Only another name/value store of this list may be taken over: a buffer store's record keeps its bytes.
      if (record.flags.nameValue && (record.owner == scope.hii || !record.owner)) taken = index;
      continue;
    }
    if (record.flags.nameValue || record.name != declared.name) continue;
    if (record.owner == scope.hii || index == 0 || IsPlainVariable(index, record) ||
        (!record.owner && record.size == declared.size)) {
      taken = index;
    }
  }

  if (taken) {
    VariableRecord& record = data_.variables[*taken];
    record.owner = scope.hii;
    record.storeId = declared.storeId;
    record.flags.efiVarStore = declared.flags.efiVarStore;
    record.flags.nameValue = declared.flags.nameValue;
    if (declared.flags.nameValue) {
      record.name.clear();
      record.nameValueName = 0;
    } else {
      record.size = declared.size;
    }
  } else {
    taken = VariableAdd(std::move(declared));
  }
  scope.stores.push_back({data_.variables[*taken].storeId, *taken, scope.hii});
  scope.nameValues.reset();
}

VariableIndex FormSetParser::QuestionVarIndex(FormSetScope& scope, uint16_t storeId, const IfrOpView& op,
                                              uint16_t width) {
  const StoreMapNode* node = nullptr;
  for (const StoreMapNode& candidate : scope.stores) {
    if (candidate.storeId == storeId && candidate.hii == scope.hii) {
      node = &candidate;
      break;
    }
  }
  if (!node) return 0;
  const VariableRecord& store = data_.variables[node->index];
  if (!store.flags.nameValue) return node->index;

  // A name/value store has one record for each value name that its questions use; the record's name is the text
  // of that string, by which its driver knows the value.
  const StringId name = op.U16(kVarStoreInfoAt);
  if (store.nameValueName == 0) {
    VariableRecord& first = data_.variables[node->index];
    first.nameValueName = name;
    first.name = ValueName(scope.hii, name);
    first.size = width;
    if (scope.nameValues) scope.nameValues->emplace(NameValueKey{node->index, name}, node->index);
    return node->index;
  }
  if (!scope.nameValues) NameValuesGather(scope);
  const NameValueKey key{node->index, name};
  if (const auto found = scope.nameValues->find(key); found != scope.nameValues->end()) return found->second;
  VariableRecord copy = store;
  copy.nameValueName = name;
  copy.name = ValueName(scope.hii, name);
  copy.size = width;
  const VariableIndex added = VariableAdd(std::move(copy));
  scope.nameValues->emplace(key, added);
  return added;
}

String FormSetParser::ValueName(HiiHandle list, StringId name) {
  String text = parts_.paths.StringOf(list, name);
  if (text.size() >= kVariableNameLength) text.resize(kVariableNameLength - 1);
  return text;
}

void FormSetParser::NameValuesGather(FormSetScope& scope) {
  // Each record of a value is filed under the first record of its store, the one that the store map names.
  scope.nameValues.emplace();
  for (const StoreMapNode& node : scope.stores) {
    const VariableRecord& store = data_.variables[node.index];
    if (!store.flags.nameValue) continue;
    for (size_t i = node.index; i < data_.variables.size(); ++i) {
      const VariableRecord& record = data_.variables[i];
      if (record.flags.nameValue && record.vendor == store.vendor && record.owner == store.owner &&
          record.storeId == store.storeId && record.nameValueName != 0) {
        scope.nameValues->emplace(NameValueKey{node.index, record.nameValueName}, static_cast<VariableIndex>(i));
      }
    }
  }
}

void FormSetParser::RefreshGroupRegister(ControlIndex control) {
  const Guid group = data_.controls[control].refreshEventGroup;
  QuestionRefresh& refresh = parts_.refresh;
  Result<Event> event =
      Event::InGroup(group, Tpl::Callback, [&refresh, control] { refresh.QuestionRefreshed(control); });
  if (!event) {
    DebugPrint("Refresh event group %g not registered: %r", group, EFI_UNSUPPORTED);
    return;
  }
  refreshes_.push_back({*std::move(event), control});
}

void FormSetParser::ControlsRelease(HiiHandle list) {
  std::erase_if(refreshes_, [&](const Refresh& refresh) { return data_.controls[refresh.control].hii == list; });
  // The list's entry on the root page goes, with the blanks before it.
  std::vector<ControlIndex>& root = data_.pages[kRootPage].controls;
  for (size_t i = root.size(); i-- > 0;) {
    Control& entry = data_.controls[root[i]];
    if (root[i] == 0 || entry.hii != list) continue;
    entry.hii = nullptr;
    entry.released = true;
    freeControls_.push_back(root[i]);
    size_t first = i;
    while (first > 0 && root[first - 1] == 0) --first;
    root.erase(root.begin() + static_cast<ptrdiff_t>(first), root.begin() + static_cast<ptrdiff_t>(i) + 1);
    if (rootEntries_ > 0) --rootEntries_;
    i = first;
  }
  for (Page& page : data_.pages) {
    if (page.hii != list || page.life != PageLife::Live) continue;
    for (ControlIndex index : page.controls) {
      Control& control = data_.controls[index];
      if (control.hii != list) continue;
      control.hii = nullptr;
      control.released = true;
      freeControls_.push_back(index);
    }
  }
}
