#include "forms/config/config_callbacks.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/engine_strings.h"
#include "forms/config/ifr_fields.h"
#include "forms/config/question_width.h"
#include "uefi/hii_config.h"
#include "uefi/system_table.h"
#include "uefi/text.h"

namespace {

// A callback's value with every byte zero: the bytes that its type does not use reach the driver too, and an empty
// brace list would set only the union's first member.
IfrTypeValue ZeroValue() {
  IfrTypeValue value;
  std::memset(&value, 0, sizeof(value));
  return value;
}

using hii::IfrOp;

constexpr uint8_t kNumericSizeMask = 0x03;
constexpr VariableIndex kPasswordsVariable = engine_variable::kPasswords;
constexpr VariableIndex kHddSecurityVariable = engine_variable::kHddSecurity;

// Questions that a build marks as holding a password, or not, whatever store they use.
struct PasswordStoreEntry {
  Guid formSet;
  uint32_t question;
  bool isPasswordStore;
};
constexpr PasswordStoreEntry kPasswordStoreTable[] = {{Guid{}, 0, false}};

std::optional<BrowserAction> ActionForCode(uint32_t code) {
  switch (code) {
    case callback_code::kChanging: return BrowserAction::Changing;
    case callback_code::kRetrieve: return BrowserAction::Retrieve;
    case callback_code::kFormOpen: return BrowserAction::FormOpen;
    case callback_code::kFormClose: return BrowserAction::FormClose;
    case callback_code::kDefaultStandard: return BrowserAction::DefaultStandard;
    case callback_code::kDefaultManufacturing: return BrowserAction::DefaultManufacturing;
    default: return std::nullopt;
  }
}

bool IsTextOp(IfrOp op) { return op == IfrOp::Password || op == IfrOp::String; }

// The ops after whose CHANGING the driver also hears CHANGED.
bool SendsChanged(IfrOp op) {
  switch (op) {
    case IfrOp::OneOf:
    case IfrOp::CheckBox:
    case IfrOp::Numeric:
    case IfrOp::Password:
    case IfrOp::Action:
    case IfrOp::Date:
    case IfrOp::Time:
    case IfrOp::String:
    case IfrOp::OrderedList: return true;
    default: return false;
  }
}

// The text that a value buffer holds, up to its first zero unit.
String TextOf(Bytes buffer) { return Utf16Field(buffer); }

}  // namespace

struct ConfigCallbacks::CallValue {
  bool send = false;
  IfrType type = IfrType::Undefined;
  IfrTypeValue value = ZeroValue();
  uint32_t offset = 0;
  uint32_t width = 0;       // of the value that is written back; 0 for none
  StringId madeString = 0;  // the string that holds a text value for the call
};

ConfigCallbacks::ConfigCallbacks(const ConfigCallbackParts& parts) : parts_(parts) {}

ConfigCallbacks::~ConfigCallbacks() { StagedFree(); }

Result<HiiConfigAccessProtocol*> ConfigCallbacks::AccessFor(HiiHandle hii) {
  Handle driver = nullptr;
  TRY(parts_.database.GetPackageListHandle(&parts_.database, hii, &driver));
  void* access = nullptr;
  TRY(gBoot->HandleProtocol(driver, &HiiConfigAccessProtocol::kGuid, &access));
  return static_cast<HiiConfigAccessProtocol*>(access);
}

Status ConfigCallbacks::FormCallback(HiiHandle hii, QuestionId question, IfrType type, IfrTypeValue& value,
                                     BrowserAction action) {
  HiiConfigAccessProtocol* access = TRY(AccessFor(hii));
  ::BrowserActionRequest request = ::BrowserActionRequest::None;
  Status status;
  {
    const FlagScope inProgress(parts_.state.callbackInProgress, true);
    const FlagScope passActive(parts_.state.callbackPassActive, true);
    status = access->Callback(access, action, question, type, &value, &request);
  }
  TRY(status);
  const Status cleanup = parts_.pages.DynamicPagesCleanup();
  if (request != ::BrowserActionRequest::None) return BrowserActionRequest(request);
  return cleanup;
}

