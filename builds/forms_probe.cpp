#include "builds/forms_probe.h"

#include "builds/hook_tables.h"
#include "forms/parser/ifr_accessors.h"
#include "hii/form_set_builder.h"
#include "hii/package.h"
#include "protocols/post_manager.h"
#include "uefi/debug.h"
#include "uefi/handles.h"
#include "uefi/hii_config.h"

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

// Every store that a form set declared, read as the cache reads it, at a stage of the run.
void StoresLog(SetupEngine& engine, const char* name, const char* stage) {
  SetupData& data = engine.setupData();
  for (VariableIndex index = 0; index < data.variables.size(); ++index) {
    const VariableRecord& record = data.variables[index];
    if (!record.owner) continue;
    const Result<PoolBuffer> value = engine.variableCache().VarReadByIndex(index);
    DebugPrint("%a: store %a %u \"%s\" %g of list %x: %u bytes declared, read %r, %u bytes", name, stage, index,
               record.name, record.vendor, reinterpret_cast<uintptr_t>(record.owner), record.size, value.status(),
               value ? value->size() : 0);
  }
}

// The drivers' callbacks, seen on their way: each driver's Config Access protocol has its Callback replaced by one
// that logs the call and its status, for as long as the probe runs.
class CallbackTap {
 public:
  CallbackTap(const HiiDatabaseProtocol& database, const std::vector<HiiHandle>& lists, const char* name) {
    name_ = name;
    for (HiiHandle list : lists) {
      Handle driver = nullptr;
      void* access = nullptr;
      if (Failed(database.GetPackageListHandle(&database, list, &driver)) ||
          Failed(gBoot->HandleProtocol(driver, &HiiConfigAccessProtocol::kGuid, &access))) {
        continue;
      }
      auto* protocol = static_cast<HiiConfigAccessProtocol*>(access);
      if (Find(protocol)) continue;
      taps_.push_back({protocol, list, protocol->Callback, protocol->RouteConfig});
      protocol->Callback = Tapped;
      protocol->RouteConfig = RouteTapped;
    }
  }
  CallbackTap(const CallbackTap&) = delete;
  ~CallbackTap() {
    for (const Tap& tap : taps_) {
      tap.access->Callback = tap.original;
      tap.access->RouteConfig = tap.originalRoute;
    }
    taps_.clear();
  }

 public:
  // The byte at `offset` of the store that the last RouteConfig to a list's driver carried; its VALUE holds the
  // whole store, last byte first.
  static std::optional<uint8_t> RoutedByte(HiiHandle list, uint32_t offset, uint32_t size) {
    constexpr StringView kValueKey = u"&VALUE=";
    for (const Tap& tap : taps_) {
      if (tap.list != list) continue;
      const size_t at = tap.lastRoute.find(kValueKey);
      if (at == String::npos || offset >= size) return std::nullopt;
      const size_t digit = at + kValueKey.size() + 2 * (size - 1 - offset);
      if (digit + 2 > tap.lastRoute.size()) return std::nullopt;
      uint8_t byte = 0;
      for (const char16_t unit : StringView(tap.lastRoute).substr(digit, 2)) {
        byte = static_cast<uint8_t>(byte << 4 | HexDigitValue(unit));
      }
      return byte;
    }
    return std::nullopt;
  }

 private:
  static uint8_t HexDigitValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return static_cast<uint8_t>(unit - u'0');
    if (unit >= u'a' && unit <= u'f') return static_cast<uint8_t>(unit - u'a' + 10);
    if (unit >= u'A' && unit <= u'F') return static_cast<uint8_t>(unit - u'A' + 10);
    return 0;
  }

  struct Tap {
    HiiConfigAccessProtocol* access;
    HiiHandle list;
    decltype(HiiConfigAccessProtocol::Callback) original;
    decltype(HiiConfigAccessProtocol::RouteConfig) originalRoute;
    String lastRoute;
  };

  static Tap* Find(const HiiConfigAccessProtocol* access) {
    for (Tap& tap : taps_)
      if (tap.access == access) return &tap;
    return nullptr;
  }

  static Status EFIAPI Tapped(const HiiConfigAccessProtocol* self, BrowserAction action, QuestionId question,
                              IfrType type, IfrTypeValue* value, BrowserActionRequest* request) {
    Tap* tap = Find(self);
    if (!tap) return EFI_UNSUPPORTED;
    const Status status = tap->original(self, action, question, type, value, request);
    DebugPrint("%a: callback %x to the driver of list %x for question %x: %r", name_, static_cast<uint32_t>(action),
               reinterpret_cast<uintptr_t>(tap->list), question, status);
    return status;
  }

  static Status EFIAPI RouteTapped(const HiiConfigAccessProtocol* self, const char16_t* configuration,
                                   const char16_t** progress) {
    Tap* tap = Find(self);
    if (!tap) return EFI_UNSUPPORTED;
    tap->lastRoute = configuration ? configuration : u"";
    const Status status = tap->originalRoute(self, configuration, progress);
    DebugPrint("%a: RouteConfig to the driver of list %x, %u units: %r", name_, reinterpret_cast<uintptr_t>(tap->list),
               configuration ? StringView(configuration).size() : 0, status);
    return status;
  }

  static inline std::vector<Tap> taps_;
  static inline const char* name_ = "";
};

