// Update indexes from outside: any text gives a list of at most twenty entries and never reads past itself.
#include <string_view>

#include "update/net/update_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const UpdateIndex index = AnalyzeIdx(std::string_view(reinterpret_cast<const char*>(data), size));
  if (index.entries.size() > kUpdateIndexEntryLimit) __builtin_trap();
  return 0;
}
