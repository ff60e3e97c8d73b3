/*
 * Answers the UEFI variable services from a vector of variables. Fill puts plain functions into
 * the runtime table, and these forward to the store of the current firmware life. Reading, writing
 * and enumeration find a variable by its exact name and vendor, and enumeration then steps by
 * position in the vector, so the order of `store_` is visible to callers. Set applies the
 * attribute, protection and space rules, while Seed bypasses them.
 */
#include "tests/support/host_variables.h"

#include <algorithm>

#include "tests/support/host_firmware.h"

namespace {

// The authentication bits count as known so that Set can answer them with errors of their own; a
// bit outside this mask is an invalid parameter.
constexpr uint32_t kKnownAttributes =
    kVariableNvBootRuntime | kVariableAuthenticatedWrite | kVariableTimeBasedAuthenticatedWrite | kVariableAppendWrite;

// The service functions receive no context, so the store is looked up anew on each call.
HostVariables& Variables() { return HostFirmware::Current().variables(); }

Status EFIAPI GetVariable(const char16_t* name, const Guid* vendor, uint32_t* attributes, size_t* size, void* data) {
  return Variables().Get(name, vendor, attributes, size, data);
}
Status EFIAPI GetNextVariableName(size_t* nameSize, char16_t* name, Guid* vendor) {
  return Variables().GetNextName(nameSize, name, vendor);
}
Status EFIAPI SetVariable(const char16_t* name, const Guid* vendor, uint32_t attributes, size_t size,
                          const void* data) {
  return Variables().Set(name, vendor, attributes, size, data);
}
Status EFIAPI QueryVariableInfo(uint32_t attributes, uint64_t* storeSize, uint64_t* remaining, uint64_t* largest) {
  return Variables().QueryInfo(attributes, storeSize, remaining, largest);
}

}  // namespace

void HostVariables::Fill(RuntimeServices& table) {
  table.GetVariable = GetVariable;
  table.GetNextVariableName = GetNextVariableName;
  table.SetVariable = SetVariable;
  table.QueryVariableInfo = QueryVariableInfo;
}

// The name counts with its terminator: 8 characters and 100 bytes of data take 60 + 18 + 100 = 178
// bytes.
size_t HostVariables::Footprint(StringView name, size_t dataSize) {
  return kHeaderSize + (name.size() + 1) * sizeof(char16_t) + dataSize;
}

// Volatile and non-volatile variables are summed apart, and Set holds each sum against
// `kStoreSize`.
size_t HostVariables::Used(bool nonVolatile) const {
  size_t used = 0;
  for (const HostVariable& variable : store_) {
    if (bool(variable.attributes & kVariableNonVolatile) == nonVolatile)
      used += Footprint(variable.name, variable.data.size());
  }
  return used;
}

std::vector<HostVariable>::iterator HostVariables::Locate(StringView name, const Guid& vendor) {
  return std::find_if(store_.begin(), store_.end(),
                      [&](const HostVariable& variable) { return variable.name == name && variable.vendor == vendor; });
}

void HostVariables::Seed(StringView name, const Guid& vendor, uint32_t attributes, Bytes data) {
  const auto existing = Locate(name, vendor);
  // Replacing by erase and append moves the variable to the end of the enumeration order, whereas
  // Set overwrites in place.
  if (existing != store_.end()) store_.erase(existing);
  store_.push_back({String(name), vendor, attributes, {data.begin(), data.end()}});
}

// The result points into `store_`, so it holds only until the next change of the store.
// GetNextName relies on this to turn the pointer into an index.
const HostVariable* HostVariables::Find(StringView name, const Guid& vendor) const {
  const auto found = const_cast<HostVariables*>(this)->Locate(name, vendor);
  return found == store_.end() ? nullptr : &*found;
}

void HostVariables::Protect(StringView name, const Guid& vendor) { protected_.emplace_back(String(name), vendor); }

Status HostVariables::Get(const char16_t* name, const Guid* vendor, uint32_t* attributes, size_t* size,
                          void* data) const {
  CheckTplAtMost(Tpl::Callback, "GetVariable");
  if (!name || !vendor || !size) return EFI_INVALID_PARAMETER;
  if (auto fault = InjectedFault("GetVariable", name)) return *fault;
  const HostVariable* variable = Find(name, *vendor);
  if (!variable) return EFI_NOT_FOUND;
  if (attributes) *attributes = variable->attributes;
  // The attributes and the size are reported even when the data does not fit, so a caller can ask
  // with size 0 and a null buffer and then allocate.
  const bool fits = *size >= variable->data.size();
  *size = variable->data.size();
  if (!fits) return EFI_BUFFER_TOO_SMALL;
  // A null buffer matters only once the size claims that the data fits; an empty variable needs
  // none.
  if (!data && !variable->data.empty()) return EFI_INVALID_PARAMETER;
  std::copy(variable->data.begin(), variable->data.end(), static_cast<uint8_t*>(data));
  return EFI_SUCCESS;
}