// A buffer store that reads as not found, asked of its driver directly in three ways: as the cache asks (a range),
// for the whole store by its header, and with no request at all.
void UnreadStoresAsk(SetupEngine& engine, const char* name) {
  SetupEngine::FormUnits& forms = *engine.forms();
  const HiiDatabaseProtocol& database = *engine.hii().database;
  SetupData& data = engine.setupData();
  for (VariableIndex index = 0; index < data.variables.size(); ++index) {
    const VariableRecord& record = data.variables[index];
    if (!record.owner || IsPlainVariable(index, record) || record.flags.nameValue) continue;
    if (engine.variableCache().VarReadByIndex(index)) continue;
    Handle driver = nullptr;
    void* access = nullptr;
    if (Failed(database.GetPackageListHandle(&database, record.owner, &driver)) ||
        Failed(gBoot->HandleProtocol(driver, &HiiConfigAccessProtocol::kGuid, &access))) {
      DebugPrint("%a: unread store %u has no driver to ask", name, index);
      continue;
    }
    auto* protocol = static_cast<HiiConfigAccessProtocol*>(access);
    const Result<String> header = forms.storage.ConfigHdrBuild(record);
    if (!header) continue;
    const String range = *header + StrFormat(u"&OFFSET=0&WIDTH=%x", record.size);
    auto ask = [&](const char* how, const char16_t* request) {
      const char16_t* progress = nullptr;
      char16_t* results = nullptr;
      const Status status = protocol->ExtractConfig(protocol, request, &progress, &results);
      DebugPrint("%a: unread store %u asked %a: %r, %u units answered: %s", name, index, how, status,
                 results ? StringView(results).size() : 0, results ? results : u"");
      if (results) gBoot->FreePool(results);
    };
    ask("for a range", range.c_str());
    ask("for the whole store", header->c_str());
    ask("with no request", nullptr);
  }
}

// The probe's steps on the test driver's form: a change with its CHANGING and CHANGED, a save, a value that the
// driver rewrites, and a save that the no-submit-if refuses.
constexpr StringView kTestStoreName = u"KestrelonTestStore";
constexpr QuestionId kTestQuestion = 0x2001;
constexpr uint8_t kTestValue[] = {0x01, 0x02};
constexpr uint8_t kRewrittenValue[] = {0x05, 0x05};
constexpr uint8_t kRefusedValue[] = {0xFF, 0xFF};

std::optional<VariableIndex> VariableNamed(const SetupData& data, StringView name) {
  for (VariableIndex index = 0; index < data.variables.size(); ++index) {
    if (data.variables[index].owner && data.variables[index].name == name) return index;
  }
  return std::nullopt;
}

const Control* QuestionOf(const SetupData& data, HiiHandle list, QuestionId question) {
  for (const Control& control : data.controls) {
    if (!control.released && control.hii == list && control.op && control.question == question) return &control;
  }
  return nullptr;
}

void CachedLog(SetupEngine& engine, const char* name, VariableIndex index) {
  uint8_t value[2] = {};
  const Status status = engine.variableCache().VarCacheGetValue(index, 0, value);
  DebugPrint("%a: cached test value %02x %02x: %r", name, value[0], value[1], status);
}

