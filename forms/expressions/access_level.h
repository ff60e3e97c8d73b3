// The access level that the setup password granted, which decides over controls that carry access bits.
#pragma once

#include <cstdint>

enum class AccessLevel : uint8_t { None = 0, User = 1, Administrator = 2 };

class AccessLevelSource {
 public:
  virtual ~AccessLevelSource() = default;

  virtual AccessLevel Granted() const = 0;
};
