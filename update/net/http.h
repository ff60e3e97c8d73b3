// The HTTP client's bytes: the one GET request it writes, and the reader that takes a response apart fragment by
// fragment as TCP hands them over, gathering a head split over fragments and taking the body by its length.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uefi/pool.h"

inline constexpr uint16_t kHttpPort = 80;
inline constexpr size_t kHttpRequestLimit = 1023;
inline constexpr size_t kHttpPathLimit = 127;
inline constexpr unsigned kHttpStatusOk = 200;

// What the HTTP members return for a failed transfer: a plain negative value, not a named status.
inline constexpr int64_t kHttpTransferFailed = -1;
inline constexpr Status kHttpTransferFailedStatus{static_cast<uint64_t>(kHttpTransferFailed)};

// The request's exact bytes. EFI_INVALID_PARAMETER for a host or path that is empty, holds a blank or a control
// character (it would change the request's meaning), or makes a request longer than `kHttpRequestLimit`.
Result<std::string> HTTP_GET(std::string_view host, std::string_view path);

// The status code of a response's status line, or none.
std::optional<unsigned> GetResponseCode(std::string_view head);

enum class HttpReceiveState {
  Head,      // gathering the status line and the header fields
  Body,      // taking Content-Length bytes
  Complete,  // the whole body is there
  Failed,    // the response was refused; nothing more is taken
};

class HttpResponseReader {
 public:
  // A body longer than `bodyLimit` is refused before anything is stored.
  explicit HttpResponseReader(size_t bodyLimit) : bodyLimit_(bodyLimit) {}

  // Takes the next fragment. `kHttpTransferFailedStatus` for a response without a status code or with one other than
  // 200, EFI_PROTOCOL_ERROR for a malformed head, EFI_UNSUPPORTED for a body without a length or with a transfer or
  // content coding other than identity (chunked, compressed), EFI_OUT_OF_RESOURCES for one too large to hold. Bytes
  // after the end of the body belong to no one and are dropped.
  Status Feed(Bytes fragment);

  // The peer closed the connection: EFI_SUCCESS when the body was complete, else EFI_CONNECTION_FIN (a short body).
  Status Closed() const;

  HttpReceiveState State() const { return state_; }
  bool Done() const { return state_ == HttpReceiveState::Complete || state_ == HttpReceiveState::Failed; }
  // The announced body size; all ones while it is not known (before the head).
  uint64_t Expected() const { return expected_; }
  uint64_t Received() const { return bodySize_; }
  PoolBuffer TakeBody();

 private:
  Status ReadHead();
  void TakeBodyBytes(Bytes& fragment);
  Status Fail(Status status);

  size_t bodyLimit_;
  HttpReceiveState state_ = HttpReceiveState::Head;
  std::string pending_;
  uint64_t expected_ = UINT64_MAX;
  uint64_t remaining_ = 0;
  PoolBuffer body_;
  size_t bodySize_ = 0;
};
