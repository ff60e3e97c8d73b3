// The DNS and HTTP clients against scripted peers: what they send, and how each way of failing ends.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "tests/support/host_firmware.h"
#include "uefi/bytes.h"
#include "update/net/dns.h"
#include "update/net/http_client.h"

namespace {

// A peer that answers from a script: each entry is a datagram or fragment, or the status its receive ends with.
struct Script {
  std::deque<Result<std::vector<uint8_t>>> replies;
  std::vector<std::vector<uint8_t>> sent;
  Status sendStatus = EFI_SUCCESS;

  void Add(std::string_view text) { replies.emplace_back(std::vector<uint8_t>(text.begin(), text.end())); }
  // An empty script ends like a silent peer.
  Result<std::vector<uint8_t>> Next() {
    if (replies.empty()) return EFI_TIMEOUT;
    auto next = std::move(replies.front());
    replies.pop_front();
    return next;
  }
};

class ScriptedDatagrams : public DatagramLink {
 public:
  explicit ScriptedDatagrams(Script& script) : script_(script) {}
  Status Send(Bytes datagram) override {
    script_.sent.emplace_back(datagram.begin(), datagram.end());
    return script_.sendStatus;
  }
  Result<std::vector<uint8_t>> Receive() override { return script_.Next(); }

 private:
  Script& script_;
};

class ScriptedStream : public StreamLink {
 public:
  explicit ScriptedStream(Script& script, HttpProgress* watched = nullptr) : script_(script), watched_(watched) {}
  Status Send(Bytes data) override {
    script_.sent.emplace_back(data.begin(), data.end());
    return script_.sendStatus;
  }
  Result<Bytes> Receive() override {
    if (watched_) seen.push_back({watched_->total, watched_->received});
    auto next = script_.Next();
    if (!next) return next.status();
    current_ = std::move(*next);
    return Bytes(current_);
  }
  std::vector<std::pair<uint64_t, uint64_t>> seen;

 private:
  Script& script_;
  HttpProgress* watched_;
  std::vector<uint8_t> current_;
};

constexpr std::string_view kHost = "update.kestrelon.example";
constexpr size_t kLimit = 1 << 20;

TEST(DnsClient, ResolvesWithOneQueryAndEndsOnSilence) {
  constexpr uint16_t kId = 0x4242;
  Script script;
  auto reply = DnsBuildQuery(kHost, kId)->bytes;
  reply[2] = 0x81;
  reply[3] = 0x80;
  reply[7] = 1;
  const uint8_t answer[] = {0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 10, 0, 2, 2};
  reply.insert(reply.end(), std::begin(answer), std::end(answer));
  script.replies.emplace_back(reply);
  ScriptedDatagrams link(script);
  const auto address = DnsResolve(link, kHost, kId);
  ASSERT_TRUE(address);
  EXPECT_EQ(*address, (Ipv4Address{10, 0, 2, 2}));
  ASSERT_EQ(script.sent.size(), 1u);
  EXPECT_EQ(script.sent[0], DnsBuildQuery(kHost, kId)->bytes);

  EXPECT_EQ(DnsResolve(link, kHost, kId).status(), EFI_TIMEOUT);
  script.sendStatus = EFI_NO_MAPPING;
  EXPECT_EQ(DnsResolve(link, kHost, kId).status(), EFI_NO_MAPPING);
}

class HttpClient : public testing::Test {
 protected:
  HostFirmware firmware_;
  Script script_;
  HttpProgress progress_;
};

TEST_F(HttpClient, FetchesABodyAndReportsProgress) {
  script_.Add("HTTP/1.1 200 OK\r\nContent-");
  script_.Add("Length: 8\r\n\r\nabcd");
  script_.Add("efgh");
  ScriptedStream link(script_, &progress_);
  const auto body = HttpFetch(link, kHost, "/fw/K0403.zip", kLimit, progress_);
  ASSERT_TRUE(body);
  EXPECT_EQ(std::string(body->begin(), body->end()), "abcdefgh");
  ASSERT_EQ(script_.sent.size(), 1u);
  EXPECT_EQ(std::string(script_.sent[0].begin(), script_.sent[0].end()), *HTTP_GET(kHost, "/fw/K0403.zip"));
  const std::vector<std::pair<uint64_t, uint64_t>> seen = {{0, 0}, {UINT64_MAX, 0}, {8, 4}};
  EXPECT_EQ(link.seen, seen);
  EXPECT_EQ(progress_.total, 0u);
  EXPECT_EQ(progress_.received, 0u);
}

TEST_F(HttpClient, EachFailureEnds) {
  struct Case {
    const char* what;
    std::vector<std::string> fragments;
    Status end;  // what the last receive gives
    Status status;
  };
  const Case cases[] = {
      {"silent server", {}, EFI_TIMEOUT, EFI_TIMEOUT},
      {"not found", {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"}, EFI_TIMEOUT, kHttpTransferFailedStatus},
      {"cut in mid-body", {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc"}, EFI_CONNECTION_FIN, EFI_CONNECTION_FIN},
      {"link lost in mid-body",
       {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc"},
       EFI_DEVICE_ERROR,
       kHttpTransferFailedStatus},
      {"closed before the head ends", {"HTTP/1.1 200 OK\r\n"}, EFI_CONNECTION_FIN, EFI_CONNECTION_FIN},
  };
  for (const Case& c : cases) {
    Script script;
    for (const auto& fragment : c.fragments) script.Add(fragment);
    script.replies.emplace_back(c.end);
    ScriptedStream link(script);
    EXPECT_EQ(HttpFetch(link, kHost, "/k.idx", kLimit, progress_).status(), c.status) << c.what;
    EXPECT_EQ(progress_.received, 0u) << c.what;
  }
  Script refused;
  refused.sendStatus = EFI_ACCESS_DENIED;
  ScriptedStream link(refused);
  EXPECT_EQ(HttpFetch(link, kHost, "/k.idx", kLimit, progress_).status(), kHttpTransferFailedStatus);
  EXPECT_EQ(HttpFetch(link, kHost, "/with space", kLimit, progress_).status(), kHttpTransferFailedStatus);
}

}  // namespace
