// The engine as the platform's form browser: Form Browser 2's SendForm shows a driver's form sets in the graphical
// setup, and BrowserCallback lets a driver's ConfigAccess callback read or change the setup's working copy of one of
// its buffer stores while the engine calls it.
#pragma once

#include <optional>
#include <vector>

#include "forms/browser/send_form_needs.h"
#include "forms/config/config_storage.h"
#include "forms/config/variable_cache_access.h"
#include "uefi/form_browser2.h"

struct FormBrowserParts {
  SetupData& setup;
  CallbackState& state;
  VariableCacheAccess& cache;
  ConfigStorage& storage;
  SendFormHost& host;
  LegacySelection& legacy;
};

class FormBrowser {
 public:
  explicit FormBrowser(const FormBrowserParts& parts);
  FormBrowser(const FormBrowser&) = delete;

  // The interface to install; it lives as long as this object.
  FormBrowser2Protocol& protocol() { return interface_; }

  Status SendForm(const HiiHandle* handles, size_t count, const Guid* formSetGuid, BrowserActionRequest* request);
  Status BrowserCallback(size_t* resultsDataSize, char16_t* resultsData, bool retrieveData, const Guid* variableGuid,
                         const char16_t* variableName);

  // Removes a Form Browser 2 that another driver installed; any failure ends the removal silently.
  static void FormBrowserUninstallOthers();

  // The package lists that SendForm accepted, and the form set it was asked for, while its setup runs.
  const std::vector<HiiHandle>& AcceptedHandles() const { return accepted_; }
  const std::optional<Guid>& FormSetFilter() const { return filter_; }

 private:
  struct Interface : FormBrowser2Protocol {
    FormBrowser* owner;
  };

  static FormBrowser& Of(const FormBrowser2Protocol* self) { return *static_cast<const Interface*>(self)->owner; }
  static Status EFIAPI SendFormEntry(const FormBrowser2Protocol* self, const HiiHandle* handles, size_t handleCount,
                                     const Guid* formSetGuid, FormId formId, const FormBrowserScreen* screen,
                                     BrowserActionRequest* actionRequest);
  static Status EFIAPI BrowserCallbackEntry(const FormBrowser2Protocol* self, size_t* resultsDataSize,
                                            char16_t* resultsData, Boolean retrieveData, const Guid* variableGuid,
                                            const char16_t* variableName);

  Status RunSetup(const HiiHandle* handles, size_t count, const Guid* formSetGuid);
  // The record meant by a driver's call; nullopt when there is none, which is not an error.
  Result<std::optional<VariableIndex>> FindStore(const Guid* guid, const char16_t* name);
  Status Retrieve(const VariableRecord& record, PoolBuffer copy, size_t* size, char16_t* results);
  Status Apply(VariableIndex index, PoolBuffer copy, StringView body);

  FormBrowserParts parts_;
  Interface interface_;
  std::vector<HiiHandle> accepted_;
  std::optional<Guid> filter_;
};
