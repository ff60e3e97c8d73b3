// One HTTP transfer over a stream: the GET, and the response body gathered whole, with its progress for the update
// flow's progress bar.
#pragma once

#include <string_view>

#include "update/net/http.h"
#include "update/net/links.h"

// The body's announced size (all ones while it is not known) and the bytes received so far; both 0 outside a
// transfer. Read by a timer while the transfer runs, so each is written in one store.
struct HttpProgress {
  volatile uint64_t total = 0;
  volatile uint64_t received = 0;
};

// The body of a 200 response to GET `path`. Fails with `kHttpTransferFailedStatus` when the request cannot be made or
// sent or when the link fails, EFI_TIMEOUT for a server that falls silent, EFI_CONNECTION_FIN for a body cut short, or
// the reader's status (see `HttpResponseReader::Feed`).
Result<PoolBuffer> HttpFetch(StreamLink& link, std::string_view host, std::string_view path, size_t bodyLimit,
                             HttpProgress& progress);