void TestFormSteps(SetupEngine& engine, const char* name) {
  SetupEngine::FormUnits& forms = *engine.forms();
  const SetupData& data = engine.setupData();
  const std::optional<VariableIndex> store = VariableNamed(data, kTestStoreName);
  const Control* control = store ? QuestionOf(data, data.variables[*store].owner, kTestQuestion) : nullptr;
  if (!control) {
    DebugPrint("%a: no test form", name);
    return;
  }
  auto change = [&](Bytes value) {
    forms.callbacks.ControlBackupValue(control);
    engine.variableCache().VarCacheSetValue(*store, 0, value);
    const Status status = forms.callbacks.ControlValueUpdate(*control, kTestQuestion, callback_code::kChanging);
    DebugPrint("%a: changed the test value to %02x %02x: %r", name, value[0], value[1], status);
    CachedLog(engine, name, *store);
  };
  auto save = [&](const char* what) {
    DebugPrint("%a: %a begins", name, what);
    const Status status = forms.save.SaveChangesGraphical();
    DebugPrint("%a: %a ends: %r", name, what, status);
  };

  change(kTestValue);
  save("test save");
  change(kRewrittenValue);
  engine.variableCache().VarCacheSetValue(*store, 0, kRefusedValue);
  save("refused save");
  engine.variableCache().VarCacheSetValue(*store, 0, kTestValue);
}

// A one-of question of one of the firmware's own stores, set to another of its options and saved; the store is then
// read back from its driver through Config Routing.
constexpr StringView kFirmwareStoreNames[] = {u"HTTP_BOOT_CONFIG_IFR_NVDATA"};

void FirmwareStoreSaveStep(SetupEngine& engine, const char* name, StringView storeName) {
  SetupEngine::FormUnits& forms = *engine.forms();
  const SetupData& data = engine.setupData();
  const std::optional<VariableIndex> store = VariableNamed(data, storeName);
  const Control* control = nullptr;
  for (const Control& candidate : data.controls) {
    const auto op = static_cast<hii::IfrOp>(candidate.op.opcode());
    if (store && !candidate.released && candidate.variable == *store &&
        (op == hii::IfrOp::OneOf || op == hii::IfrOp::CheckBox || op == hii::IfrOp::Numeric)) {
      control = &candidate;
      break;
    }
  }
  if (!control) {
    DebugPrint("%a: no question of \"%s\" to change", name, storeName);
    return;
  }
  const uint16_t offset = IfrGetVarOffset(control->op.bytes, data, control->hii);
  const uint16_t width = IfrGetValueWidth(control->op.bytes);
  uint64_t was = 0;
  if (width > sizeof(was) ||
      Failed(engine.variableCache().VarCacheGetValue(*store, offset, MutableBytesOf(was).first(width)))) {
    DebugPrint("%a: the firmware store's question cannot be read", name);
    return;
  }
  // Another value that the question allows.
  std::optional<uint64_t> other;
  switch (static_cast<hii::IfrOp>(control->op.opcode())) {
    case hii::IfrOp::OneOf:
      if (const Result<OptionList> options =
              IfrGetOptionList(*control, engine.engineHiiHandle(), engine.conditions())) {
        for (const uint64_t value : options->values) {
          if (value != was) other = value;
        }
      }
      break;
    case hii::IfrOp::CheckBox: other = was ? 0 : 1; break;
    default: {
      const uint64_t minimum = IfrGetMinimum(control->op.bytes), maximum = IfrGetMaximum(control->op.bytes);
      if (maximum > minimum) other = was == minimum ? minimum + 1 : minimum;
    }
  }
  if (!other) return;
  engine.variableCache().VarCacheSetValue(*store, offset, BytesOf(*other).first(width));
  const Status saved = forms.save.SaveChangesGraphical();
  uint64_t readBack = 0;
  const Result<PoolBuffer> stored = engine.variableCache().VarReadByIndex(*store);
  if (stored && offset + width <= stored->size()) {
    BytesCopy(MutableBytesOf(readBack).first(width), Bytes(*stored).subspan(offset, width));
  }
  const VariableRecord& record = data.variables[*store];
  const std::optional<uint8_t> routed = CallbackTap::RoutedByte(record.owner, offset, record.size);
  DebugPrint(
      "%a: firmware store \"%s\" question %x at %u: was %x, set %x, saved %r, routed %x (%a), reads back %x (%r)", name,
      record.name, control->question, offset, was, *other, saved, routed.value_or(0), routed ? "routed" : "not routed",
      readBack, stored.status());
}

// A package list that comes, changes and goes while the engine runs: after each step the main loop's turn follows
// it, and the probe logs the list's pages and "DynamicPageCount".
constexpr Guid kComingFormSet = "C0A5B1E2-3D47-4F68-9A0B-1C2D3E4F5A6B"_guid;
constexpr Guid kComingList = "C0A5B1E2-3D47-4F68-9A0B-1C2D3E4F5A6C"_guid;

