// The standard and manufacturing defaults, built in three layers: the values in storage, over them the defaults
// that the forms' questions declare, and over those the platform's default stores "StdDefaults" and "MfgDefaults".
// The default boot, driver and legacy device orders come from variables of their own. The encoded setup passwords
// are never part of a default: loading defaults must not change or remove them.
#pragma once

#include "engine/variables/legacy_devices.h"
#include "engine/variables/variable_cache.h"
#include "protocols/setup_variables.h"
#include "uefi/variable.h"

inline constexpr Variable kDefaultBootOrder{u"DefaultBootOrder", "45CF35F6-0D6E-4D04-856A-0370A5B16F53"_guid};
inline constexpr Variable kDefaultDriverOrder{u"DefaultDriverOrder", "DE788BED-B6E2-4290-BDC8-2ABB65D62178"_guid};
inline constexpr Variable kDefaultLegacyDevOrder{u"DefaultLegacyDevOrder", "3C4EAD08-45AE-4315-8D15-A60EAA8CAF69"_guid};
inline constexpr Variable kLegacyDevOrderVariable{u"LegacyDevOrder", "A56074DB-65FE-45F7-BD21-2D2BDD8E9652"_guid};

// Engine variable 5 begins with the two encoded passwords, each of this many bytes.
inline constexpr size_t kEncodedPasswordSize = 40;
inline constexpr size_t kEncodedPasswordsSize = 2 * kEncodedPasswordSize;

class VariableDefaults {
 public:
  VariableDefaults(SetupData& data, VariableCache& cache, LegacyDevices& legacy, VariableHooks& hooks);

  // Builds both default arrays and the default orders. EFI_OUT_OF_RESOURCES when memory ran out on the way.
  Status VarDefaultsBuild();
  // The question defaults of a page that a re-parse added; a variable that is new since `previousCount` also gets
  // its standard default as its current value.
  void ControlDefaultsApply(PageIndex page, size_t previousCount);

  // The platform's default legacy device order laid out as the current one, or none.
  Result<PoolBuffer> DefaultLegacyDevOrderArranged();

 private:
  Status BuildArrays();
  Status ApplyPageDefaults(const Page& page, VarCacheArray& standard, VarCacheArray& manufacturing,
                           VarCacheArray* current, size_t previousCount);
  Status WriteDefault(VarCacheArray& array, VariableIndex index, uint32_t offset, Bytes value);
  Status ApplyStore(const Variable& store, VarCacheArray& array);
  Status ApplyStoreValue(VarCacheArray& array, VariableIndex index, Bytes value);
  void ApplyDefaultOrders(VarCacheArray& standard);

  SetupData& data_;
  VariableCache& cache_;
  LegacyDevices& legacy_;
  VariableHooks& hooks_;
};