Status ConfigCallbacks::ConfigAccessCall(HiiHandle hii, QuestionId question, uint64_t data) {
  HiiConfigAccessProtocol* access = TRY(AccessFor(hii));
  IfrTypeValue value = ZeroValue();
  value.u64 = data;
  ::BrowserActionRequest ignored = ::BrowserActionRequest::None;
  {
    const FlagScope inProgress(parts_.state.callbackInProgress, true);
    // The driver's answer does not matter: the value is the engine's, not the driver's.
    (void)access->Callback(access, BrowserAction::Changed, question, IfrType::Num64, &value, &ignored);
  }
  return parts_.pages.DynamicPagesCleanup();
}

Result<ConfigCallbacks::CallValue> ConfigCallbacks::PrepareValue(const Control& control, BrowserAction action) {
  CallValue call;
  call.send = true;
  if (action == BrowserAction::FormOpen) return call;
  const IfrOp op = OpOf(control);
  switch (op) {
    case IfrOp::Action:
      call.type = IfrType::Other;
      call.value.string = OpField<StringId>(control.op, ifr_field::kQuestionConfig);
      return call;
    case IfrOp::Ref: call.type = IfrType::Ref; return call;
    case IfrOp::OneOf:
    case IfrOp::Numeric:
    case IfrOp::CheckBox:
    case IfrOp::Password:
    case IfrOp::String:
    case IfrOp::Date:
    case IfrOp::Time:
    case IfrOp::OrderedList: break;
    default: call.send = false; return call;
  }

  call.offset = parts_.fields.VarOffset(control);
  call.width = CallbackValueWidth(control, parts_.fields);
  // An ordered list longer than the callback's value cannot be sent whole; sending part of it would let the driver
  // write a shortened list back.
  if (op == IfrOp::OrderedList && call.width > sizeof(HiiRef)) return EFI_BAD_BUFFER_SIZE;
  const bool text = IsTextOp(op);
  std::vector<uint8_t> buffer(call.width + (text ? sizeof(char16_t) : 0));
  const ScopeExit wipe([&] { BytesWipe(buffer); });
  if (op == IfrOp::Password && !stagedNewText_.empty()) {
    BytesCopy(MutableBytes(buffer).first(call.width), stagedNewText_);
  } else if (call.width > 0) {
    TRY(parts_.cache.VarCacheGetValue(control.variable, call.offset, MutableBytes(buffer).first(call.width)));
  }

  switch (op) {
    case IfrOp::OneOf:
    case IfrOp::Numeric:
      call.type = static_cast<IfrType>(OpField<uint8_t>(control.op, ifr_field::kOpFlags) & kNumericSizeMask);
      BytesCopy(MutableBytesOf(call.value).first(sizeof(uint64_t)), Bytes(buffer).first(call.width));
      break;
    case IfrOp::CheckBox:
      call.type = IfrType::Boolean;
      call.value.b = buffer.empty() ? 0 : buffer[0];
      break;
    case IfrOp::Password:
    case IfrOp::String: {
      call.type = IfrType::String;
      String value = TextOf(buffer);
      call.madeString = parts_.strings.NewStringAllLanguages(control.hii, value);
      BytesWipe(MutableBytes(reinterpret_cast<uint8_t*>(value.data()), value.size() * sizeof(char16_t)));
      if (call.madeString == CallbackStrings::kNoString) return EFI_OUT_OF_RESOURCES;
      call.value.string = call.madeString;
      break;
    }
    default:
      call.type = op == IfrOp::Date ? IfrType::Date : op == IfrOp::Time ? IfrType::Time : IfrType::Buffer;
      BytesCopy(MutableBytesOf(call.value), Bytes(buffer).first(call.width));
      break;
  }
  // While the driver runs, the browser's copy still holds the old value; the call's value holds the new one.
  if (!stagedOld_.empty()) TRY(parts_.cache.VarCacheSetValue(control.variable, call.offset, stagedOld_));
  return call;
}

