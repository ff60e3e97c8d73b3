#include "engine/variables/nvar_image.h"

#include <algorithm>

#include "engine/variables/nvar_store.h"

namespace {

bool IsAscii(StringView name) {
  constexpr char16_t kFirstNonAscii = 0x80;
  return std::all_of(name.begin(), name.end(), [](char16_t c) { return c < kFirstNonAscii; });
}

// Where each vendor lies in the GUID table; vendors past the table's reach are stored in their records.
class GuidTable {
 public:
  std::optional<uint8_t> IndexOf(const Guid& vendor) {
    const auto found = std::find(guids_.begin(), guids_.end(), vendor);
    if (found != guids_.end()) return static_cast<uint8_t>(found - guids_.begin());
    if (guids_.size() > nvar::kMaxGuidIndex) return std::nullopt;
    guids_.push_back(vendor);
    return static_cast<uint8_t>(guids_.size() - 1);
  }

  // The table grows down from the image's end: the first GUID is the last 16 bytes.
  void WriteTo(ByteWriter& out) const {
    for (auto guid = guids_.rbegin(); guid != guids_.rend(); ++guid) out.Write(*guid);
  }

 private:
  std::vector<Guid> guids_;
};

Status WriteRecord(ByteWriter& out, GuidTable& guids, const NvarImageVariable& variable) {
  const bool ascii = IsAscii(variable.name);
  const auto index = guids.IndexOf(variable.vendor);
  const uint8_t attributes = nvar::kValid | (ascii ? nvar::kAsciiName : 0) | (index ? 0 : nvar::kGuidInRecord);
  const size_t nameSize = (variable.name.size() + 1) * (ascii ? 1 : sizeof(char16_t));
  const size_t size = nvar::kHeaderSize + (index ? 1 : nvar::kGuidSize) + nameSize + variable.value.size();
  if (size >= nvar::kFreeSize) return EFI_BAD_BUFFER_SIZE;

  out.U32(nvar::kSignature).U16(static_cast<uint16_t>(size)).U24(nvar::kNoNext).U8(attributes);
  if (index) {
    out.U8(*index);
  } else {
    out.Write(variable.vendor);
  }
  for (const char16_t c : variable.name) ascii ? out.U8(static_cast<uint8_t>(c)) : out.U16(c);
  ascii ? out.U8(0) : out.U16(0);
  out.Bytes(variable.value);
  return EFI_SUCCESS;
}

}  // namespace

Result<std::vector<uint8_t>> NvarImageWrite(std::span<const NvarImageVariable> variables) {
  for (auto variable = variables.begin(); variable != variables.end(); ++variable) {
    if (variable->name.empty() || variable->name.find(u'\0') != StringView::npos) return EFI_INVALID_PARAMETER;
    const auto same = [&](const NvarImageVariable& other) {
      return other.name == variable->name && other.vendor == variable->vendor;
    };
    if (std::any_of(variables.begin(), variable, same)) return EFI_INVALID_PARAMETER;
  }

  ByteWriter out;
  GuidTable guids;
  for (const NvarImageVariable& variable : variables) TRY(WriteRecord(out, guids, variable));
  // Free space after the last record ends every walk before it reaches the GUID table.
  out.Fill(nvar::kHeaderSize, nvar::kErased);
  guids.WriteTo(out);
  return out.Take();
}
