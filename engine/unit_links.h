// Where one unit of the engine serves an interface that another declares: the hook table behind the variable
// units' hooks, the form-set parser behind a reload of the engine's data, the engine's strings behind the parser's
// texts, and the variable cache behind a refreshed question.
#pragma once

#include "engine/engine_strings.h"
#include "engine/hook_table.h"
#include "engine/variables/form_reload.h"
#include "engine/variables/variable_cache.h"
#include "engine/variables/variable_hooks.h"
#include "forms/config/config_storage.h"
#include "forms/expressions/form_strings.h"
#include "forms/expressions/variable_values.h"
#include "forms/parser/device_path_texts.h"
#include "forms/parser/form_set_parser.h"
#include "forms/parser/question_refresh.h"

// The variable units' hooks fire the build's hook lists, with no default of their own.
class HookTableVariableHooks final : public VariableHooks {
 public:
  HookTableVariableHooks(SetupEngine& engine, const HookTable& hooks) : engine_(engine), hooks_(hooks) {}

  void HookValueChanged() override { HookCallVoid(engine_, hooks_.valueChanged, nullptr); }
  void HookDefaultsPrepared() override { HookCallVoid(engine_, hooks_.defaultsPrepared, nullptr); }
  void HookUserDefaultsRestored() override { HookCallVoid(engine_, hooks_.userDefaultsRestored, nullptr); }

 private:
  SetupEngine& engine_;
  const HookTable& hooks_;
};

// A reload parses every form set again. The FORM_OPEN and RETRIEVE callbacks reach the drivers once configuration
// access is part of the driver; until then they are left out.
class ParserFormReload final : public FormReload {
 public:
  explicit ParserFormReload(FormSetParser& parser) : parser_(parser) {}

  Status HiiParseAllFormSets() override { return parser_.HiiParseAllFormSets(); }
  void FormOpenCallbacks() override {}
  void RetrieveCallbacks() override {}

 private:
  FormSetParser& parser_;
};

// The strings of a package list in the platform language. The device path texts of drivers are not built into
// this driver yet, so a link that names a device path leads to its own page.
class EngineTexts final : public DevicePathTexts {
 public:
  explicit EngineTexts(EngineStrings& strings) : strings_(strings) {}

  String DevicePathTextOfHandle(HiiHandle) override { return {}; }
  String StringOf(HiiHandle list, StringId id) override {
    return strings_.HiiGetStringPlatformLang(list, id).ValueOr(String{});
  }

 private:
  EngineStrings& strings_;
};

// A question whose refresh group is signalled is read again from its store.
class CacheQuestionRefresh final : public QuestionRefresh {
 public:
  CacheQuestionRefresh(SetupData& data, VariableCache& cache) : data_(data), cache_(cache) {}

  void QuestionRefreshed(ControlIndex control) override {
    if (control >= data_.controls.size()) return;
    const VariableIndex variable = data_.controls[control].variable;
    if (variable != 0) cache_.VarCacheReloadOne(variable);
  }

 private:
  SetupData& data_;
  VariableCache& cache_;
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
  Result<StringId> Add(HiiHandle hii, StringView text) override { return Set(hii, 0, text); }
  Status Update(HiiHandle hii, StringId id, StringView text) override { return Set(hii, id, text).status(); }

 private:
  Result<StringId> Set(HiiHandle hii, StringId id, StringView text) {
    const StringId set = strings_.HiiSetStringLang(hii, id, strings_.PlatformLanguage(), text);
    if (set == EngineStrings::kInvalidStringId) return EFI_NOT_FOUND;
    return set;
  }

  EngineStrings& strings_;
};

// The callbacks' strings, in the platform language. Setting a string in every language a package list supports
// joins with the parser's string helpers.
class EngineCallbackStrings final : public CallbackStrings {
 public:
  explicit EngineCallbackStrings(EngineStrings& strings) : strings_(strings) {}

  StringId NewStringAllLanguages(HiiHandle hii, StringView text) override {
    return strings_.HiiSetStringLang(hii, 0, strings_.PlatformLanguage(), text);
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
  void Connect(const HiiDatabaseProtocol& database, const HiiConfigRoutingProtocol& routing, CallbackState& state,
               CallbackStrings& strings) {
    storage_.emplace(database, routing, state, strings);
  }

  Result<PoolBuffer> HiiConfigRead(const VariableRecord& record, uint32_t offset, uint32_t width) override {
    if (!storage_) return EFI_NOT_READY;
    return storage_->HiiConfigRead(record, offset, width);
  }
  Status HiiConfigWrite(const VariableRecord& record, Bytes data) override {
    if (!storage_) return EFI_NOT_READY;
    return storage_->HiiConfigWrite(record, data);
  }

 private:
  std::optional<ConfigStorage> storage_;
};
