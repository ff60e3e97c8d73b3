// The readable source of the compiled setup data (resources/setup_data/), read into the tables that the shared
// format code writes. One record a line; README.md in this folder describes the lines.
#pragma once

#include <string>
#include <vector>

#include "forms/compiled_setup_data.h"

namespace setup_data {

struct SourceError {
  uint32_t line;
  std::string message;
};

// The tables that the source describes, or the errors that it holds (every one of them, with its line).
struct SourceResult {
  CompiledSetupData data;
  std::vector<SourceError> errors;
};

SourceResult SetupDataSourceParse(std::string_view text);

}  // namespace setup_data
