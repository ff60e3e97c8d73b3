// The setup engine as one object: the driver's entry makes it, it owns every part of the engine and everything that
// start-up put into the firmware (the string packages, the protocols, the notifications), and destroying it takes
// all of that out again. It is the only object that lives for the whole life of the driver.
//
// A unit of the engine joins as a member that takes its collaborators by reference in its constructor, declared
// after them:
//
//   SetupData setupData_;
//   VariableCache variableCache_{setupData_, bufferStores_, ...};
//
// Where a unit needs a part that the driver does not have yet, a stand-in of engine/stand_ins.h takes its place.
// Start-up reaches the screens, which are not built here, through the pointers of `EngineNeeds`
// (startup_needs.h), which a driver or a test may fill; a null one means that the step is not built into this
// driver.
#pragma once

#include <memory>
#include <optional>

#include "engine/boot/boot_launch.h"
#include "engine/boot/boot_launch_link.h"
#include "engine/boot/boot_options.h"
#include "engine/boot/legacy/legacy_boot_needs.h"
#include "engine/boot/legacy/legacy_links.h"
#include "engine/boot/order/boot_menu.h"
#include "engine/boot/order/boot_menu_link.h"
#include "engine/boot/order/language_table.h"
#include "engine/boot/order/option_lists_link.h"
#include "engine/boot/post_boot_link.h"
#include "engine/console_watch.h"
#include "engine/engine_strings.h"
#include "engine/hdd/firmware_hdd_peers.h"
#include "engine/hdd/hdd_security.h"
#include "engine/hii_services.h"
#include "engine/hook_table.h"
#include "engine/logo/firmware_peers.h"
#include "engine/logo/post_screen.h"
#include "engine/logo/post_screen_link.h"
#include "engine/logo/version_strings.h"
#include "engine/mappings/input_map.h"
#include "engine/passwords/firmware_password_peers.h"
#include "engine/passwords/setup_passwords.h"
#include "engine/platform/platform_state.h"
#include "engine/post/cache_post_variables.h"
#include "engine/post/post_manager.h"
#include "engine/post/post_text_link.h"
#include "engine/save/setup_save.h"
#include "engine/services/service_hooks.h"
#include "engine/services/setup_services.h"
#include "engine/stand_ins.h"
#include "engine/startup_needs.h"
#include "engine/unit_links.h"
#include "engine/variables/cache_growth.h"
#include "engine/variables/engine_data_reload.h"
#include "engine/variables/variable_cache.h"
#include "engine/variables/variable_defaults.h"
#include "forms/browser/form_browser.h"
#include "forms/browser/page_tree.h"
#include "forms/compiled_setup_data.h"
#include "forms/config/config_callbacks.h"
#include "forms/config/variable_cache_link.h"
#include "forms/expressions/control_conditions.h"
#include "forms/expressions/expression_evaluator.h"
#include "forms/expressions/form_map_evaluator.h"
#include "forms/expressions/question_index.h"
#include "forms/health/driver_health.h"
#include "forms/health/post_manager_health_needs.h"
#include "forms/parser/dynamic_pages.h"
#include "forms/parser/form_set_parser.h"
#include "forms/parser/hii_device_path_texts.h"
#include "forms/setup_data.h"
#include "forms/text/engine_text_hooks.h"
#include "forms/text/text_post_boxes.h"
#include "forms/text/text_screen.h"
#include "uefi/handles.h"

// What one build of the setup driver is made of.
struct BuildConfiguration {
  std::string_view name;  // the driver's name in the log
  const HookTable* hooks;
  // The decoders of the POST screen's images (the logo, the badging images); without them none is drawn.
  ImageDecoders* imageDecoders = nullptr;
};

struct EngineNeeds {
  StartupTextScreen* textScreen = nullptr;
  StartupPostScreen* postScreen = nullptr;
  PostNeeds post;
};

// A copy of the processor vendor's setup variable, which the second build's hooks keep.
struct ProcessorSetupCopy {
  std::vector<uint8_t> value;
  bool present = false;
};

