// UEFI variables. A variable is named once, as a constant, and read and written through that constant.
#pragma once

#include "uefi/bytes.h"
#include "uefi/guid.h"
#include "uefi/pool.h"

inline constexpr Guid kGlobalVariableGuid = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid;

inline constexpr uint32_t kVariableNonVolatile = 0x1;
inline constexpr uint32_t kVariableBootAccess = 0x2;
inline constexpr uint32_t kVariableRuntimeAccess = 0x4;

inline constexpr uint32_t kVariableNvBoot = kVariableNonVolatile | kVariableBootAccess;
inline constexpr uint32_t kVariableBootRuntime = kVariableBootAccess | kVariableRuntimeAccess;
inline constexpr uint32_t kVariableNvBootRuntime = kVariableNonVolatile | kVariableBootRuntime;

struct Variable {
  const char16_t* name;
  Guid vendor;

  // The whole content, whatever its size.
  Result<PoolBuffer> Read(uint32_t* attributes = nullptr) const;

  // Reads into `buffer` and returns the variable's size; EFI_BUFFER_TOO_SMALL when it does not fit.
  Result<size_t> ReadInto(MutableBytes buffer, uint32_t* attributes = nullptr) const;

  // As the firmware reads into a fixed buffer: a longer variable fails, a shorter one leaves the rest of `T{}`.
  template <PlainData T>
  Result<T> ReadAs(uint32_t* attributes = nullptr) const {
    T value{};
    TRY(ReadInto(MutableBytesOf(value), attributes));
    return value;
  }

  Status Write(uint32_t attributes, Bytes data) const;

  template <PlainData T>
  Status WriteAs(uint32_t attributes, const T& value) const {
    return Write(attributes, BytesOf(value));
  }

  Status Delete() const { return Write(0, {}); }
  bool Exists() const;
};

struct VariableName {
  String name;
  Guid vendor;

  Variable variable() const { return {name.c_str(), vendor}; }
};

// Every variable in the store, in the store's order.
std::vector<VariableName> VariableNames();
