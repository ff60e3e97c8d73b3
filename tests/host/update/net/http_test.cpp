#include "update/net/http.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/host_firmware.h"

namespace {

constexpr size_t kLimit = 1 << 20;

Bytes Of(std::string_view text) { return {reinterpret_cast<const uint8_t*>(text.data()), text.size()}; }

std::string BodyOf(HttpResponseReader& reader) {
  const PoolBuffer body = reader.TakeBody();
  return std::string(body.begin(), body.end());
}

// Feeds the response in fragments of `step` bytes, as a TCP stream may cut it anywhere.
Status FeedInSteps(HttpResponseReader& reader, std::string_view response, size_t step) {
  for (size_t at = 0; at < response.size(); at += step) {
    const Status status = reader.Feed(Of(response.substr(at, step)));
    if (Failed(status)) return status;
  }
  return EFI_SUCCESS;
}

// The reader keeps the body in pool memory.
class Http : public testing::Test {
 protected:
  HostFirmware firmware_;
};

TEST_F(Http, RequestHasTheExactBytes) {
  const auto request = HTTP_GET("update.kestrelon.example", "/fw/k.idx");
  ASSERT_TRUE(request);
  EXPECT_EQ(*request,
            "GET /fw/k.idx HTTP/1.1\r\nAccept: */*\r\nAccept-Encoding: gzip, deflate\r\n"
            "Host: update.kestrelon.example\r\nConnection: Keep-Alive\r\n\r\n");
}

TEST_F(Http, RequestRefusesTextThatWouldChangeIt) {
  EXPECT_FALSE(HTTP_GET("host", "/a b"));
  EXPECT_FALSE(HTTP_GET("host", "/a\r\nX-Injected: 1"));
  EXPECT_FALSE(HTTP_GET("ho st", "/a"));
  EXPECT_FALSE(HTTP_GET("", "/a"));
  EXPECT_FALSE(HTTP_GET("host", ""));
  EXPECT_FALSE(HTTP_GET("host", "/" + std::string(kHttpPathLimit, 'p')));
  EXPECT_TRUE(HTTP_GET("host", "/" + std::string(kHttpPathLimit - 1, 'p')));
  EXPECT_FALSE(HTTP_GET(std::string(kHttpRequestLimit, 'h'), "/a"));
}

TEST_F(Http, TakesTheBodyByItsLengthWhereverTheFragmentsEnd) {
  const std::string response =
      "HTTP/1.1 200 OK\r\ncontent-LENGTH:  11 \r\nServer: ours\r\n\r\nhello worldTHE NEXT RESPONSE";
  for (size_t step : {1, 2, 3, 7, 64, 4096}) {
    HttpResponseReader reader(kLimit);
    ASSERT_EQ(FeedInSteps(reader, response, step), EFI_SUCCESS) << step;
    EXPECT_EQ(reader.State(), HttpReceiveState::Complete) << step;
    EXPECT_EQ(reader.Expected(), 11u);
    EXPECT_EQ(reader.Closed(), EFI_SUCCESS);
    EXPECT_EQ(BodyOf(reader), "hello world") << step;
  }
}

TEST_F(Http, AnEmptyBodyIsCompleteAtOnce) {
  HttpResponseReader reader(kLimit);
  ASSERT_EQ(reader.Feed(Of("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")), EFI_SUCCESS);
  EXPECT_EQ(reader.State(), HttpReceiveState::Complete);
  EXPECT_EQ(reader.Received(), 0u);
}

TEST_F(Http, AShortBodyIsAFailure) {
  HttpResponseReader reader(kLimit);
  ASSERT_EQ(reader.Feed(Of("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc")), EFI_SUCCESS);
  EXPECT_EQ(reader.Received(), 3u);
  EXPECT_EQ(reader.Closed(), EFI_CONNECTION_FIN);
}

// The body must be the file itself: identity coding is the one that passes, named in any case.
TEST_F(Http, TakesAnIdentityCodedBody) {
  HttpResponseReader reader(kLimit);
  ASSERT_EQ(reader.Feed(Of("HTTP/1.1 200 OK\r\nTransfer-Encoding: Identity\r\nContent-Encoding: identity\r\n"
                           "Content-Length: 3\r\n\r\nabc")),
            EFI_SUCCESS);
  EXPECT_EQ(reader.State(), HttpReceiveState::Complete);
  EXPECT_EQ(BodyOf(reader), "abc");
}

TEST_F(Http, RefusesResponsesItCannotTakeWhole) {
  struct Case {
    const char* what;
    std::string response;
    Status status;
  };
  const Case cases[] = {
      {"not found", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", kHttpTransferFailedStatus},
      {"partial content", "HTTP/1.1 206 Partial\r\nContent-Length: 1\r\n\r\nx", kHttpTransferFailedStatus},
      {"no status line", "hello\r\n\r\n", kHttpTransferFailedStatus},
      {"status not a number", "HTTP/1.1 2x0 OK\r\n\r\n", kHttpTransferFailedStatus},
      {"field without colon", "HTTP/1.1 200 OK\r\nContent-Length 3\r\n\r\nabc", EFI_PROTOCOL_ERROR},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", EFI_PROTOCOL_ERROR},
      {"length overflows", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", EFI_PROTOCOL_ERROR},
      {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", EFI_PROTOCOL_ERROR},
      {"no length", "HTTP/1.1 200 OK\r\n\r\nabc", EFI_UNSUPPORTED},
      {"chunked body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", EFI_UNSUPPORTED},
      {"chunked body with a length", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n",
       EFI_UNSUPPORTED},
      {"gzip body", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 3\r\n\r\nabc", EFI_UNSUPPORTED},
      {"deflate body", "HTTP/1.1 200 OK\r\ncontent-encoding: DEFLATE\r\nContent-Length: 3\r\n\r\nabc", EFI_UNSUPPORTED},
      {"other transfer coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n", EFI_UNSUPPORTED},
      {"too large", "HTTP/1.1 200 OK\r\nContent-Length: 1048577\r\n\r\n", EFI_OUT_OF_RESOURCES},
      {"endless head", "HTTP/1.1 200 OK\r\n" + std::string(20000, 'x'), EFI_PROTOCOL_ERROR},
  };
  for (const Case& c : cases) {
    HttpResponseReader reader(kLimit);
    EXPECT_EQ(FeedInSteps(reader, c.response, 3), c.status) << c.what;
    EXPECT_EQ(reader.State(), HttpReceiveState::Failed) << c.what;
    EXPECT_EQ(reader.Received(), 0u) << c.what;
    EXPECT_EQ(reader.Feed(Of("more")), EFI_ABORTED) << c.what;
  }
}

}  // namespace