class SetupEngine {
 public:
  SetupEngine(Handle image, const BuildConfiguration& build, EngineNeeds needs = {});
  SetupEngine(const SetupEngine&) = delete;
  ~SetupEngine();

  // The start-up sequence. On failure everything that it did is undone by the engine's destruction, which the
  // caller then does.
  Status SetupModuleEntry();

  // Releases the engine's tables (the parsed forms, the variable cache, the width cache) and resets the console.
  Status EngineCleanup(Status status);

  // The units that serve the forms once the HII services are known; they exist from start-up on.
  struct FormUnits {
    FormUnits(SetupEngine& engine, const HiiDatabaseProtocol& database, const HiiConfigRoutingProtocol& routing);
    FormUnits(const FormUnits&) = delete;

    FormSetParser parser;
    DynamicPages dynamicPages{parser};
    DynamicPagesCleanupLink pagesCleanup{dynamicPages};
    ConfigStorage storage;
    PageTree pageTree;
    ConfigCallbacks callbacks;
    ValueReload valueReload;
    SetupSave save;
    ParserSendForm sendForm;
    FormBrowser browser;
    FormTableUpdates tables;
    ParserFormReload reload{tables, callbacks};
    EngineReload engineReload;
  };

  Handle image() const { return image_; }
  const BuildConfiguration& build() const { return build_; }
  const HookTable& hooks() const { return *build_.hooks; }
  HiiServices& hii() { return hii_; }
  HiiHandle engineHiiHandle() const { return engineHiiHandle_; }
  EngineStrings& strings() { return strings_; }
  SetupData& setupData() { return setupData_; }
  const std::vector<SpecialRecord>& specialRecords() const { return specialRecords_; }
  ConsoleWatch& consoles() { return consoles_; }
  const EngineNeeds& needs() const { return needs_; }
  ProcessorSetupCopy& processorSetup() { return processorSetup_; }
  PostLogoScreen& logo() { return logo_; }
  VersionStrings& versionStrings() { return versionStrings_; }
  BootOptions& bootOptions() { return bootOptions_; }
  BootLauncher& bootLauncher() { return bootLauncher_; }
  BootLaunchLink& bootLink() { return bootLink_; }
  TextScreen& textScreen() { return textScreen_; }
  OrderRows& orderRows() { return orderRows_; }
  BootMenu& bootMenu() { return bootMenu_; }
  LegacyDeviceOrder& legacyOrder() { return legacyOrder_; }
  LanguageTable& languages() { return languages_; }
  // The graphical setup's dialogs and user-profile page, for the setup services; null takes them away again.
  void ServiceDialogsAttach(ServiceDialogs* dialogs) { serviceDialogs_.Attach(dialogs); }
  OrderOptionLists& optionLists() { return optionLists_; }
  VariableCache& variableCache() { return variableCache_; }
  VariableDefaults& variableDefaults() { return variableDefaults_; }
  SetupStateMarks& stateMarks() { return stateMarks_; }
  PageActionsLink& pageActions() { return pageActions_; }
  ExpressionEvaluator& expressions() { return expressions_; }
  QuestionIndex& questions() { return questions_; }
  DriverHealth& driverHealth() { return driverHealth_; }
  ControlConditions& conditions() { return conditions_; }
  // Null before start-up has found the HII Database.
  FormUnits* forms() { return forms_ ? &*forms_ : nullptr; }
  PostManager& post() { return post_; }
  SetupPasswords& passwords() { return passwords_; }
  HddSecurity& hdd() { return hdd_; }
  CallbackState& callbackState() { return callbackState_; }
  SetupServices& services() { return services_; }
  PlatformHookState& platformHooks() { return platformHooks_; }

 private:
  // The package list of the driver's own strings, removed from the database when the engine goes.
  class PackageListRegistration {
   public:
    PackageListRegistration() = default;
    PackageListRegistration(const HiiDatabaseProtocol* database, HiiHandle handle)
        : database_(database), handle_(handle) {}
    PackageListRegistration(PackageListRegistration&& other) { *this = std::move(other); }
    PackageListRegistration& operator=(PackageListRegistration&& other);
    ~PackageListRegistration();

