// Where one unit of the engine serves an interface that another declares: the hook table behind the variable
// units' and the commits' hooks, the form-set parser and the callback passes behind a reload of the engine's data,
// the boot option records behind saving, the variable cache behind a refreshed question, the question accessors
// behind configuration access, and the parser behind Form Browser 2's calls.
#pragma once

#include "engine/boot/boot_options.h"
#include "engine/engine_strings.h"
#include "engine/hook_table.h"
#include "engine/post/post_manager.h"
#include "engine/post/post_needs.h"
#include "engine/save/commit_needs.h"
#include "engine/variables/form_reload.h"
#include "engine/variables/variable_cache.h"
#include "engine/variables/variable_hooks.h"
#include "forms/browser/form_browser.h"
#include "forms/config/callback_needs.h"
#include "forms/config/config_callbacks.h"
#include "forms/config/config_storage.h"
#include "forms/config/question_fields.h"
#include "forms/config/value_reload.h"
#include "forms/expressions/control_conditions.h"
#include "forms/expressions/expression_evaluator.h"
#include "forms/expressions/form_strings.h"
#include "forms/expressions/question_index.h"
#include "forms/expressions/variable_values.h"
#include "forms/parser/dynamic_pages.h"
#include "forms/parser/form_set_parser.h"
#include "forms/parser/hii_handle_list.h"
#include "forms/parser/ifr_accessors.h"
#include "forms/parser/question_refresh.h"
#include "forms/text/all_languages_string.h"

// The variable units' and the commits' hooks fire the build's hook lists, with no default of their own.
class HookTableHooks final : public VariableHooks, public CommitHooks {
 public:
  HookTableHooks(SetupEngine& engine, const HookTable& hooks) : engine_(engine), hooks_(hooks) {}

  void HookValueChanged() override { HookCallVoid(engine_, hooks_.valueChanged, nullptr); }
  void HookDefaultsPrepared() override { HookCallVoid(engine_, hooks_.defaultsPrepared, nullptr); }
  void HookUserDefaultsRestored() override { HookCallVoid(engine_, hooks_.userDefaultsRestored, nullptr); }
  void ChangesSaved() override { HookCallVoid(engine_, hooks_.changesSaved, nullptr); }
  void ChangesDiscarded() override { HookCallVoid(engine_, hooks_.changesDiscarded, nullptr); }
  void DefaultsLoaded() override { HookCallVoid(engine_, hooks_.defaultsLoaded, nullptr); }

 private:
  SetupEngine& engine_;
  const HookTable& hooks_;
};

// The two ways in which the engine changes the parsed tables: a whole parse and a turn of the package notices.
// After either, the question index is built again on its next look-up; once a package list went away or changed,
// the expressions' scratch strings of it are forgotten, since its string ids are no longer theirs.
class FormTableUpdates {
 public:
  FormTableUpdates(FormSetParser& parser, DynamicPages& pages, QuestionIndex& questions,
                   ExpressionEvaluator& expressions)
      : parser_(parser), pages_(pages), questions_(questions), expressions_(expressions) {}
  FormTableUpdates(const FormTableUpdates&) = delete;

  Status HiiParseAllFormSets();
  Status HiiNotifyQueueRun();

 private:
  FormSetParser& parser_;
  DynamicPages& pages_;
  QuestionIndex& questions_;
  ExpressionEvaluator& expressions_;
};

// A reload parses every form set again and calls every callback question's driver with FORM_OPEN and RETRIEVE.
class ParserFormReload final : public FormReload {
 public:
  ParserFormReload(FormTableUpdates& tables, QuestionCallbacks& callbacks) : tables_(tables), callbacks_(callbacks) {}

  Status HiiParseAllFormSets() override { return tables_.HiiParseAllFormSets(); }
  void FormOpenCallbacks() override { callbacks_.FormRefreshCallbacks(callback_code::kFormOpen); }
  void RetrieveCallbacks() override { callbacks_.FormRefreshCallbacks(callback_code::kRetrieve); }

 private:
  FormTableUpdates& tables_;
  QuestionCallbacks& callbacks_;
};

// Where a question's value lies and how wide it is, read from its IFR op by the parser's accessors.
class IfrQuestionFields final : public QuestionFields {
 public:
  IfrQuestionFields(const SetupData& data, SuppressCondition& conditions, const HiiHandle& engineStrings)
      : data_(data), conditions_(conditions), engineStrings_(engineStrings) {}

