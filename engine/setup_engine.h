// The setup engine as one object: the driver's entry makes it, it owns every part of the engine and everything that
// start-up put into the firmware (the string packages, the protocols, the notifications), and destroying it takes
// all of that out again. It is the only object that lives for the whole life of the driver.
//
// A unit of the engine joins as a member that takes its collaborators by reference in its constructor, declared
// after them:
//
//   SetupData setupData_;
//   VariableCache variableCache_{setupData_, bufferStore_};
//
// Until a unit exists here, start-up reaches it through the pointers of `EngineNeeds` (startup_needs.h), which a
// driver or a test may fill; a null one means that the step is not built into this driver.
#pragma once

#include <memory>
#include <optional>

#include "engine/console_watch.h"
#include "engine/engine_strings.h"
#include "engine/hii_services.h"
#include "engine/hook_table.h"
#include "engine/logo/firmware_peers.h"
#include "engine/logo/post_screen.h"
#include "engine/startup_needs.h"
#include "forms/compiled_setup_data.h"
#include "forms/screen/bmp_decoder.h"
#include "forms/setup_data.h"
#include "uefi/handles.h"

// What one build of the setup driver is made of.
struct BuildConfiguration {
  std::string_view name;  // the driver's name in the log
  const HookTable* hooks;
};

struct EngineNeeds {
  StartupVariableCache* variableCache = nullptr;
  StartupTextScreen* textScreen = nullptr;
  StartupPostScreen* postScreen = nullptr;
  StartupProtocols* protocols = nullptr;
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
  PostScreen& logo() { return logo_; }

  uint64_t postState = 0;
  uint64_t postNestingCount = 0;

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

  BmpDecoder logoDecoders_;
  FirmwarePostScreenPeers logoPeers_{hii_};
  PostScreen logo_{*this, logoPeers_, logoDecoders_};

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
