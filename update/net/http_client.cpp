#include "update/net/http_client.h"

#include "uefi/bytes.h"
#include "uefi/debug.h"

namespace {

constexpr std::string_view kHeadSeparator = "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~";

Result<PoolBuffer> ReceiveBody(StreamLink& link, HttpResponseReader& reader, HttpProgress& progress) {
  DebugWrite("HTTP ReceiveFile1\n");
  DebugWrite("QWF HTTPReceive#1\n");
  while (!reader.Done()) {
    const auto fragment = link.Receive();
    if (fragment.status() == EFI_CONNECTION_FIN) {
      TRY(reader.Closed());
      break;
    }
    // A wait that ended keeps its own status; any other failure of the link is a failed transfer.
    if (fragment.status() == EFI_TIMEOUT) return EFI_TIMEOUT;
    if (!fragment) {
      DebugPrint("HTTP Receive Fail: %r", fragment.status());
      return kHttpTransferFailedStatus;
    }
    if (reader.State() == HttpReceiveState::Head) {
      DebugPrint(kHeadSeparator);
      // As text: up to the first zero byte, which a body after the head may hold.
      const std::string_view text(reinterpret_cast<const char*>(fragment->data()), fragment->size());
      DebugPrint("%a", text.substr(0, text.find('\0')));
      DebugPrint(kHeadSeparator);
    }
    TRY(reader.Feed(*fragment));
    progress.total = reader.Expected();
    progress.received = reader.Received();
  }
  return reader.TakeBody();
}

}  // namespace

Result<PoolBuffer> HttpFetch(StreamLink& link, std::string_view host, std::string_view path, size_t bodyLimit,
                             HttpProgress& progress) {
  const auto request = HTTP_GET(host, path);
  if (!request) {
    DebugWrite("GET Fail\n");
    return kHttpTransferFailedStatus;
  }
  DebugPrint("TransferData = %a", *request);
  if (const Status sent = link.Send(BytesOfElements(*request)); Failed(sent)) {
    DebugPrint("HttpTransmit Status = %r", sent);
    DebugWrite("GET Fail\n");
    return kHttpTransferFailedStatus;
  }
  HttpResponseReader reader(bodyLimit);
  auto body = ReceiveBody(link, reader, progress);
  progress.total = 0;
  progress.received = 0;
  DebugPrint("ReceiveFile fin, Status = %r", body.status());
  return body;
}
