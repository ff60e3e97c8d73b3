// The overclocking form set and its English strings, as one HII package list.
#pragma once

#include <vector>

#include "uefi/status.h"

namespace ocform {

Result<std::vector<uint8_t>> OcFormPackageList();

}  // namespace ocform
