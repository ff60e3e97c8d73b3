// The overclocking form set and its English strings, as one HII package list.
#pragma once

#include <vector>

#include "ocform/value_rules.h"
#include "uefi/status.h"

namespace ocform {

struct OcFormPackages {
  std::vector<uint8_t> list;
  // What each question allows, for the values that go to the processor.
  ValueRules rules;
};

Result<OcFormPackages> OcFormPackageList();

}  // namespace ocform
