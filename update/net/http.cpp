#include "update/net/http.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"
#include "uefi/text.h"

namespace {

constexpr std::string_view kHeadEnd = "\r\n\r\n";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kStatusLineStart = "HTTP/";
// "HTTP/1.1 200": the code's three digits start nine characters into the status line.
constexpr size_t kStatusCodeOffset = 9;
constexpr size_t kStatusCodeDigits = 3;
// Far more than any server of ours sends; a longer head or line is refused rather than gathered without end.
constexpr size_t kHeadLimit = 16 * 1024;
constexpr unsigned kDecimalBase = 10;
// The only coding the client takes: the body as the server holds it, framed by its Content-Length.
constexpr std::string_view kIdentityCoding = "identity";

bool IsRequestText(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7F') return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A run of digits in `base` that is the whole text; none when it is empty, holds anything else or overflows.
std::optional<uint64_t> Number(std::string_view text, unsigned base) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : text) {
    const int digit = HexDigitValue(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= base) return std::nullopt;
    if (value > (UINT64_MAX - static_cast<unsigned>(digit)) / base) return std::nullopt;
    value = value * base + static_cast<unsigned>(digit);
  }
  return value;
}

std::string_view AsText(Bytes bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

}  // namespace

Result<std::string> HTTP_GET(std::string_view host, std::string_view path) {
  if (!IsRequestText(host) || !IsRequestText(path) || path.size() > kHttpPathLimit) return EFI_INVALID_PARAMETER;
  std::string request;
  request.append("GET ").append(path).append(" HTTP/1.1\r\n");
  request.append("Accept: */*\r\n");
  request.append("Accept-Encoding: gzip, deflate\r\n");
  request.append("Host: ").append(host).append("\r\n");
  request.append("Connection: Keep-Alive\r\n");
  request.append("\r\n");
  if (request.size() > kHttpRequestLimit) return EFI_INVALID_PARAMETER;
  return request;
}

std::optional<unsigned> GetResponseCode(std::string_view head) {
  if (!head.starts_with(kStatusLineStart) || head.size() < kStatusCodeOffset + kStatusCodeDigits) return std::nullopt;
  const auto code = Number(head.substr(kStatusCodeOffset, kStatusCodeDigits), kDecimalBase);
  if (!code) return std::nullopt;
  DebugPrint("GetResponseCode 2 code = %d", *code);
  return static_cast<unsigned>(*code);
}

Status HttpResponseReader::Fail(Status status) {
  state_ = HttpReceiveState::Failed;
  body_ = {};
  bodySize_ = 0;
  pending_.clear();
  return status;
}

Status HttpResponseReader::ReadHead() {
  std::string_view head = pending_;
  // A response that is not a success, or that names no status at all, is a failed transfer like any other.
  const auto code = GetResponseCode(head);
  if (!code || *code != kHttpStatusOk) return Fail(kHttpTransferFailedStatus);

  std::optional<uint64_t> length;
  head.remove_prefix(head.find(kLineEnd) + kLineEnd.size());
  while (!head.empty()) {
    const size_t lineEnd = head.find(kLineEnd);
    const std::string_view line = head.substr(0, lineEnd);
    head.remove_prefix(lineEnd == std::string_view::npos ? head.size() : lineEnd + kLineEnd.size());
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return Fail(EFI_PROTOCOL_ERROR);
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = Trim(line.substr(colon + 1));
    if (EqualIgnoringCase(name, "Content-Length")) {
      const auto number = Number(value, kDecimalBase);
      if (!number || (length && *length != *number)) return Fail(EFI_PROTOCOL_ERROR);
      length = number;
    } else if (EqualIgnoringCase(name, "Transfer-Encoding") || EqualIgnoringCase(name, "Content-Encoding")) {
      // A coded body (chunked, compressed) is not the file the server holds: the client takes the file or nothing.
      if (!EqualIgnoringCase(value, kIdentityCoding)) return Fail(EFI_UNSUPPORTED);
    }
  }
  pending_.clear();
  DebugPrint("MediaDataSize = %d", length ? static_cast<int64_t>(*length) : -1);
  if (!length) return Fail(EFI_UNSUPPORTED);
  if (*length > bodyLimit_) return Fail(EFI_OUT_OF_RESOURCES);
  expected_ = *length;
  remaining_ = *length;
  if (Failed(body_.Resize(static_cast<size_t>(*length)))) return Fail(EFI_OUT_OF_RESOURCES);
  state_ = *length == 0 ? HttpReceiveState::Complete : HttpReceiveState::Body;
  return EFI_SUCCESS;
}

void HttpResponseReader::TakeBodyBytes(Bytes& fragment) {
  const size_t taken = static_cast<size_t>(std::min<uint64_t>(remaining_, fragment.size()));
  BytesCopy(MutableBytes(body_).subspan(bodySize_), fragment.first(taken));
  bodySize_ += taken;
  fragment = fragment.subspan(taken);
  remaining_ -= taken;
  if (remaining_ == 0) state_ = HttpReceiveState::Complete;
}

Status HttpResponseReader::Feed(Bytes fragment) {
  if (state_ == HttpReceiveState::Failed) return EFI_ABORTED;
  while (!fragment.empty() && state_ != HttpReceiveState::Complete) {
    switch (state_) {
      case HttpReceiveState::Head: {
        // The end of the head may straddle two fragments: search from a little before the new bytes.
        const size_t searchFrom = pending_.size() < kHeadEnd.size() ? 0 : pending_.size() - (kHeadEnd.size() - 1);
        const size_t taken = std::min(fragment.size(), kHeadLimit + 1 - pending_.size());
        pending_.append(AsText(fragment.first(taken)));
        const size_t end = pending_.find(kHeadEnd, searchFrom);
        if (end == std::string::npos) {
          if (pending_.size() > kHeadLimit) return Fail(EFI_PROTOCOL_ERROR);
          fragment = fragment.subspan(taken);
          break;
        }
        const size_t headSize = end + kHeadEnd.size();
        const size_t bodyInFragment = pending_.size() - headSize;
        fragment = fragment.subspan(taken - bodyInFragment);
        pending_.resize(headSize);
        TRY(ReadHead());
        break;
      }
      case HttpReceiveState::Body: TakeBodyBytes(fragment); break;
      case HttpReceiveState::Complete:
      case HttpReceiveState::Failed: break;
    }
  }
  return EFI_SUCCESS;
}

PoolBuffer HttpResponseReader::TakeBody() {
  bodySize_ = 0;
  return std::move(body_);
}

Status HttpResponseReader::Closed() const {
  return state_ == HttpReceiveState::Complete ? EFI_SUCCESS : EFI_CONNECTION_FIN;
}
