// The configuration units wired together over the host's HII services and one test driver: a page of the driver's
// questions on its buffer store (engine variable 16), the callbacks, the page walks and the form browser.
#pragma once

#include <deque>

#include "forms/browser/form_browser.h"
#include "forms/config/config_callbacks.h"
#include "tests/host/forms/config/config_fixtures.h"

namespace config_fixture {

inline constexpr VariableIndex kDriverStore = 16;
inline constexpr size_t kVariableCount = 20;
inline constexpr PageIndex kDriverPage = 1;
inline constexpr size_t kQuestionRoom = 64;

class QuietSendFormHost : public SendFormHost {
 public:
  bool InSetup() const override { return inSetup; }
  void ShowMessage(StringView title, StringView message) override {
    messages.push_back(String(title) + u": " + String(message));
  }
  void ConsoleScreenPrepare() override {}
  bool HoldsFormSet(HiiHandle hii) override { return hii == formSetHandle; }
  void VersionStringsRebuild() override {}
  void ConsoleInputReset() override {}
  bool SetupRequested() const override { return setupRequested; }
  void SetSetupRequested(bool requested) override { setupRequested = requested; }
  void PostTimerClose() override {}
  Status GuiSetupRun() override {
    ++runs;
    tplDuringRun = HostFirmware::Current().tpl();
    return runStatus;
  }
  bool TakeResetRequest() override { return std::exchange(resetRequested, false); }
  void PendingHiiNotificationsDrop() override {}

  bool inSetup = false;
  bool setupRequested = false;
  bool resetRequested = false;
  HiiHandle formSetHandle = nullptr;
  Status runStatus = EFI_SUCCESS;
  int runs = 0;
  Tpl tplDuringRun = Tpl::HighLevel;
  std::vector<String> messages;
};

class KeptLegacySelection : public LegacySelection {
 public:
  bool LegacySelectionRefresh() override { return exists; }
  bool exists = true;
};

struct CallbackBench : HiiHost {
  CallbackBench() {
    // Tests keep references to the questions they add.
    setup.controls.reserve(kQuestionRoom);
    setup.variables.resize(kVariableCount);
    setup.variables[kDriverStore] = driver.Record();
    setup.formSets.push_back({kFormSetGuid});
    setup.pages.resize(2);
    setup.pages[kDriverPage].hii = driver.hii;
    setup.pages[kDriverPage].index = kDriverPage;
    cache.current[kDriverStore] = driver.store;
    cache.stored[kDriverStore] = driver.store;
  }

  // A question of the driver's page; its op lives as long as the bench.
  Control& AddQuestion(ControlType type, std::vector<uint8_t> op, VariableIndex variable = kDriverStore,
                       bool callback = true) {
    ops.push_back(std::move(op));
    Control control;
    control.hii = driver.hii;
    control.variable = variable;
    control.type = type;
    control.page = kDriverPage;
    control.flags.callback = callback;
    control.op.bytes = ops.back();
    control.question = ReadAt<uint16_t>(ops.back(), 6).ValueOr(0);
    setup.controls.push_back(control);
    setup.pages[kDriverPage].controls.push_back(static_cast<ControlIndex>(setup.controls.size() - 1));
    return setup.controls.back();
  }

  // The store as BrowserCallback hands it to the driver: "OFFSET=0&WIDTH=..&VALUE=..".
  String BrowserCopy() {
    std::vector<char16_t> text(256);
    size_t size = text.size() * sizeof(char16_t);
    const Status status = browser.BrowserCallback(&size, text.data(), true, &kStoreGuid, u"Store");
    return Succeeded(status) ? String(text.data()) : u"failed: " + ToUtf16(std::string(StatusName(status)));
  }

  TestDriver driver{database, routing.protocol(), {0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
  SetupData setup;
  VectorCache cache{kVariableCount};
  OpFields fields;
  FlipPasswords passwords;
  CountingCleanup cleanup;
  RecordedActions actions;
  PageTree pageTree{setup, cache, fields, storage};
  ConfigCallbacks callbacks{{setup, *database.protocol(), *routing.protocol(), state, cache, fields, strings, passwords,
                             cleanup, actions, pageTree}};
  QuietSendFormHost host;
  KeptLegacySelection legacy;
  FormBrowser browser{{setup, state, cache, storage, host, legacy}};
  std::deque<std::vector<uint8_t>> ops;
};

}  // namespace config_fixture
