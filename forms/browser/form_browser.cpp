#include "forms/browser/form_browser.h"

#include "forms/config/config_string.h"
#include "uefi/hii_config.h"
#include "uefi/pool.h"
#include "uefi/system_table.h"

namespace {

constexpr StringView kNestedTitle = u"SendForm Unsupported";
constexpr StringView kNestedMessage = u"SendForm Not suppored Nestedly or from Valid Setup Context!";

// The text of a caller's string within the size it gave.
StringView BoundedText(const char16_t* text, size_t sizeInBytes) {
  if (!text) return {};
  const size_t limit = sizeInBytes / sizeof(char16_t);
  size_t length = 0;
  while (length < limit && text[length] != 0) ++length;
  return {text, length};
}

}  // namespace

FormBrowser::FormBrowser(const FormBrowserParts& parts) : parts_(parts) {
  interface_ = {{SendFormEntry, BrowserCallbackEntry}, this};
}

Status EFIAPI FormBrowser::SendFormEntry(const FormBrowser2Protocol* self, const HiiHandle* handles, size_t handleCount,
                                         const Guid* formSetGuid, FormId, const FormBrowserScreen*,
                                         BrowserActionRequest* actionRequest) {
  return Of(self).SendForm(handles, handleCount, formSetGuid, actionRequest);
}

Status EFIAPI FormBrowser::BrowserCallbackEntry(const FormBrowser2Protocol* self, size_t* resultsDataSize,
                                                char16_t* resultsData, Boolean retrieveData, const Guid* variableGuid,
                                                const char16_t* variableName) {
  return Of(self).BrowserCallback(resultsDataSize, resultsData, retrieveData != 0, variableGuid, variableName);
}

Status FormBrowser::SendForm(const HiiHandle* handles, size_t count, const Guid* formSetGuid,
                             BrowserActionRequest* request) {
  if (parts_.host.InSetup()) {
    parts_.host.ShowMessage(kNestedTitle, kNestedMessage);
    return EFI_UNSUPPORTED;
  }
  const Status status = RunSetup(handles, count, formSetGuid);
  if (parts_.host.TakeResetRequest() && request) *request = BrowserActionRequest::Reset;
  parts_.host.PendingHiiNotificationsDrop();
  parts_.cache.VarStoredFree();
  return status;
}

Status FormBrowser::RunSetup(const HiiHandle* handles, size_t count, const Guid* formSetGuid) {
  if (!handles || count == 0) return EFI_INVALID_PARAMETER;
  parts_.host.ConsoleScreenPrepare();
  accepted_.clear();
  filter_ = formSetGuid ? std::optional(*formSetGuid) : std::nullopt;
  for (size_t i = 0; i < count; ++i) {
    if (parts_.host.HoldsFormSet(handles[i])) accepted_.push_back(handles[i]);
  }
  const ScopeExit forget([&] {
    accepted_.clear();
    filter_.reset();
  });
  if (accepted_.empty()) return EFI_NOT_FOUND;
  if (!parts_.cache.VarCacheExists()) {
    parts_.cache.VarStoredFree();
    TRY(parts_.cache.VarCacheBuild());
  }

  // The forms run at the application level, whatever level the caller came at; it gets its own back afterwards.
  const Tpl callerTpl = gBoot->RaiseTPL(Tpl::HighLevel);
  gBoot->RestoreTPL(Tpl::Application);
  parts_.host.VersionStringsRebuild();
  parts_.host.ConsoleInputReset();
  const bool setupRequested = parts_.host.SetupRequested();
  parts_.host.PostTimerClose();

  const Status status = parts_.host.GuiSetupRun();

  parts_.host.SetSetupRequested(setupRequested);
  if (callerTpl > Tpl::Application) gBoot->RaiseTPL(callerTpl);
  return status;
}

Result<std::optional<VariableIndex>> FormBrowser::FindStore(const Guid* guid, const char16_t* name) {
  if (!guid) {
    const VariableIndex index = parts_.state.Current().variable;
    if (index >= parts_.setup.variables.size()) return std::optional<VariableIndex>();
    return std::optional(index);
  }
  const auto& variables = parts_.setup.variables;
  if (variables.empty()) return EFI_NOT_FOUND;
  const HiiHandle current = parts_.state.Current().hii;
  std::optional<VariableIndex> last;
  for (VariableIndex index = 0; index < variables.size(); ++index) {
    const VariableRecord& record = variables[index];
    if (record.flags.efiVarStore || record.flags.nameValue || record.vendor != *guid) continue;
    if (!name) return EFI_NOT_FOUND;
    if (record.name != name) continue;
    if (record.owner == current) return std::optional(index);
    last = index;
  }
  if (!last) return EFI_NOT_FOUND;
  return last;
}

