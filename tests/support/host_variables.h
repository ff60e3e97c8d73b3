// The variable store of a host firmware life, with the limits of the real machine: a variable's name, data and
// header together may take at most `kMaxVariableSize` bytes (one of 32,000 bytes of data is stored, one of 64,000
// refused), and the non-volatile store holds `kStoreSize` bytes. A test seeds and reads variables directly and
// protects names as the firmware does. Faults (host_faults.h) hit "GetVariable", "SetVariable" (whose subject is
// the variable's name), "GetNextVariableName" and "QueryVariableInfo".
#pragma once

#include <vector>

#include "uefi/runtime_services.h"
#include "uefi/variable.h"

inline constexpr uint32_t kVariableAuthenticatedWrite = 0x10;
inline constexpr uint32_t kVariableTimeBasedAuthenticatedWrite = 0x20;
inline constexpr uint32_t kVariableAppendWrite = 0x40;

struct HostVariable {
  String name;
  Guid vendor;
  uint32_t attributes;
  std::vector<uint8_t> data;
};

class HostVariables {
 public:
  static constexpr size_t kMaxVariableSize = 0x8400;
  static constexpr size_t kStoreSize = 256 * kKiB;
  // The part of each variable that the store spends on its own header.
  static constexpr size_t kHeaderSize = 60;

  HostVariables() = default;
  HostVariables(const HostVariables&) = delete;

  void Fill(RuntimeServices& table);

  // Stores without any check, as the firmware does before the drivers start.
  void Seed(StringView name, const Guid& vendor, uint32_t attributes, Bytes data);
  const HostVariable* Find(StringView name, const Guid& vendor) const;
  // In the store's order, which is creation order.
  const std::vector<HostVariable>& all() const { return store_; }
  // SetVariable on this name gives EFI_WRITE_PROTECTED.
  void Protect(StringView name, const Guid& vendor);

  // SetVariable calls that passed the parameter checks.
  size_t writes() const { return writes_; }

  Status Get(const char16_t* name, const Guid* vendor, uint32_t* attributes, size_t* size, void* data) const;
  Status GetNextName(size_t* nameSize, char16_t* name, Guid* vendor) const;
  Status Set(const char16_t* name, const Guid* vendor, uint32_t attributes, size_t size, const void* data);
  Status QueryInfo(uint32_t attributes, uint64_t* storeSize, uint64_t* remaining, uint64_t* largest) const;

 private:
  std::vector<HostVariable>::iterator Locate(StringView name, const Guid& vendor);
  size_t Used(bool nonVolatile) const;
  static size_t Footprint(StringView name, size_t dataSize);

  std::vector<HostVariable> store_;
  std::vector<std::pair<String, Guid>> protected_;
  size_t writes_ = 0;
};
