// The engine's side of the drivers' ConfigAccess callbacks: finding the driver that owns a form set, building the
// typed value that its Callback receives, keeping the variable cache consistent around the call, sending CHANGING
// and then CHANGED for a change, whole passes of callbacks, and the action requests that drivers return.
#pragma once

#include <vector>

#include "forms/browser/page_tree.h"
#include "forms/config/callback_needs.h"
#include "forms/config/question_callbacks.h"

struct HiiConfigAccessProtocol;

// The codes by which the engine's callers name a callback.
namespace callback_code {
inline constexpr uint32_t kChanging = 1;
inline constexpr uint32_t kRetrieve = 2;
inline constexpr uint32_t kFormOpen = 3;
inline constexpr uint32_t kFormClose = 4;
inline constexpr uint32_t kDefaultStandard = 0x1000;
inline constexpr uint32_t kDefaultManufacturing = 0x1001;
}  // namespace callback_code

struct ConfigCallbackParts {
  SetupData& setup;
  const HiiDatabaseProtocol& database;
  const HiiConfigRoutingProtocol& routing;
  CallbackState& state;
  VariableCacheAccess& cache;
  QuestionFields& fields;
  CallbackStrings& strings;
  PasswordEncoding& passwords;
  DynamicPageCleanup& pages;
  BrowserPageActions& actions;
  PageTree& pageTree;
};

class ConfigCallbacks final : public QuestionCallbacks {
 public:
  explicit ConfigCallbacks(const ConfigCallbackParts& parts);
  ConfigCallbacks(const ConfigCallbacks&) = delete;
  ~ConfigCallbacks() override;

  Status FormCallback(HiiHandle hii, QuestionId question, IfrType type, IfrTypeValue& value, BrowserAction action);
  // Tells a driver about a value of the engine's own, as a CHANGED of a 64-bit number.
  Status ConfigAccessCall(HiiHandle hii, QuestionId question, uint64_t data);
  Status ControlValueUpdate(const Control& control, QuestionId question, uint32_t code) override;
  Status ControlCallbackAction(const Control& control, QuestionId question);
  // Stage the old value of a question before a new one is written into the cache, and a new password's text.
  void ControlBackupValue(const Control* control);
  void ControlBackupNewValue(const Control& control, Bytes text);
  void FormRefreshCallbacks(uint32_t code) override;
  Status BrowserActionRequest(::BrowserActionRequest request);
  Status ControlRouteActionConfig(const Control* control);
  bool ControlIsPasswordStore(const Control& control) const;

  CallbackState& state() override { return parts_.state; }

 private:
  struct CallValue;

  Result<HiiConfigAccessProtocol*> AccessFor(HiiHandle hii);
  Result<CallValue> PrepareValue(const Control& control, BrowserAction action);
  Status WriteBack(const Control& control, CallValue& call);
  void StagedFree();

  ConfigCallbackParts parts_;
  // Set by a driver's request to discard the form's changes; the value is then not written back.
  bool discard_ = false;
  std::vector<uint8_t> stagedOld_;
  std::vector<uint8_t> stagedNewText_;
};
