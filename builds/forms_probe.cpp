#include "builds/forms_probe.h"

#include "builds/hook_tables.h"
#include "protocols/post_manager.h"
#include "uefi/debug.h"
#include "uefi/handles.h"

const BuildConfiguration kSetupUiFormsProbeBuild{.name = "SetupUiFormsProbe", .hooks = &kSetupUiHooks};

namespace {

// The package lists that hold a form package, as the database itself lists them.
std::vector<HiiHandle> FormPackageLists(const HiiDatabaseProtocol& database) {
  size_t size = 0;
  std::vector<HiiHandle> handles;
  Status status = database.ListPackageLists(&database, HiiPackageType::Forms, nullptr, &size, nullptr);
  if (status == EFI_BUFFER_TOO_SMALL) {
    handles.resize(size / sizeof(HiiHandle));
    status = database.ListPackageLists(&database, HiiPackageType::Forms, nullptr, &size, handles.data());
  }
  if (Failed(status)) return {};
  handles.resize(std::min(handles.size(), size / sizeof(HiiHandle)));
  return handles;
}

StringId FormSetTitle(const HiiHandleEntry& entry) {
  if (!entry.package) return 0;
  return ReadAt<uint16_t>(*entry.package, kFormPackageIfrStart + kFormSetTitleAt).ValueOr(0);
}

// The first class GUID of the form set; all zeros when it names none.
Guid FormSetClass(const HiiHandleEntry& entry) {
  constexpr uint8_t kClassGuidCountMask = 0x3;
  if (!entry.package) return {};
  const uint8_t flags = ReadAt<uint8_t>(*entry.package, kFormPackageIfrStart + kFormSetFlagsAt).ValueOr(0);
  if ((flags & kClassGuidCountMask) == 0) return {};
  return ReadAt<Guid>(*entry.package, kFormPackageIfrStart + kFormSetClassGuidsAt).ValueOr(Guid{});
}

void FormSetsLog(SetupEngine& engine, const char* name) {
  const SetupData& data = engine.setupData();
  const HiiHandleList& handles = engine.forms()->parser.handles();
  for (size_t i = 0; i + 1 < handles.entries.size(); ++i) {
    const HiiHandleEntry& entry = handles.entries[i];
    size_t pages = 0, controls = 0;
    for (const Page& page : data.pages) {
      if (page.hii != entry.hii || page.life != PageLife::Live) continue;
      ++pages;
      controls += page.controls.size();
    }
    const String title = engine.strings().HiiGetStringPlatformLang(entry.hii, FormSetTitle(entry)).ValueOr(u"");
    DebugPrint("%a: form set %g of class %g of list %x \"%s\": %u pages, %u controls", name, entry.FormSetGuid(),
               FormSetClass(entry), reinterpret_cast<uintptr_t>(entry.hii), title, pages, controls);
  }
}

// Every store that a form set declared, read as the cache reads it.
void StoresLog(SetupEngine& engine, const char* name) {
  SetupData& data = engine.setupData();
  for (VariableIndex index = 0; index < data.variables.size(); ++index) {
    const VariableRecord& record = data.variables[index];
    if (!record.owner) continue;
    const Result<PoolBuffer> value = engine.variableCache().VarReadByIndex(index);
    DebugPrint("%a: store %u \"%s\" %g of list %x: %u bytes declared, read %r, %u bytes", name, index, record.name,
               record.vendor, reinterpret_cast<uintptr_t>(record.owner), record.size, value.status(),
               value ? value->size() : 0);
  }
}

}  // namespace

Status FormsProbeRun(SetupEngine& engine) {
  const char* name = engine.build().name.data();
  SetupEngine::FormUnits* forms = engine.forms();
  if (!forms) return EFI_NOT_READY;

  const std::vector<HiiHandle> lists = FormPackageLists(*engine.hii().database);
  DebugPrint("%a: the HII Database holds %u package lists with forms", name, lists.size());
  for (HiiHandle list : lists) DebugPrint("%a: package list %x holds forms", name, reinterpret_cast<uintptr_t>(list));

  const Status parsed = forms->parser.HiiParseAllFormSets();
  const Status built = engine.variableCache().VarCacheBuild(nullptr);
  DebugPrint("%a: parsed %r (%u form sets from their forms), cache built %r: %u pages, %u controls, %u variables", name,
             parsed, forms->parser.dynamicPageCount(), built, engine.setupData().pages.size(),
             engine.setupData().controls.size(), engine.setupData().variables.size());
  FormSetsLog(engine, name);
  StoresLog(engine, name);
  DebugPrint("%a: forms probe done", name);
  return parsed;
}

namespace {

std::unique_ptr<SetupEngine>& Engine() {
  static std::unique_ptr<SetupEngine> engine;
  return engine;
}

// Returns to the boot manager, which goes on as it would without a post manager.
Status EFIAPI ProbeHandshake() {
  if (!Engine()) return EFI_NOT_READY;
  FormsProbeRun(*Engine());
  return EFI_NOT_STARTED;
}

}  // namespace

Status SetupUiFormsProbeMain(Handle image, SystemTable* system) {
  TRY(SetupDriverEntry(image, system, kSetupUiFormsProbeBuild, Engine()));
  // The probe takes the hand-over's place in the engine's own post manager.
  Engine()->post().protocol().PostHandshake = ProbeHandshake;
  return EFI_SUCCESS;
}
