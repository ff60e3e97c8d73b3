// The vocabulary of the UEFI edge: calling convention, opaque handles and the byte and text types used everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#define EFIAPI __attribute__((ms_abi))

using Handle = struct OpaqueHandle*;
using EventHandle = struct OpaqueEvent*;
using HiiHandle = struct OpaqueHiiHandle*;
using PhysicalAddress = uint64_t;
using StringId = uint16_t;

// UEFI's one-byte BOOLEAN. Foreign code may store any non-zero value in it, which a `bool` must never hold.
using Boolean = uint8_t;

using Bytes = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;
using String = std::u16string;
using StringView = std::u16string_view;

inline constexpr size_t kKiB = 1024;
inline constexpr size_t kMiB = 1024 * kKiB;
inline constexpr size_t kPageSize = 4 * kKiB;

template <typename T>
constexpr T AlignUp(T value, size_t alignment) {
  return static_cast<T>((value + alignment - 1) / alignment * alignment);
}

// The number behind an enumerator.
template <typename Enum>
constexpr auto Raw(Enum value) {
  return static_cast<__underlying_type(Enum)>(value);
}

// Stops the machine with a message in the debug log. For broken invariants only, never for bad outside input.
// Defined by whatever lies below the code: the firmware runtime or the host layer.
[[noreturn]] void Panic(const char* message);