Status HostVariables::GetNextName(size_t* nameSize, char16_t* name, Guid* vendor) const {
  CheckTplAtMost(Tpl::Callback, "GetNextVariableName");
  if (!nameSize || !name || !vendor) return EFI_INVALID_PARAMETER;
  // The view ends where the caller's buffer ends, so a missing terminator is noticed without
  // reading beyond it.
  const StringView buffer(name, *nameSize / sizeof(char16_t));
  const size_t length = buffer.find(u'\0');
  if (length == StringView::npos) return EFI_INVALID_PARAMETER;
  if (auto fault = InjectedFault("GetNextVariableName")) return *fault;

  size_t next = 0;
  // An empty name starts the enumeration. Any other must still be in the store: if the variable
  // just returned is deleted, continuing from its name fails.
  if (length > 0) {
    const HostVariable* current = Find(buffer.substr(0, length), *vendor);
    if (!current) return EFI_INVALID_PARAMETER;
    next = static_cast<size_t>(current - store_.data()) + 1;
  }
  // Also covers an empty store, where both sides are 0.
  if (next == store_.size()) return EFI_NOT_FOUND;

  const HostVariable& variable = store_[next];
  const size_t needed = (variable.name.size() + 1) * sizeof(char16_t);
  // When the buffer is too small, name and vendor stay untouched, so the caller can enlarge it and
  // repeat the call. A name of 8 characters needs 18 bytes.
  const bool fits = *nameSize >= needed;
  *nameSize = needed;
  if (!fits) return EFI_BUFFER_TOO_SMALL;
  std::copy(variable.name.c_str(), variable.name.c_str() + variable.name.size() + 1, name);
  *vendor = variable.vendor;
  return EFI_SUCCESS;
}

Status HostVariables::Set(const char16_t* name, const Guid* vendor, uint32_t attributes, size_t size,
                          const void* data) {
  CheckTplAtMost(Tpl::Callback, "SetVariable");
  if (!name || !vendor || !*name || (size && !data)) return EFI_INVALID_PARAMETER;
  const StringView key(name);
  // Counted ahead of the fault and the rules below, so refused writes count too.
  ++writes_;
  if (auto fault = InjectedFault("SetVariable", key)) return *fault;
  // Tested ahead of the attributes, so a protected name gives this answer for deletions and
  // malformed attributes as well.
  if (std::find(protected_.begin(), protected_.end(), std::pair{String(key), *vendor}) != protected_.end()) {
    return EFI_WRITE_PROTECTED;
  }

  if (attributes & ~kKnownAttributes) return EFI_INVALID_PARAMETER;
  if (attributes & kVariableAuthenticatedWrite) return EFI_UNSUPPORTED;
  // Nothing here can check a signature, so nothing signed is accepted.
  if (attributes & kVariableTimeBasedAuthenticatedWrite) return EFI_SECURITY_VIOLATION;
  const bool append = attributes & kVariableAppendWrite;
  const uint32_t access = attributes & ~kVariableAppendWrite;
  if ((access & kVariableRuntimeAccess) && !(access & kVariableBootAccess)) return EFI_INVALID_PARAMETER;

  const auto existing = Locate(key, *vendor);
  const bool exists = existing != store_.end();
  const Bytes bytes(static_cast<const uint8_t*>(data), size);

  // Without the append bit, either no access attributes or no data means deletion. With access
  // attributes given, they must match the stored ones.
  if ((access == 0 && !append) || (size == 0 && !append)) {
    if (!exists) return EFI_NOT_FOUND;
    if (access != 0 && access != existing->attributes) return EFI_INVALID_PARAMETER;
    store_.erase(existing);
    return EFI_SUCCESS;
  }
  // Reached with no access attributes when the append bit is set, since that case is not a
  // deletion.
  if (!(access & kVariableBootAccess)) return EFI_INVALID_PARAMETER;
  // Overwriting cannot change attributes; the variable has to be deleted and created again.
  if (exists && access != existing->attributes) return EFI_INVALID_PARAMETER;
  // Appending nothing succeeds without creating a missing variable.
  if (append && size == 0) return EFI_SUCCESS;

  std::vector<uint8_t> content = append && exists ? existing->data : std::vector<uint8_t>{};
  content.insert(content.end(), bytes.begin(), bytes.end());
  // With a name of 8 characters, header and name take 78 bytes, which leaves 33,792 - 78 = 33,714
  // for data. An append is measured by its combined length.
  if (Footprint(key, content.size()) > kMaxVariableSize) return EFI_INVALID_PARAMETER;
  const bool nonVolatile = access & kVariableNonVolatile;
  // The old content makes room for the new. Its attributes equal `access` here, so it is part of
  // the same sum and the subtraction cannot wrap.
  const size_t replaced = exists ? Footprint(key, existing->data.size()) : 0;
  if (Used(nonVolatile) - replaced + Footprint(key, content.size()) > kStoreSize) return EFI_OUT_OF_RESOURCES;

  if (exists) {
    existing->data = std::move(content);
  } else {
    store_.push_back({String(key), *vendor, access, std::move(content)});
  }
  return EFI_SUCCESS;
}

Status HostVariables::QueryInfo(uint32_t attributes, uint64_t* storeSize, uint64_t* remaining,
                                uint64_t* largest) const {
  CheckTplAtMost(Tpl::Callback, "QueryVariableInfo");
  if (!storeSize || !remaining || !largest) return EFI_INVALID_PARAMETER;
  if (auto fault = InjectedFault("QueryVariableInfo")) return *fault;
  if ((attributes & ~kKnownAttributes) || !(attributes & kVariableBootAccess)) return EFI_INVALID_PARAMETER;
  if (attributes & kVariableAuthenticatedWrite) return EFI_UNSUPPORTED;
  const size_t free = kStoreSize - Used(attributes & kVariableNonVolatile);
  *storeSize = kStoreSize;
  *remaining = free;
  // An empty store gives 33,792 - 60 = 33,732, from which the name must still be taken. Room no
  // larger than the header gives 0 instead of wrapping.
  const size_t room = std::min(free, kMaxVariableSize);
  *largest = room > kHeaderSize ? room - kHeaderSize : 0;
  return EFI_SUCCESS;
}
