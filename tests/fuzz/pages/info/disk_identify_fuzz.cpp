// IDENTIFY data as any disk may give it, of any length: the value names the model and a size, reads no byte outside
// the data and fits the line that shows it.
#include <cstdlib>

#include "pages/info/disk_lines.h"

namespace {

// A model of 40 characters, " (", the largest size and "GB)".
constexpr size_t kLongestValue = 40 + 2 + 14 + 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String value = DiskValueFromIdentify(Bytes(data, size));
  if (value.size() > kLongestValue) std::abort();
  if (!value.ends_with(u"GB)") && !value.ends_with(u" ATAPI")) std::abort();
  return 0;
}
