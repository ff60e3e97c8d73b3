// Keeps the CSM state in the platform's Setup consistent with what the user chose when setup is saved: the user's
// CSM policy wins; left to the firmware, secure boot turns the CSM off unless the platform forces it on. When the
// CSM goes from off to on, the stored default boot orders no longer fit and are dropped.
#pragma once

#include "uefi/event.h"
#include "uefi/variable.h"

class SetupEngine;

inline constexpr Guid kSecureBootSetupGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;

class CsmPolicy {
 public:
  // At each start of setup's services: notes the state that setup starts with and arms the handler for the
  // first save.
  void ServicesStart();
  // Runs once, when the first save of this setup begins, on the working copies that are about to be written.
  void SaveHandler();

 private:
  uint8_t stateAtStart_ = 0;
  bool forceCsmEnable_ = false;
  Event beforeSave_;
};

// The hook entry.
void CsmPolicyServicesStart(SetupEngine& engine);
