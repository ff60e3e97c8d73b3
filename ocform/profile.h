// What tells the two builds of the overclocking driver apart: the revision of the processor's configuration service
// that they speak, and the token numbers of the platform values in their PCD database.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ocform {

enum class ConfigRevision : uint8_t {
  // One generic setter of numbered parameters.
  Numbered,
  // Typed setters keyed by 32-bit tokens inside a begin/end bracket; a few more fields are passed.
  Typed,
};

struct PcdTokens {
  size_t vddioCurrent;  // 16-bit
  size_t vttCurrent;
  size_t platformValue;
  size_t pptLimit;  // 32-bit, the board's limits
  size_t tdcLimit;
  size_t edcLimit;
  size_t vddgCcdOverride;  // 32-bit, 0 for none
  size_t vddgIodOverride;
};

struct OcFormProfile {
  const char* name;
  ConfigRevision revision;
  PcdTokens tokens;
};

}  // namespace ocform