  uint16_t VarOffset(const Control& control) override { return IfrGetVarOffset(control.op.bytes, data_, control.hii); }
  uint16_t ValueWidth(const Control& control) override {
    if (control.op.opcode() == Raw(hii::IfrOp::OrderedList)) return 0;
    return IfrGetValueWidth(control.op.bytes);
  }
  OrderedListEntry OrderedListType(const Control& control) override {
    const std::optional<::OrderedListType> type = IfrOrderedListType(control, conditions_);
    if (!type) return {};
    return {Raw(type->type), type->size};
  }
  uint32_t OptionCount(const Control& control) override {
    const Result<OptionList> options = IfrGetOptionList(control, engineStrings_, conditions_);
    return options ? static_cast<uint32_t>(options->values.size()) : 0;
  }

 private:
  const SetupData& data_;
  SuppressCondition& conditions_;
  const HiiHandle& engineStrings_;
};

// A driver that was called may have changed its package list; the queued notices are acted on by the main loop,
// and what is left to do here is ending a re-parse. Without pages or listed package lists (before the first parse)
// there is nothing to end, and the callback stands as the driver answered it.
class DynamicPagesCleanupLink final : public DynamicPageCleanup {
 public:
  explicit DynamicPagesCleanupLink(DynamicPages& pages) : pages_(pages) {}

  Status DynamicPagesCleanup() override {
    const Status status = pages_.DynPageCleanup();
    return status == EFI_UNSUPPORTED ? EFI_SUCCESS : status;
  }

 private:
  DynamicPages& pages_;
};

// Saving's view of the boot and driver options: the engine's option records, with the options that a deletion took
// out kept aside, in their places, until the save forgets them or a discard puts them back.
class BootOptionRecords final : public BootOptionList {
 public:
  explicit BootOptionRecords(BootOptions& options) : options_(options) {}

  std::vector<OptionRecord> Options(OptionKind kind) const override;
  void SetAttributes(OptionKind kind, uint16_t number, uint32_t attributes) override;
  uint16_t DisabledMarker(OptionKind kind) const override { return options_.OrderDisabledMarker(OrderOf(kind)); }
  bool Remove(OptionKind kind, uint16_t number) override;
  void RestoreRemoved() override;
  void ForgetRemoved() override { removed_.clear(); }
  uint16_t BootEntryCount() const override { return options_.BootEntryCount(); }

 private:
  struct Removed {
    OptionKind kind;
    size_t position;
    BootOption option;
  };

  static OrderKind OrderOf(OptionKind kind) { return kind == OptionKind::Boot ? OrderKind::Boot : OrderKind::Driver; }
  std::vector<BootOption>& Array(OptionKind kind) const {
    return kind == OptionKind::Boot ? options_.bootOptions() : options_.driverOptions();
  }

  BootOptions& options_;
  std::vector<Removed> removed_;
};

// A save asks the forms' no-submit-if checks. The post manager's message box is not built into this driver, so a
// message goes to the debug log.
class EngineCommitForms final : public CommitForms {
 public:
  explicit EngineCommitForms(ControlConditions& conditions) : conditions_(conditions) {}

  bool FormCheckNoSubmit() override { return conditions_.FormCheckNoSubmit(); }
  void ShowMessage(StringView title, StringView message) override;

 private:
  ControlConditions& conditions_;
};

// The POST hand-over's parts that a SendForm's setup runs in: the graphical setup (null in a driver without it),
// the hand-over's state and its screen.
struct SendFormPost {
  PostSetupEntry* setup = nullptr;
  PostSession* session = nullptr;
  PostScreen* screen = nullptr;
};

// Form Browser 2's calls over the parser: a package list holds a form set when it exports one, a SendForm's package
// lists and form set are the parse's scope while its setup runs, and its end drops the queued package notices. The
// setup is the graphical setup of the hand-over; a driver without one answers EFI_UNSUPPORTED.
class ParserSendForm final : public SendFormHost {
 public:
  ParserSendForm(FormSetParser& parser, const HiiDatabaseProtocol& database, bool& resetRequired,
                 PostPasswords& passwords, SendFormPost post)
      : parser_(parser), database_(database), resetRequired_(resetRequired), passwords_(passwords), post_(post) {}
  // The browser whose call is served; it is made after this.
  void Serve(const FormBrowser& browser) { browser_ = &browser; }

  bool InSetup() const override { return post_.session && post_.session->inSetup; }
  void ShowMessage(StringView title, StringView message) override;
  void ConsoleScreenPrepare() override {}
  bool HoldsFormSet(HiiHandle hii) override { return HiiExportPackageList(database_, hii) != nullptr; }
  void VersionStringsRebuild() override {
    if (post_.screen) post_.screen->VersionStringsBuild();
  }
  void ConsoleInputReset() override;
  bool SetupRequested() const override { return post_.session && post_.session->enterSetup; }
  void SetSetupRequested(bool requested) override {
    if (post_.session) post_.session->enterSetup = requested;
  }
  void PostTimerClose() override {
    if (post_.screen) post_.screen->PostKeyTimerClose();
  }
  Status GuiSetupRun() override;
  bool TakeResetRequest() override { return std::exchange(resetRequired_, false); }
  void PendingHiiNotificationsDrop() override {
    parser_.notifications().Clear();
    parser_.notifications().PendingClear();
  }

