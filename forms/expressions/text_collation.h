// What expressions need of the Unicode Collation protocol: pattern matching and case mapping.
#pragma once

#include "uefi/status.h"

class TextCollation {
 public:
  virtual ~TextCollation() = default;

  // Whether `text` matches `pattern` ('*', '?' and character sets), ignoring case.
  virtual Result<bool> MetaiMatch(StringView text, StringView pattern) = 0;
  virtual Status ToLower(String& text) = 0;
  virtual Status ToUpper(String& text) = 0;
};