std::vector<uint8_t> ComingPackageList(size_t forms) {
  constexpr StringId kTitle = 1;
  hii::FormSetBuilder set({.guid = kComingFormSet, .title = kTitle});
  for (size_t form = 1; form <= forms; ++form) {
    set.Form({.id = static_cast<hii::FormId>(form), .title = kTitle}, [&] { set.Subtitle({.prompt = kTitle}); });
  }
  const hii::StringEntry strings[] = {{kTitle, u"Coming and going"}};
  const auto form = set.Finish();
  const auto text = hii::StringPackage("en-US", kTitle, strings);
  if (!form || !text) Panic("the probe's package list does not build");
  const Bytes views[] = {*form, *text};
  auto list = hii::PackageList(kComingList, views);
  if (!list) Panic("the probe's package list does not build");
  return *std::move(list);
}

void PagesLog(SetupEngine& engine, const char* name, const char* step, HiiHandle list, Status status) {
  SetupEngine::FormUnits& forms = *engine.forms();
  const Status turn = forms.dynamicPages.HiiNotifyQueueRun();
  size_t pages = 0, live = 0;
  for (const Page& page : engine.setupData().pages) {
    if (page.life == PageLife::Live) ++live;
    if (list && page.hii == list && page.life == PageLife::Live) ++pages;
  }
  const Result<uint64_t> count = kDynamicPageCountVariable.ReadAs<uint64_t>();
  DebugPrint("%a: package list %a: %r, turn %r: %u pages of the list, %u pages in all, DynamicPageCount %u (%r)", name,
             step, status, turn, pages, live, count.ValueOr(0), count.status());
}

void ComingAndGoingSteps(SetupEngine& engine, const char* name) {
  const HiiDatabaseProtocol& database = *engine.hii().database;
  PagesLog(engine, name, "before", nullptr, EFI_SUCCESS);
  const std::vector<uint8_t> first = ComingPackageList(1);
  HiiHandle list = nullptr;
  Status status = database.NewPackageList(&database, reinterpret_cast<const HiiPackageListHeader*>(first.data()),
                                          engine.image(), &list);
  PagesLog(engine, name, "added", list, status);
  const std::vector<uint8_t> second = ComingPackageList(2);
  status = database.UpdatePackageList(&database, list, reinterpret_cast<const HiiPackageListHeader*>(second.data()));
  PagesLog(engine, name, "updated", list, status);
  status = database.RemovePackageList(&database, list);
  PagesLog(engine, name, "removed", list, status);
}

}  // namespace

Status FormsProbeRun(SetupEngine& engine) {
  const char* name = engine.build().name.data();
  SetupEngine::FormUnits* forms = engine.forms();
  if (!forms) return EFI_NOT_READY;

  const std::vector<HiiHandle> lists = FormPackageLists(*engine.hii().database);
  DebugPrint("%a: the HII Database holds %u package lists with forms", name, lists.size());
  for (HiiHandle list : lists) DebugPrint("%a: package list %x holds forms", name, reinterpret_cast<uintptr_t>(list));

  const CallbackTap tap(*engine.hii().database, lists, name);
  const Status parsed = forms->parser.HiiParseAllFormSets();
  const Status built = engine.variableCache().VarCacheBuild(nullptr);
  DebugPrint("%a: parsed %r (%u form sets from their forms), cache built %r: %u pages, %u controls, %u variables", name,
             parsed, forms->parser.dynamicPageCount(), built, engine.setupData().pages.size(),
             engine.setupData().controls.size(), engine.setupData().variables.size());
  FormSetsLog(engine, name);
  StoresLog(engine, name, "before FORM_OPEN");
  // As setup's entry does: FORM_OPEN, the cache read again, RETRIEVE.
  forms->reload.FormOpenCallbacks();
  engine.variableCache().VarCacheBuild(nullptr);
  forms->reload.RetrieveCallbacks();
  DebugPrint("%a: FORM_OPEN and RETRIEVE sent", name);
  StoresLog(engine, name, "after FORM_OPEN");
  UnreadStoresAsk(engine, name);
  TestFormSteps(engine, name);
  for (StringView store : kFirmwareStoreNames) FirmwareStoreSaveStep(engine, name, store);
  ComingAndGoingSteps(engine, name);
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
