#include "engine/services/service_hooks.h"

#include "engine/boot/boot_launch.h"
#include "engine/setup_engine.h"
#include "protocols/legacy_bios.h"
#include "uefi/handles.h"

void LegacyBootReturnCheck(SetupEngine& engine) {
  auto* bios = LocateProtocol<LegacyBiosProtocol>();
  if (!bios) return;
  uint16_t hddCount = 0;
  uint16_t bbsCount = 0;
  uint8_t* hddInfo = nullptr;
  uint8_t* bbsTable = nullptr;
  if (Failed(bios->getBbsInfo(bios, &hddCount, &hddInfo, &bbsCount, &bbsTable))) return;
  auto current = kBootCurrentVariable.ReadAs<uint16_t>();
  if (!current) return;
  const BootOption* option = engine.bootOptions().BootOptionFind(*current);
  if (!option || !DevicePathIsLegacy(option->devicePath) || option->deviceCount < 2) return;
  // A copy: a boot that comes back may have the options enumerated again.
  const std::vector<uint8_t> path = option->devicePath;
  for (uint16_t tries = option->deviceCount - 1; tries > 0; --tries) {
    // Whoever provides legacy boot may have been replaced meanwhile.
    bios = LocateProtocol<LegacyBiosProtocol>();
    if (!bios) return;
    (void)bios->legacyBoot(bios, reinterpret_cast<const DevicePath*>(path.data()), 0, nullptr);
  }
}

void SetupServicesInstall(SetupEngine& engine) { engine.services().SetupServicesInstall(engine.image()); }

void EngineServiceDefaults::LoadStandardDefaults() {
  SetupEngine::FormUnits* forms = engine_.forms();
  VarCacheArray* defaults = engine_.variableCache().VarCacheStd();
  if (forms && defaults) forms->save.LoadDefaults(*defaults);
}
