// What the driver-health pages need of units that are not theirs: the post manager's message box, and the strings
// of the engine's and of other drivers' package lists.
#pragma once

#include "uefi/status.h"
#include "uefi/text.h"

// The post manager's message box kinds that the pages use.
enum class HealthBoxType : uint8_t {
  Notice = 1,    // one button
  Question = 2,  // yes (answer 0) and no
};

class DriverHealthNeeds {
 public:
  // Whether the post manager is there; without it the controller items do nothing.
  virtual bool PostManagerPresent() = 0;
  // The button that the user chose.
  virtual Result<uint8_t> PostMsgBox(StringView title, StringView message, HealthBoxType type) = 0;
  // A string of a package list, in the setup language.
  virtual Result<String> HiiString(HiiHandle package, StringId id) = 0;
  // A string of the engine's own package list.
  virtual Result<String> EngineString(StringId id) = 0;

 protected:
  ~DriverHealthNeeds() = default;
};
