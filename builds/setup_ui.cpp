#include "builds/setup_ui.h"

#include "builds/graphical_entry.h"
#include "builds/hook_tables.h"
#include "gui/images/blt_decoders.h"

namespace {

// The POST screen decodes its images with the graphical layer's BMP and JPEG readers. They keep no state.
ImageBltDecoders gPostImageDecoders;

}  // namespace

const BuildConfiguration kSetupUiBuild{
    .name = "SetupUi", .hooks = &kSetupUiHooks, .imageDecoders = &gPostImageDecoders};
const BuildConfiguration kSetupUiBBuild{
    .name = "SetupUiB", .hooks = &kSetupUiBHooks, .imageDecoders = &gPostImageDecoders};

namespace {

// The driver's one engine. A driver image holds one build, so only one of the two is ever filled.
std::unique_ptr<SetupEngine>& Engine() {
  static std::unique_ptr<SetupEngine> engine;
  return engine;
}

// The hand-over enters the graphical setup over the driver's engine.
GraphicalSetupEntry& GraphicalSetup() {
  static GraphicalSetupEntry entry{Engine()};
  return entry;
}

Status DriverEntry(Handle image, SystemTable* system, const BuildConfiguration& build) {
  EngineNeeds needs;
  needs.post.setup = &GraphicalSetup();
  return SetupDriverEntry(image, system, build, Engine(), needs);
}

}  // namespace

Status SetupUiMain(Handle image, SystemTable* system) { return DriverEntry(image, system, kSetupUiBuild); }

Status SetupUiBMain(Handle image, SystemTable* system) { return DriverEntry(image, system, kSetupUiBBuild); }
