#include "engine/stand_ins.h"

#include "uefi/variable.h"

namespace {

// The cached image with `value` written at `offset`, grown to hold it.
Result<PoolBuffer> ImageWithValue(Bytes cached, uint32_t offset, Bytes value) {
  const size_t size = std::max(cached.size(), size_t{offset} + value.size());
  PoolBuffer image = TRY(PoolBuffer::Allocate(size));
  BytesCopy(image, cached);
  BytesCopy(MutableBytes(image).subspan(offset), value);
  return std::move(image);
}

}  // namespace

Result<PoolBuffer> NoBootOptions::BootOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) {
  return ImageWithValue(cached, offset, value);
}

Result<PoolBuffer> NoBootOptions::DriverOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) {
  return ImageWithValue(cached, offset, value);
}

Result<PoolBuffer> NoBootOptions::LegacyDevOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) {
  return ImageWithValue(cached, offset, value);
}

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
