// The driver-health pages' needs as the setup driver meets them: the post manager's message box, located each time
// as other drivers would, and the engine's strings in the setup language.
#pragma once

#include "engine/engine_strings.h"
#include "forms/health/driver_health_needs.h"

class PostManagerHealthNeeds : public DriverHealthNeeds {
 public:
  explicit PostManagerHealthNeeds(EngineStrings& strings) : strings_(strings) {}

  bool PostManagerPresent() override;
  Result<uint8_t> PostMsgBox(StringView title, StringView message, HealthBoxType type) override;
  Result<String> HiiString(HiiHandle package, StringId id) override;
  Result<String> EngineString(StringId id) override;

 private:
  EngineStrings& strings_;
};
