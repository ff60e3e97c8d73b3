#include "engine/platform/csm_policy.h"

#include "engine/platform/platform_setup.h"
#include "engine/save/setup_save.h"
#include "engine/setup_engine.h"
#include "engine/variables/variable_defaults.h"
#include "uefi/debug.h"

namespace {

constexpr Variable kVgaNotFoundFlag{u"VgaNotFoundFlag", kPlatformSetupVariable.vendor};
constexpr Variable kForceCsmEnable{u"ForceCsmEnable", kPlatformSetupVariable.vendor};
constexpr Variable kSecureBootSetup{u"SecureBootSetup", kSecureBootSetupGuid};
constexpr Variable kNetworkStack{u"NetworkStackVar", "D1405D16-7AFC-4695-BB12-41459D3695A2"_guid};

// Secure boot's first byte: 1 when the user turned it on.
constexpr uint8_t kSecureBootOn = 1;

}  // namespace

void CsmPolicy::ServicesStart() {
  (void)kVgaNotFoundFlag.Delete();
  std::array<uint8_t, kPlatformSetupSize> setup{};
  const bool readable = Succeeded(kPlatformSetupVariable.ReadInto(setup).status());
  stateAtStart_ = readable ? setup[platform_setup::kCsmState] : platform_setup::kCsmEnabled;
  forceCsmEnable_ = Succeeded(kForceCsmEnable.ReadAs<uint8_t>().status());
  auto event = Event::OnProtocol(save_signal::kBeforeSave, Tpl::Callback, [this] { SaveHandler(); });
  if (event)
    beforeSave_ = *std::move(event);
  else
    DebugPrint("CSM policy: no save notification: %r", event.status());
}

void CsmPolicy::SaveHandler() {
  // Once a save has begun the state is settled for this run of setup.
  beforeSave_.Close();
  // Looked up with the others, as the platform's networking fields sit beside them; not changed here.
  (void)ServicesWorkingCopy(kNetworkStack);
  auto setup = ServicesWorkingCopy(kPlatformSetupVariable);
  if (!setup || setup->size() < platform_setup::kOptionRomPolicies + platform_setup::kOptionRomPolicyDefaults.size()) {
    return;
  }
  auto secureBoot = ServicesWorkingCopy(kSecureBootSetup);
  MutableBytes bytes = *setup;
  const uint8_t policy = bytes[platform_setup::kCsmPolicy];
  if (policy != 0) {
    bytes[platform_setup::kCsmState] = policy;
  } else {
    const bool secureBootOn = secureBoot && !secureBoot->empty() && (*secureBoot)[0] == kSecureBootOn;
    bytes[platform_setup::kCsmState] = secureBootOn ? platform_setup::kCsmDisabled : platform_setup::kCsmEnabled;
    BytesCopy(bytes.subspan(platform_setup::kOptionRomPolicies), platform_setup::kOptionRomPolicyDefaults);
    if (forceCsmEnable_) bytes[platform_setup::kCsmState] = platform_setup::kCsmEnabled;
  }
  if (stateAtStart_ == platform_setup::kCsmDisabled &&
      bytes[platform_setup::kCsmState] == platform_setup::kCsmEnabled) {
    (void)kDefaultBootOrder.Delete();
    (void)kDefaultLegacyDevOrder.Delete();
  }
}

void CsmPolicyServicesStart(SetupEngine& engine) { engine.platformHooks().csm.ServicesStart(); }
