#include "uefi/variable.h"

#include "uefi/system_table.h"

Result<PoolBuffer> Variable::Read(uint32_t* attributes) const {
  size_t size = 0;
  const Status probe = gRuntime->GetVariable(name, &vendor, attributes, &size, nullptr);
  if (probe != EFI_BUFFER_TOO_SMALL) return Failed(probe) ? probe : EFI_NOT_FOUND;

  PoolBuffer buffer = TRY(PoolBuffer::Allocate(size));
  TRY(buffer.Resize(TRY(ReadInto(buffer, attributes))));
  return buffer;
}

Result<size_t> Variable::ReadInto(MutableBytes buffer, uint32_t* attributes) const {
  size_t size = buffer.size();
  TRY(gRuntime->GetVariable(name, &vendor, attributes, &size, buffer.data()));
  return size;
}

Status Variable::Write(uint32_t attributes, Bytes data) const {
  return gRuntime->SetVariable(name, &vendor, attributes, data.size(), data.data());
}

bool Variable::Exists() const { return ReadInto({}).status() == EFI_BUFFER_TOO_SMALL; }

std::vector<VariableName> VariableNames() {
  constexpr size_t kUsualNameLength = 64;
  std::vector<VariableName> names;
  String name(kUsualNameLength, u'\0');
  Guid vendor{};
  while (true) {
    size_t size = name.size() * sizeof(char16_t);
    const Status status = gRuntime->GetNextVariableName(&size, name.data(), &vendor);
    if (status == EFI_BUFFER_TOO_SMALL) {
      name.resize(size / sizeof(char16_t) + 1);
    } else if (Failed(status)) {
      return names;
    } else {
      names.push_back({name.c_str(), vendor});
    }
  }
}