Status ConfigCallbacks::WriteBack(const Control& control, CallValue& call) {
  if (call.width == 0) return EFI_SUCCESS;
  const IfrOp op = OpOf(control);
  if (!IsTextOp(op)) {
    return parts_.cache.VarCacheSetValue(
        control.variable, call.offset, Bytes(BytesOf(call.value)).first(std::min<size_t>(call.width, sizeof(HiiRef))));
  }
  String text = TRY(parts_.strings.GetString(control.hii, call.value.string));
  std::vector<uint8_t> buffer(call.width);
  const ScopeExit wipe([&] {
    BytesWipe(buffer);
    BytesWipe(MutableBytes(reinterpret_cast<uint8_t*>(text.data()), text.size() * sizeof(char16_t)));
  });
  // A text longer than the question's width is cut to it.
  BytesCopy(buffer, Bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size() * sizeof(char16_t)));
  // Only a new text is encoded: a value taken from the cache is already in its stored form.
  if (op == IfrOp::Password && !stagedNewText_.empty() && ControlIsPasswordStore(control)) {
    std::vector<uint8_t> encoded = TRY(parts_.passwords.PasswordEncodeCopy(buffer));
    encoded.resize(call.width);
    return parts_.cache.VarCacheSetValue(control.variable, call.offset, encoded);
  }
  return parts_.cache.VarCacheSetValue(control.variable, call.offset, buffer);
}

Status ConfigCallbacks::ControlValueUpdate(const Control& given, QuestionId question, uint32_t code) {
  const ScopeExit freeStaged([&] { StagedFree(); });
  // A copy: a driver's call may change the tables that the caller's reference points into.
  const Control control = given;
  const auto action = ActionForCode(code);
  if (!action) return EFI_UNSUPPORTED;
  // The engine's own strings belong to no driver.
  if (control.hii == kEngineStrings) return EFI_SUCCESS;

  // Set before the cache holds the old value again, so that a call that cannot be made loses no edit.
  const ContextScope context(parts_.state, control.hii, control.variable);
  TRY(context.status());
  CallValue call = TRY(PrepareValue(control, *action));
  if (!call.send) return EFI_SUCCESS;
  const ScopeExit wipeText([&] {
    if (call.madeString && OpOf(control) == hii::IfrOp::Password) {
      parts_.strings.WipeString(control.hii, call.madeString);
    }
  });
  discard_ = false;
  Status status = FormCallback(control.hii, question, call.type, call.value, *action);
  if (control.type == ControlType::Submenu) return status;

  // A driver that does not take CHANGING has not refused the user's edit: the value stays as the user made it.
  const bool notHandled = *action == BrowserAction::Changing && status == EFI_UNSUPPORTED;
  const bool accepted = Succeeded(status) || status == EFI_NOT_FOUND || notHandled;
  const IfrOp op = OpOf(control);
  if (accepted && !discard_ && op != IfrOp::Action && op != IfrOp::Ref && *action != BrowserAction::FormOpen) {
    const Status written = WriteBack(control, call);
    if (Succeeded(status) && Failed(written)) status = written;
  }
  if (*action == BrowserAction::Changing && (Succeeded(status) || notHandled) && SendsChanged(op) && control.hii) {
    // CHANGED runs in the question's context too: a driver that reads its store then gets its own, not that of
    // another instance of the same driver with the same store name.
    (void)FormCallback(control.hii, question, call.type, call.value, BrowserAction::Changed);
    status = EFI_SUCCESS;
  }
  return status;
}

Status ConfigCallbacks::ControlCallbackAction(const Control& control, QuestionId question) {
  const ContextScope context(parts_.state, control.hii, control.variable);
  TRY(context.status());
  IfrTypeValue value = ZeroValue();
  value.string = OpField<StringId>(control.op, ifr_field::kPrompt);
  return FormCallback(control.hii, question, IfrType::Other, value, BrowserAction::Changing);
}

void ConfigCallbacks::ControlBackupValue(const Control* control) {
  BytesWipe(stagedOld_);
  stagedOld_.clear();
  if (!control || !control->flags.callback) return;
  std::vector<uint8_t> value(CallbackValueWidth(*control, parts_.fields));
  if (value.empty()) return;
  if (Succeeded(parts_.cache.VarCacheGetValue(control->variable, parts_.fields.VarOffset(*control), value))) {
    stagedOld_ = std::move(value);
  }
}

