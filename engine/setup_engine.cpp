#include "engine/setup_engine.h"

#include "engine/setup_data_section.h"
#include "protocols/post_manager.h"
#include "resources/setup_strings.h"
#include "uefi/debug.h"
#include "uefi/simple_text_output.h"

namespace {

// The engine's own strings for the screen's two header lines.
constexpr StringId kScreenTitleString = 3;
constexpr StringId kScreenSecondLineString = 4;

}  // namespace

SetupEngine::PackageListRegistration& SetupEngine::PackageListRegistration::operator=(PackageListRegistration&& other) {
  if (this == &other) return *this;
  this->~PackageListRegistration();
  database_ = std::exchange(other.database_, nullptr);
  handle_ = std::exchange(other.handle_, nullptr);
  return *this;
}

SetupEngine::PackageListRegistration::~PackageListRegistration() {
  if (database_ && handle_) database_->RemovePackageList(database_, std::exchange(handle_, nullptr));
}

SetupEngine::FormUnits::FormUnits(SetupEngine& engine, const HiiDatabaseProtocol& database,
                                  const HiiConfigRoutingProtocol& routing)
    : parser(engine.setupData_, {.database = database,
                                 .cache = engine.cacheGrowth_,
                                 .errorBox = engine.errorBox_,
                                 .view = engine.pageView_,
                                 .refresh = engine.questionRefresh_,
                                 .paths = engine.texts_}),
      storage(database, routing, engine.callbackState_, engine.callbackStrings_),
      pageTree(engine.setupData_, engine.cacheLink_, engine.questionFields_, storage),
      callbacks({.setup = engine.setupData_,
                 .database = database,
                 .routing = routing,
                 .state = engine.callbackState_,
                 .cache = engine.cacheLink_,
                 .fields = engine.questionFields_,
                 .strings = engine.callbackStrings_,
                 .passwords = engine.passwords_,
                 .pages = pagesCleanup,
                 .actions = engine.pageActions_,
                 .pageTree = pageTree}),
      valueReload(engine.setupData_, storage, engine.cacheLink_, engine.questionFields_, callbacks),
      save({.setup = engine.setupData_,
            .cache = engine.cacheLink_,
            .fields = engine.questionFields_,
            .callbacks = callbacks,
            .options = engine.optionRecords_,
            .legacy = engine.legacyGroups_,
            .hooks = engine.buildHooks_,
            .forms = engine.commitForms_}),
      sendForm(parser, database, save.setupResetRequired, engine.passwords_,
               {.setup = engine.needs_.post.setup, .session = &engine.post_.session(), .screen = &engine.logoLink_}),
      browser({.setup = engine.setupData_,
               .state = engine.callbackState_,
               .cache = engine.cacheLink_,
               .storage = storage,
               .host = sendForm,
               .legacy = engine.legacyGroups_}),
      tables(parser, dynamicPages, engine.questions_, engine.expressions_),
      engineReload(reload, engine.variableCache_, engine.variableDefaults_) {
  sendForm.Serve(browser);
  // Loading the defaults raises saving's reset flag.
  engine.stateMarks_.resetRequired = &save.setupResetRequired;
}

SetupEngine::SetupEngine(Handle image, const BuildConfiguration& build, EngineNeeds needs)
    : image_(image),
      build_(build),
      needs_(needs),
      consoles_({.postState = [this] { return static_cast<uint64_t>(post_.CurrentPostState()); },
                 .consolesArrived = [this] { PostScreenStartOnce(); },
                 .graphicsOutputArrived =
                     [this] {
                       if (needs_.textScreen) needs_.textScreen->GopLocate();
                     }}) {
  // What the library constructor finds; start-up insists on the ones it needs.
  HiiServicesFind(hii_);
  if (!needs_.postScreen) needs_.postScreen = &logo_;
  if (!needs_.textScreen) needs_.textScreen = &textScreen_;
}

SetupEngine::~SetupEngine() {
  // The units below outlive the form units, which go first.
  stateMarks_.resetRequired = nullptr;
  bufferStores_.Connect(nullptr);
  questionRefresh_.Connect(nullptr);
}

void SetupEngine::EnginePackagesRegister() {
  void* packages = nullptr;
  if (Failed(
          gBoot->OpenProtocol(image_, &HiiPackageListProtocol::kGuid, &packages, image_, nullptr, kOpenGetProtocol)) ||
      !packages || !hii_.database) {
    DebugPrint("%a: no string packages to register", build_.name);
    return;
  }
  HiiHandle handle = nullptr;
  const Status status = hii_.database->NewPackageList(hii_.database, static_cast<const HiiPackageListHeader*>(packages),
                                                      nullptr, &handle);
  if (Failed(status)) {
    DebugPrint("%a: could not register its string packages: %r", build_.name, status);
    return;
  }
  engineHiiHandle_ = handle;
  engineStrings_ = PackageListRegistration(hii_.database, handle);
}

