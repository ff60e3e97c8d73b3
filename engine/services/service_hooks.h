// The setup services' hook entries: installing the services when the graphical setup starts, and the retry of a
// legacy boot that came back, which gives the other devices of the same legacy group their turn (the Legacy BIOS
// boots by priority, so each further call tries the next device of the group).
#pragma once

#include "engine/services/setup_services_needs.h"

class SetupEngine;

void SetupServicesInstall(SetupEngine& engine);
void LegacyBootReturnCheck(SetupEngine& engine);

// The services load the standard defaults through the engine's commits, once the forms are there.
class EngineServiceDefaults final : public ServiceDefaults {
 public:
  explicit EngineServiceDefaults(SetupEngine& engine) : engine_(engine) {}
  void LoadStandardDefaults() override;

 private:
  SetupEngine& engine_;
};
