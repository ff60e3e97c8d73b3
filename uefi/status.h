// Status codes, `Result` (a value or the error that prevented it) and `TRY`, which passes an error to the caller.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "uefi/base.h"

enum class Status : uint64_t {};

inline constexpr uint64_t kStatusErrorBit = uint64_t{1} << 63;

inline constexpr Status EFI_SUCCESS{0};
inline constexpr Status EFI_WARN_UNKNOWN_GLYPH{1};
inline constexpr Status EFI_WARN_DELETE_FAILURE{2};
inline constexpr Status EFI_WARN_WRITE_FAILURE{3};
inline constexpr Status EFI_WARN_BUFFER_TOO_SMALL{4};

inline constexpr Status EFI_LOAD_ERROR{kStatusErrorBit | 1};
inline constexpr Status EFI_INVALID_PARAMETER{kStatusErrorBit | 2};
inline constexpr Status EFI_UNSUPPORTED{kStatusErrorBit | 3};
inline constexpr Status EFI_BAD_BUFFER_SIZE{kStatusErrorBit | 4};
inline constexpr Status EFI_BUFFER_TOO_SMALL{kStatusErrorBit | 5};
inline constexpr Status EFI_NOT_READY{kStatusErrorBit | 6};
inline constexpr Status EFI_DEVICE_ERROR{kStatusErrorBit | 7};
inline constexpr Status EFI_WRITE_PROTECTED{kStatusErrorBit | 8};
inline constexpr Status EFI_OUT_OF_RESOURCES{kStatusErrorBit | 9};
inline constexpr Status EFI_VOLUME_CORRUPTED{kStatusErrorBit | 10};
inline constexpr Status EFI_VOLUME_FULL{kStatusErrorBit | 11};
inline constexpr Status EFI_NO_MEDIA{kStatusErrorBit | 12};
inline constexpr Status EFI_MEDIA_CHANGED{kStatusErrorBit | 13};
inline constexpr Status EFI_NOT_FOUND{kStatusErrorBit | 14};
inline constexpr Status EFI_ACCESS_DENIED{kStatusErrorBit | 15};
inline constexpr Status EFI_NO_RESPONSE{kStatusErrorBit | 16};
inline constexpr Status EFI_NO_MAPPING{kStatusErrorBit | 17};
inline constexpr Status EFI_TIMEOUT{kStatusErrorBit | 18};
inline constexpr Status EFI_NOT_STARTED{kStatusErrorBit | 19};
inline constexpr Status EFI_ALREADY_STARTED{kStatusErrorBit | 20};
inline constexpr Status EFI_ABORTED{kStatusErrorBit | 21};
inline constexpr Status EFI_ICMP_ERROR{kStatusErrorBit | 22};
inline constexpr Status EFI_TFTP_ERROR{kStatusErrorBit | 23};
inline constexpr Status EFI_PROTOCOL_ERROR{kStatusErrorBit | 24};
inline constexpr Status EFI_INCOMPATIBLE_VERSION{kStatusErrorBit | 25};
inline constexpr Status EFI_SECURITY_VIOLATION{kStatusErrorBit | 26};
inline constexpr Status EFI_CRC_ERROR{kStatusErrorBit | 27};
inline constexpr Status EFI_END_OF_MEDIA{kStatusErrorBit | 28};
inline constexpr Status EFI_END_OF_FILE{kStatusErrorBit | 31};
inline constexpr Status EFI_INVALID_LANGUAGE{kStatusErrorBit | 32};
inline constexpr Status EFI_COMPROMISED_DATA{kStatusErrorBit | 33};
inline constexpr Status EFI_NETWORK_UNREACHABLE{kStatusErrorBit | 100};
inline constexpr Status EFI_HOST_UNREACHABLE{kStatusErrorBit | 101};
inline constexpr Status EFI_PROTOCOL_UNREACHABLE{kStatusErrorBit | 102};
inline constexpr Status EFI_PORT_UNREACHABLE{kStatusErrorBit | 103};
inline constexpr Status EFI_CONNECTION_FIN{kStatusErrorBit | 104};
inline constexpr Status EFI_CONNECTION_RESET{kStatusErrorBit | 105};
inline constexpr Status EFI_CONNECTION_REFUSED{kStatusErrorBit | 106};

// Warnings are not failures.
constexpr bool Failed(Status status) { return (Raw(status) & kStatusErrorBit) != 0; }
constexpr bool Succeeded(Status status) { return !Failed(status); }

// "Not Found" for EFI_NOT_FOUND, and so on; empty for a code that has no name.
std::string_view StatusName(Status status);

template <typename T>
class [[nodiscard]] Result {
 public:
  constexpr Result(Status error) : status_(error) {
    if (!Failed(error)) Panic("a result without a value needs an error status");
  }

  template <typename U = T>
    requires(std::is_convertible_v<U &&, T> && !std::is_same_v<std::remove_cvref_t<U>, Result>)
  constexpr Result(U&& value) : value_(std::forward<U>(value)) {}

  constexpr explicit operator bool() const { return value_.has_value(); }
  constexpr Status status() const { return status_; }

  constexpr T& operator*() & { return *operator->(); }
  constexpr const T& operator*() const& { return *operator->(); }
  constexpr T operator*() && { return std::move(*operator->()); }
  constexpr T* operator->() { return const_cast<T*>(std::as_const(*this).operator->()); }
  constexpr const T* operator->() const {
    if (!value_) Panic("the value of a failed result was used");
    return &*value_;
  }

  constexpr T ValueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }
  constexpr T ValueOr(T fallback) && { return value_ ? std::move(*value_) : std::move(fallback); }

 private:
  std::optional<T> value_;
  Status status_ = EFI_SUCCESS;
};

namespace try_detail {
constexpr Status StatusOf(Status status) { return status; }
constexpr void Unwrap(Status) {}

template <typename T>
constexpr Status StatusOf(const Result<T>& result) {
  return result.status();
}
template <typename T>
constexpr T Unwrap(Result<T>&& result) {
  return *std::move(result);
}
}  // namespace try_detail

// Evaluates a `Status` or a `Result`. A failure is returned from the enclosing function; otherwise yields the value.
#define TRY(...)                                                                   \
  ({                                                                               \
    auto tried_ = (__VA_ARGS__);                                                   \
    if (Failed(try_detail::StatusOf(tried_))) return try_detail::StatusOf(tried_); \
    try_detail::Unwrap(std::move(tried_));                                         \
  })