 private:
  FormSetParser& parser_;
  const HiiDatabaseProtocol& database_;
  bool& resetRequired_;
  PostPasswords& passwords_;
  SendFormPost post_;
  const FormBrowser* browser_ = nullptr;
};

// A question whose refresh group is signalled is read again from its store, through its driver's callback when it
// has one, and the page is marked for redrawing. Before start-up has made the form units there is nothing to read
// through, and a refresh does nothing.
class CacheQuestionRefresh final : public QuestionRefresh {
 public:
  CacheQuestionRefresh(const SetupData& data, SetupStateFlags& marks) : data_(data), marks_(marks) {}
  void Connect(ValueReload* reload) { reload_ = reload; }

  void QuestionRefreshed(ControlIndex control) override;

 private:
  const SetupData& data_;
  SetupStateFlags& marks_;
  ValueReload* reload_ = nullptr;
};

// The expressions read and write question values in the variable cache.
class CacheVariableValues final : public VariableValues {
 public:
  explicit CacheVariableValues(VariableCache& cache) : cache_(cache) {}

  Status GetValue(VariableIndex variable, uint32_t offset, MutableBytes out) override {
    return cache_.VarCacheGetValue(variable, offset, out);
  }
  Status SetValue(VariableIndex variable, uint32_t offset, Bytes value) override {
    return cache_.VarCacheSetValue(variable, offset, value);
  }

 private:
  VariableCache& cache_;
};

// The expressions' strings are those of the package lists, in the platform language.
class EngineFormStrings final : public FormStrings {
 public:
  explicit EngineFormStrings(EngineStrings& strings) : strings_(strings) {}

  Result<String> Get(HiiHandle hii, StringId id) override { return strings_.HiiGetStringPlatformLang(hii, id); }
  // A computed text is shown in whatever language the user picks, so it goes into every language of its list.
  Result<StringId> Add(HiiHandle hii, StringView text) override {
    const StringId added = HiiNewStringAllLanguages(strings_.hii(), hii, text);
    if (added == EngineStrings::kInvalidStringId) return EFI_NOT_FOUND;
    return added;
  }
  Status Update(HiiHandle hii, StringId id, StringView text) override {
    const std::vector<std::string> languages = HiiPackageLanguages(strings_.hii(), hii);
    if (languages.empty()) return EFI_NOT_FOUND;
    for (const std::string& language : languages) {
      if (strings_.HiiSetStringLang(hii, id, language, text) == EngineStrings::kInvalidStringId) return EFI_NOT_FOUND;
    }
    return EFI_SUCCESS;
  }

 private:
  EngineStrings& strings_;
};

// The callbacks' strings: a driver's new text goes into every language of its package list; reading and wiping
// work in the platform language.
class EngineCallbackStrings final : public CallbackStrings {
 public:
  explicit EngineCallbackStrings(EngineStrings& strings) : strings_(strings) {}

  StringId NewStringAllLanguages(HiiHandle hii, StringView text) override {
    return HiiNewStringAllLanguages(strings_.hii(), hii, text);
  }
  Result<String> GetString(HiiHandle hii, StringId id) override { return strings_.HiiGetStringPlatformLang(hii, id); }
  void WipeString(HiiHandle hii, StringId id) override {
    const Result<String> text = strings_.HiiGetStringPlatformLang(hii, id);
    if (text) strings_.HiiSetStringLang(hii, id, strings_.PlatformLanguage(), String(text->size(), u' '));
  }

 private:
  EngineStrings& strings_;
};

// The cache reaches other drivers' stores through configuration access once start-up has found Config Routing;
// before that they read as not ready.
class EngineBufferStores final : public BufferStoreAccess {
 public:
  void Connect(ConfigStorage* storage) { storage_ = storage; }

  Result<PoolBuffer> HiiConfigRead(const VariableRecord& record, uint32_t offset, uint32_t width) override {
    if (!storage_) return EFI_NOT_READY;
    return storage_->HiiConfigRead(record, offset, width);
  }
  Status HiiConfigWrite(const VariableRecord& record, Bytes data) override {
    if (!storage_) return EFI_NOT_READY;
    return storage_->HiiConfigWrite(record, data);
  }

 private:
  ConfigStorage* storage_ = nullptr;
};
