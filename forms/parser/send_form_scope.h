// The Form Browser 2 call that a parse serves: only the package lists it names are parsed, and the form set it asks
// for is placed at the top.
#pragma once

#include <optional>
#include <vector>

#include "uefi/guid.h"

struct SendFormScope {
  std::vector<HiiHandle> handles;
  std::optional<Guid> formSetFilter;
};