Status FormBrowser::BrowserCallback(size_t* resultsDataSize, char16_t* resultsData, bool retrieveData,
                                    const Guid* variableGuid, const char16_t* variableName) {
  if (!parts_.state.InsideCall()) return EFI_UNSUPPORTED;
  if (!resultsDataSize || (*resultsDataSize != 0 && !resultsData)) return EFI_INVALID_PARAMETER;
  const auto found = TRY(FindStore(variableGuid, variableName));
  if (!found) return EFI_SUCCESS;
  const VariableRecord record = parts_.setup.variables[*found];
  if (record.flags.efiVarStore) return EFI_INVALID_PARAMETER;
  auto copy = parts_.cache.VarCacheGetCopy(*found);
  if (!copy || copy->empty()) return EFI_SUCCESS;
  if (record.flags.nameValue) return EFI_UNSUPPORTED;
  if (retrieveData) return Retrieve(record, *std::move(copy), resultsDataSize, resultsData);
  return Apply(*found, *std::move(copy), BoundedText(resultsData, *resultsDataSize));
}

Status FormBrowser::Retrieve(const VariableRecord& record, PoolBuffer copy, size_t* size, char16_t* results) {
  const String header = TRY(parts_.storage.ConfigHdrBuild(record));
  if (copy.size() < record.size) TRY(copy.Resize(record.size));
  String request = header;
  config::ConfigOffsetWidthAppend(request, 0, record.size);
  const HiiConfigRoutingProtocol& routing = parts_.storage.routing();
  PoolPtr<char16_t> config;
  const char16_t* progress = nullptr;
  TRY(routing.BlockToConfig(&routing, request.c_str(), copy.data(), copy.size(), Out(config), &progress));
  if (!config) return EFI_DEVICE_ERROR;
  StringView text(config.get());
  // The caller gets the blocks alone: "OFFSET=..&WIDTH=..&VALUE=..".
  if (text.starts_with(header)) text.remove_prefix(header.size());
  if (text.starts_with(u'&')) text.remove_prefix(1);
  const size_t needed = (text.size() + 1) * sizeof(char16_t);
  const size_t given = *size;
  *size = needed;
  if (given < needed) return EFI_BUFFER_TOO_SMALL;
  BytesCopy({reinterpret_cast<uint8_t*>(results), needed},
            {reinterpret_cast<const uint8_t*>(text.data()), text.size() * sizeof(char16_t)});
  results[text.size()] = 0;
  return EFI_SUCCESS;
}

Status FormBrowser::Apply(VariableIndex index, PoolBuffer copy, StringView body) {
  // Each block lands at its own offset; one that reaches past the store changes nothing at all.
  const auto blocks = TRY(config::ValueBlocksParse(body, copy.size()));
  for (const config::ValueBlock& block : blocks) {
    BytesCopy(MutableBytes(copy).subspan(block.offset, block.width), block.value);
  }
  if (index == engine_variable::kLegacyDevOrder && !parts_.legacy.LegacySelectionRefresh()) return EFI_SUCCESS;
  return parts_.cache.VarCacheSetValue(index, 0, copy);
}

void FormBrowser::FormBrowserUninstallOthers() {
  size_t size = 0;
  const Guid& guid = FormBrowser2Protocol::kGuid;
  if (gBoot->LocateHandle(LocateSearchType::ByProtocol, &guid, nullptr, &size, nullptr) != EFI_BUFFER_TOO_SMALL) {
    return;
  }
  std::vector<Handle> handles(size / sizeof(Handle));
  if (handles.empty() ||
      Failed(gBoot->LocateHandle(LocateSearchType::ByProtocol, &guid, nullptr, &size, handles.data()))) {
    return;
  }
  void* installed = nullptr;
  if (Failed(gBoot->LocateProtocol(&guid, nullptr, &installed))) return;
  (void)gBoot->UninstallProtocolInterface(handles[0], &guid, installed);
}
