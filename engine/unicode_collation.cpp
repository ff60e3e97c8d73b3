#include "engine/unicode_collation.h"

#include "uefi/handles.h"

Result<UnicodeCollationProtocol*> UnicodeCollationLocate() {
  for (const Guid& guid : {UnicodeCollationProtocol::kGuid, UnicodeCollationProtocol::kFirstVersionGuid}) {
    if (auto* protocol = LocateProtocol<UnicodeCollationProtocol>(guid)) return protocol;
  }
  return EFI_NOT_FOUND;
}

Result<UnicodeCollationProtocol*> FirmwareCollation::Protocol() {
  if (!protocol_) protocol_ = TRY(UnicodeCollationLocate());
  return protocol_;
}

Result<bool> FirmwareCollation::MetaiMatch(StringView text, StringView pattern) {
  UnicodeCollationProtocol* protocol = TRY(Protocol());
  const String terminatedText(text);
  const String terminatedPattern(pattern);
  return protocol->MetaiMatch(protocol, terminatedText.c_str(), terminatedPattern.c_str()) != 0;
}

Status FirmwareCollation::ToLower(String& text) {
  UnicodeCollationProtocol* protocol = TRY(Protocol());
  protocol->StrLwr(protocol, text.data());
  return EFI_SUCCESS;
}

Status FirmwareCollation::ToUpper(String& text) {
  UnicodeCollationProtocol* protocol = TRY(Protocol());
  protocol->StrUpr(protocol, text.data());
  return EFI_SUCCESS;
}