Status SetupEngine::SetupDataLoad() {
  const Result<PoolBuffer> section = SetupDataSectionRead(image_);
  if (!section) {
    DebugPrint("%a: no compiled setup data in its file: %r", build_.name, section.status());
    return section.status();
  }
  Result<CompiledSetupData> compiled = CompiledSetupDataParse(*section);
  if (!compiled) {
    DebugPrint("%a: its compiled setup data is malformed: %r", build_.name, compiled.status());
    return compiled.status();
  }
  specialRecords_ = compiled->specialRecords;
  SetupDataFixup(*std::move(compiled), setupData_);
  DebugPrint("%a: compiled setup data: %u pages, %u controls, %u variables, %u form sets, %u special records",
             build_.name, setupData_.pages.size(), setupData_.controls.size(), setupData_.variables.size(),
             setupData_.formSets.size(), specialRecords_.size());
  return EFI_SUCCESS;
}

void SetupEngine::ProtocolsInstall() {
  Result<InstalledProtocol> postManager = InstalledProtocol::Install(post_.protocol());
  if (!postManager) {
    // Start-up goes on: the consoles are still watched.
    DebugPrint("%a: could not install the post manager: %r", build_.name, postManager.status());
    return;
  }
  postManager_ = std::move(*postManager);
  FormBrowser::FormBrowserUninstallOthers();
  formBrowserOthersRemoved_ = true;
  if (auto browser = InstalledProtocol::Install(forms_->browser.protocol(), postManager_.handle())) {
    formBrowser_ = std::move(*browser);
  }
  if (auto logo = InstalledProtocol::Install(post_.logoState(), postManager_.handle())) {
    postLogoState_ = std::move(*logo);
  }
}

void SetupEngine::ProtocolsUninstall() {
  postLogoState_.Uninstall();
  formBrowser_.Uninstall();
  postManager_.Uninstall();
  if (std::exchange(formBrowserOthersRemoved_, false)) FormBrowser::FormBrowserUninstallOthers();
}

void SetupEngine::PostScreenStartOnce() {
  if (!needs_.postScreen) {
    DebugPrint("%a: the consoles have arrived; the POST screen is not built into this driver", build_.name);
    return;
  }
  DebugPrint("%a: the consoles have arrived; starting the POST screen", build_.name);
  needs_.postScreen->PostScreenStart();
  needs_.postScreen->BootKeyOptionsLoad();
}

Status SetupEngine::SetupModuleEntry() {
  EnginePackagesRegister();
  if (const Status located = HiiProtocolsLocate(hii_); Failed(located)) {
    DebugPrint("%a: the HII services are missing: %r", build_.name, located);
    return located;
  }
  if (engineHiiHandle_) {
    const Result<String> greeting = strings_.HiiGetStringPlatformLang(kEngineStrings, Str::Greeting);
    DebugPrint("%a: registered its string packages: \"%s\"", build_.name, greeting.ValueOr(u"(unreadable)"));
  }
  forms_.emplace(*this, *hii_.database, *hii_.routing);
  bufferStores_.Connect(&forms_->storage);
  questionRefresh_.Connect(&forms_->valueReload);
  if (needs_.textScreen) needs_.textScreen->ScreenBuffersCreate();

  if (const Status loaded = SetupDataLoad(); Failed(loaded)) return EngineCleanup(loaded);
  if (setupData_.screenText.title != kScreenTitleString) setupData_.screenText.title = kScreenTitleString;
  if (setupData_.screenText.secondLine != kScreenSecondLineString) {
    setupData_.screenText.secondLine = kScreenSecondLineString;
  }

  if (const Status built = variableCache_.VarCacheBuild(nullptr); Failed(built)) {
    DebugPrint("%a: could not build the variable cache: %r", build_.name, built);
    return built;
  }

  // Its default handles OsIndications, which belongs to the boot flow.
  HookCallVoid(*this, hooks().engineStartup, nullptr);
  if (const std::vector<std::string_view> pending = HookPendingNames(hooks()); !pending.empty()) {
    DebugPrint("%a: %u hook functions are not built into this driver yet", build_.name, pending.size());
  }
  post_.session().postState = PostState::StartUp;

  ProtocolsInstall();
  if (const Status registered = consoles_.ConsoleNotifyRegister(); Failed(registered)) {
    DebugPrint("%a: cannot watch for the consoles: %r", build_.name, registered);
    ProtocolsUninstall();
    return registered;
  }
  DebugPrint("%a: started; watching for the consoles", build_.name);
  return EFI_SUCCESS;
}

Status SetupEngine::EngineCleanup(Status status) {
  // The drivers hear that their forms close before the parsed tables go with their refresh events.
  if (forms_) {
    if (forms_->parser.parsed()) forms_->callbacks.FormRefreshCallbacks(callback_code::kFormClose);
    forms_->parser.SetupDataFree();
  }
  variableCache_.VarCacheFree();
  setupData_.RestoreCompiled();
  strings_.WidthCacheRelease();
  if (SimpleTextOutputProtocol* out = gSystem->conOut) {
    out->Reset(out, false);
    out->ClearScreen(out);
    out->EnableCursor(out, false);
  }
  return status;
}

Status SetupDriverEntry(Handle image, SystemTable*, const BuildConfiguration& build, std::unique_ptr<SetupEngine>& slot,
                        EngineNeeds needs) {
  slot = std::make_unique<SetupEngine>(image, build, needs);
  const Status status = slot->SetupModuleEntry();
  if (Failed(status)) {
    // Nothing of a driver that did not start may stay behind: its image is about to be unloaded.
    slot.reset();
    DebugPrint("%a: did not start: %r", build.name, status);
  }
  return status;
}