   private:
    const HiiDatabaseProtocol* database_ = nullptr;
    HiiHandle handle_ = nullptr;
  };

  void EnginePackagesRegister();
  Status SetupDataLoad();
  void ProtocolsInstall();
  void ProtocolsUninstall();
  void PostScreenStartOnce();
  // The hand-over's needs: what a test gave, else the engine's own variables and boot options.
  PostNeeds PostNeedsJoined() {
    PostNeeds needs = PostNeedsWithVariables(PostNeedsWithScreen(needs_.post, logoLink_), postVariables_);
    if (!needs.bootOptions) needs.bootOptions = &postBoot_;
    if (!needs.passwords) needs.passwords = &passwords_;
    if (!needs.text) needs.text = &postText_;
    if (!needs.setup) needs.setup = &bootMenuEntry_;
    if (!needs.languages) needs.languages = &languages_;
    if (!needs.legacyAndDisks) needs.legacyAndDisks = &hddPost_;
    return needs;
  }

  const Handle image_;
  const BuildConfiguration& build_;
  EngineNeeds needs_;

  HiiServices hii_;
  HiiHandle engineHiiHandle_ = nullptr;
  PackageListRegistration engineStrings_;
  EngineStrings strings_{hii_, engineHiiHandle_};
  SetupData setupData_;
  std::vector<SpecialRecord> specialRecords_;
  ProcessorSetupCopy processorSetup_;
  // The POST screen and the logo, before the hand-over that shows them, with the build's image decoders.
  NoImageDecoders noImageDecoders_;
  FirmwarePostScreenPeers logoPeers_{*this};
  PostLogoScreen logo_{*this, logoPeers_, build_.imageDecoders ? *build_.imageDecoders : noImageDecoders_};
  PostScreenLink logoLink_{logo_};
  PostManagerHealthNeeds healthNeeds_{strings_};
  DriverHealth driverHealth_{setupData_, healthNeeds_};
  // The hand-over's state, which the variable cache reads; it reads its variables through the cache.
  PostManager post_{*this, PostNeedsJoined()};
  VersionStrings versionStrings_{strings_, post_};
  // The text screen and the post-manager protocol's boxes on it.
  TextScreen textScreen_{strings_};
  EngineTextHooks textHooks_{*this, KeyMapDefault};
  TextContext textContext_{textScreen_, strings_, textHooks_, post_.session().postState, &setupData_};
  TextPostBoxes postBoxes_{textContext_, hii_, engineHiiHandle_};
  PostTextLink postText_{*this, post_.session(), textScreen_, postBoxes_};

