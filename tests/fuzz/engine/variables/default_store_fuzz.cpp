// Default stores from outside bytes: every walk ends, everything found lies inside the image, and what is found
// reads back the same from an image that the writer makes of it.
#include <cstdlib>
#include <map>

#include "engine/variables/nvar_image.h"
#include "engine/variables/nvar_store.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool Inside(Bytes part, Bytes whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

String NameOf(const NvarRecord& record) {
  const size_t unit = record.HasAttribute(nvar::kAsciiName) ? 1 : sizeof(char16_t);
  String name;
  for (size_t at = 0; at + unit <= record.name.size(); at += unit) {
    name.push_back(static_cast<char16_t>(LoadLittleEndian(record.name.subspan(at, unit))));
  }
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Bytes image(data, size);
  const NvarStore store = NvarStore::NvarStoreInit(image);

  std::map<std::pair<String, Guid>, Bytes> found;
  size_t previous = 0;
  bool first = true;
  for (auto record = store.NvarFirst(); record; record = store.NvarNext(*record)) {
    Check(first || record->offset > previous);
    first = false;
    previous = record->offset;
    Check(record->StartsVariable() && record->vendor);
    Check(Inside(image.subspan(record->offset, record->size), image));
    Check(Inside(record->name, image) && Inside(record->value, image));

    String name = NameOf(*record);
    const auto value = store.NvarGetVariable(name, *record->vendor);
    Check(value && Inside(*value, image));
    found.emplace(std::pair{std::move(name), *record->vendor}, *value);
  }

  std::vector<NvarImageVariable> variables;
  for (const auto& [key, value] : found) {
    if (!key.first.empty()) variables.push_back({key.first, key.second, value});
  }
  const auto written = NvarImageWrite(variables);
  if (!written) {
    Check(written.status() == EFI_BAD_BUFFER_SIZE);
    return 0;
  }
  const NvarStore again = NvarStore::NvarStoreInit(*written);
  for (const NvarImageVariable& variable : variables) {
    const auto value = again.NvarGetVariable(variable.name, variable.vendor);
    Check(value && BytesEqual(*value, variable.value));
  }
  return 0;
}
