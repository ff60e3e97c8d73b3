// Device paths from other drivers' handles, as the driver-health pages turn them into text.
#include <cstddef>
#include <cstdint>

#include "forms/health/device_path_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text = DevicePathToText(Bytes(data, size));
  // Every node adds at most a bounded text, or a file name no longer than the node.
  if (text.size() > 64 * size + 64) __builtin_trap();
  return 0;
}
