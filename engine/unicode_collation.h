// The firmware's Unicode Collation, which the engine uses for matching names against patterns and for case
// mapping: the second version of the protocol where the firmware has it, else the first.
#pragma once

#include "forms/expressions/text_collation.h"
#include "uefi/unicode_collation.h"

// The Unicode Collation 2 protocol, else the Unicode Collation protocol; EFI_NOT_FOUND without either.
Result<UnicodeCollationProtocol*> UnicodeCollationLocate();

// Text collation through the firmware's protocol, located on first use and kept; without one every call gives
// the look-up's status.
class FirmwareCollation final : public TextCollation {
 public:
  Result<bool> MetaiMatch(StringView text, StringView pattern) override;
  Status ToLower(String& text) override;
  Status ToUpper(String& text) override;

 private:
  Result<UnicodeCollationProtocol*> Protocol();

  UnicodeCollationProtocol* protocol_ = nullptr;
};
