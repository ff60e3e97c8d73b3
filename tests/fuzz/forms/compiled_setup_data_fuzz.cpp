// The compiled setup data from outside bytes: whatever parses must write back to a blob that parses to the same
// tables, and the fix-up must take it into the setup data.
#include <cstdio>
#include <cstdlib>

#include "forms/compiled_setup_data.h"

namespace {

void Check(bool holds, int line = __builtin_LINE()) {
  if (holds) return;
  std::fprintf(stderr, "the check on line %d failed\n", line);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Result<CompiledSetupData> parsed = CompiledSetupDataParse(Bytes(data, size));
  if (!parsed) return 0;

  const Result<std::vector<uint8_t>> written = CompiledSetupDataBuild(*parsed);
  if (written) {
    const Result<CompiledSetupData> again = CompiledSetupDataParse(*written);
    Check(bool(again));
    Check(again->pages.size() == parsed->pages.size());
    Check(again->controls.size() == parsed->controls.size());
    Check(again->variables.size() == parsed->variables.size());
    Check(again->formSets == parsed->formSets);
    Check(again->specialRecords == parsed->specialRecords);
    const Result<std::vector<uint8_t>> twice = CompiledSetupDataBuild(*again);
    Check(twice && *twice == *written);
  }

  SetupData setup;
  const size_t pages = parsed->pages.size();
  SetupDataFixup(*std::move(parsed), setup);
  Check(setup.pages.size() == pages && setup.PageAt(0));
  return 0;
}
