#include "engine/stand_ins.h"

#include "uefi/variable.h"

Status LatinCollation::ToLower(String& text) {
  for (char16_t& unit : text)
    if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
  return EFI_SUCCESS;
}

Status LatinCollation::ToUpper(String& text) {
  for (char16_t& unit : text)
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
  return EFI_SUCCESS;
}
