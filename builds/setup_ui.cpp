#include "builds/setup_ui.h"

#include "builds/hook_tables.h"

const BuildConfiguration kSetupUiBuild{.name = "SetupUi", .hooks = &kSetupUiHooks};
const BuildConfiguration kSetupUiBBuild{.name = "SetupUiB", .hooks = &kSetupUiBHooks};

namespace {

// The driver's one engine. A driver image holds one build, so only one of the two is ever filled.
std::unique_ptr<SetupEngine>& Engine() {
  static std::unique_ptr<SetupEngine> engine;
  return engine;
}

}  // namespace

Status SetupUiMain(Handle image, SystemTable* system) {
  return SetupDriverEntry(image, system, kSetupUiBuild, Engine());
}

Status SetupUiBMain(Handle image, SystemTable* system) {
  return SetupDriverEntry(image, system, kSetupUiBBuild, Engine());
}