  // The variable cache and its defaults, with what they need of parts that are not built here yet.
  // The boot options read and reload the cache's orders, which the cache marks from the options' states.
  BootLaunchLink bootLink_{{variableCache_, hdd_, logo_, textScreen_, postBoxes_, post_.session(), strings_}};
  // The legacy side reads the option records, which are made just after it and are not used before.
  LegacyDeviceOrder legacyOrder_{bootOptions_, &strings_};
  LegacyBootNeeds<BootLaunchLink> bootNeeds_{bootLink_, legacyOrder_};
  BootOptions bootOptions_{bootNeeds_};
  BootLauncher bootLauncher_{*this, bootOptions_, bootNeeds_};
  LegacyOrderRowsNeeds orderNeeds_{variableCache_, legacyOrder_};
  OrderRows orderRows_{bootOptions_, orderNeeds_};
  BootOrderOptions orderOptions_{bootOptions_, orderRows_};
  PostBootLink postBoot_{bootOptions_, bootLauncher_};
  LegacyDeviceLink legacyDevices_{legacyOrder_};
  SetupStateMarks stateMarks_;
  HookTableHooks buildHooks_{*this, *build_.hooks};
  CallbackState callbackState_;
  EngineCallbackStrings callbackStrings_{strings_};
  EngineBufferStores bufferStores_;
  VariableCache variableCache_{setupData_, bufferStores_, post_, orderOptions_, buildHooks_, stateMarks_};
  VariableDefaults variableDefaults_{setupData_, variableCache_, legacyDevices_, buildHooks_};
  CacheGrowth cacheGrowth_{variableCache_, variableDefaults_};
  VariableCacheLink cacheLink_{variableCache_};
  EngineBootMenuNeeds bootMenuNeeds_{*this};
  BootMenu bootMenu_{bootOptions_, orderRows_, bootMenuNeeds_};
  BootMenuSetupEntry bootMenuEntry_{*this};
  LanguageTable languages_{strings_, engineHiiHandle_};
  CachePostVariables postVariables_{variableCache_};
  // The setup passwords grant the hand-over's access level; they read their variable through the cache.
  // Another driver's post-display override, when there is one, takes the prompt's steps or the whole prompt.
  ConsolePasswordPrompt passwordPrompt_{*this};
  OverridePasswordConsole passwordConsole_{post_, passwordPrompt_};
  EnginePasswordPlatform passwordPlatform_{*this};
  SetupPasswords passwords_{post_.session(), postVariables_, passwordConsole_, passwordPlatform_};
  // The disks' security passwords prompt on the same console; the hand-over ends their sessions through them.
  EngineHddNeeds hddNeeds_{*this};
  HddSecurity hdd_{hddNeeds_, passwordConsole_};
  HddPostLink hddPost_{hdd_, legacyOrder_};

  // The expressions and the controls' conditions, over the cache.
  HiiDevicePathTexts texts_{hii_, strings_};
  QuestionIndex questions_{setupData_};
  CacheVariableValues variableValues_{variableCache_};
  EngineFormStrings formStrings_{strings_};
  LatinCollation collation_;
  NoMessageBox messageBox_;
  ExpressionEvaluator expressions_{setupData_, questions_, variableValues_, formStrings_, collation_, texts_};
  FormMapEvaluator formMaps_{setupData_, expressions_, variableValues_};
  ControlConditions conditions_{setupData_, questions_, expressions_, formMaps_, passwords_, messageBox_};
  IfrQuestionFields questionFields_{setupData_, conditions_, engineHiiHandle_};
  // The order rows' and the language question's options, which the rows of the graphical setup offer.
  EngineOptionListNeeds optionListNeeds_{formStrings_, variableCache_, conditions_, engineHiiHandle_};
  OrderOptionLists optionLists_{bootOptions_, orderRows_, orderNeeds_, languages_, optionListNeeds_};

  // What callbacks, Form Browser 2 and saving need of parts not built here.
  PageActionsLink pageActions_;
  BootOptionRecords optionRecords_{bootOptions_};
  LegacyGroupsLink legacyGroups_{bootOptions_, legacyOrder_};
  EngineCommitForms commitForms_{conditions_};

  // What the parser needs of the graphical setup.
  NoErrorBox errorBox_;
  NoGraphicalSetup pageView_;
  CacheQuestionRefresh questionRefresh_{setupData_, stateMarks_};
  std::optional<FormUnits> forms_;

  // What other drivers reach inside setup, and what the platform hooks keep.
  ServiceDialogsLink serviceDialogs_;
  EngineServiceDefaults serviceDefaults_{*this};
  SetupServices services_{{setupData_, variableCache_, strings_, serviceDialogs_, serviceDefaults_}};
  PlatformHookState platformHooks_;

  InstalledProtocol postManager_;
  InstalledProtocol formBrowser_;
  InstalledProtocol postLogoState_;
  bool formBrowserOthersRemoved_ = false;
  // Declared last: its notifications call into everything above, so they go first.
  ConsoleWatch consoles_;
};

// The driver entry: makes the engine into `slot` and starts it; a failed start leaves the slot empty and nothing
// of the driver in the firmware.
Status SetupDriverEntry(Handle image, SystemTable* system, const BuildConfiguration& build,
                        std::unique_ptr<SetupEngine>& slot, EngineNeeds needs = {});