void ConfigCallbacks::ControlBackupNewValue(const Control& control, Bytes text) {
  BytesWipe(stagedNewText_);
  stagedNewText_.clear();
  if (!control.flags.callback) return;
  stagedNewText_.resize(parts_.fields.ValueWidth(control));
  BytesCopy(stagedNewText_, text);
}

void ConfigCallbacks::StagedFree() {
  // A driver's own store may hold a password as it was typed.
  BytesWipe(stagedOld_);
  stagedOld_.clear();
  BytesWipe(stagedNewText_);
  stagedNewText_.clear();
}

void ConfigCallbacks::FormRefreshCallbacks(uint32_t code) {
  const FlagScope passActive(parts_.state.callbackPassActive, true);
  // By index, and checked again at each step: a driver's call may change the tables.
  for (size_t page = 0; page < parts_.setup.pages.size(); ++page) {
    for (size_t position = 0; page < parts_.setup.pages.size(); ++position) {
      const Page& current = parts_.setup.pages[page];
      if (!current.hii || position >= current.controls.size()) break;
      const ControlIndex index = current.controls[position];
      if (index >= parts_.setup.controls.size() || !parts_.setup.controls[index].flags.callback) continue;
      ControlBackupValue(nullptr);
      const Control& control = parts_.setup.controls[index];
      (void)ControlValueUpdate(control, control.question, code);
    }
  }
}

Status ConfigCallbacks::BrowserActionRequest(::BrowserActionRequest request) {
  using Request = ::BrowserActionRequest;
  const PageIndex current = parts_.actions.CurrentPage();
  switch (request) {
    case Request::Reset: parts_.actions.ActionResetWithoutSaving(); break;
    case Request::Submit: parts_.actions.ActionSaveAndExit(); break;
    case Request::Exit: parts_.actions.ActionExitWithoutSaving(); break;
    case Request::FormSubmitExit:
      (void)parts_.pageTree.PageTreeSubmit(current);
      (void)parts_.actions.GuiReshowCurrentPage();
      break;
    case Request::FormDiscardExit:
      discard_ = true;
      (void)parts_.pageTree.PageTreeDiscard(current);
      (void)parts_.actions.GuiReshowCurrentPage();
      break;
    case Request::FormApply: (void)parts_.pageTree.PageTreeSubmit(current); break;
    case Request::FormDiscard:
      discard_ = true;
      (void)parts_.pageTree.PageTreeDiscard(current);
      break;
    default: break;
  }
  parts_.pageTree.PageVisitedClear();
  return EFI_SUCCESS;
}

Status ConfigCallbacks::ControlRouteActionConfig(const Control* control) {
  if (!control || !control->op) return EFI_UNSUPPORTED;
  if (OpBytes(control->op).size() != ifr_field::kActionLength) return EFI_SUCCESS;
  const auto id = OpField<StringId>(control->op, ifr_field::kQuestionConfig);
  if (id == 0) return EFI_SUCCESS;
  const auto text = parts_.strings.GetString(control->hii, id);
  if (!text || text->empty()) return EFI_SUCCESS;
  const FlagScope inProgress(parts_.state.callbackInProgress, true);
  const char16_t* progress = nullptr;
  return parts_.routing.RouteConfig(&parts_.routing, text->c_str(), &progress);
}

bool ConfigCallbacks::ControlIsPasswordStore(const Control& control) const {
  const auto question = OpField<QuestionId>(control.op, ifr_field::kQuestionId);
  const SetupData& setup = parts_.setup;
  if (control.page < setup.pages.size() && setup.pages[control.page].formSet < setup.formSets.size()) {
    const Guid& formSet = setup.formSets[setup.pages[control.page].formSet].guid;
    for (const PasswordStoreEntry& entry : kPasswordStoreTable) {
      if (entry.question == question && entry.formSet == formSet) return entry.isPasswordStore;
    }
  }
  return control.variable == kPasswordsVariable || control.variable == kHddSecurityVariable;
}
