// The DNS, HTTP and download records as the update flow calls them: the address they take into the shared slot, the
// refused reply that is no error, the members that refuse before touching anything, and the dotted-quad reader.
#include "update/net/net_records.h"

#include <gtest/gtest.h>

#include "tests/host/update/net/fake_network_service.h"
#include "tests/host/update/net/fake_tcp4.h"
#include "tests/host/update/net/fake_udp4.h"
#include "tests/host/update/net/zip_archive.h"
#include "tests/support/host_firmware.h"
#include "update/net/http.h"
#include "update/net/tcp4_link.h"

namespace {

constexpr size_t kQuestionEnd = 12;
constexpr uint8_t kAnswerCountLow = 7;

// A reply to `query` with one A record for `address`, or with no answer at all.
std::vector<uint8_t> Answer(const std::vector<uint8_t>& query, std::optional<Ipv4Address> address) {
  std::vector<uint8_t> reply = query;
  reply[2] = 0x81;
  reply[3] = 0x80;
  if (!address) return reply;
  reply[kAnswerCountLow] = 1;
  const uint8_t record[] = {0xC0, kQuestionEnd, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4};
  reply.insert(reply.end(), std::begin(record), std::end(record));
  reply.insert(reply.end(), address->begin(), address->end());
  return reply;
}

class NetRecordsTest : public testing::Test {
 protected:
  void SetUp() override {
    fake_.events = &firmware_.events();
    dns_.imageHandle = service_.agent();
    NetSharedAddresses() = {.station = {198, 51, 100, 7}, .dnsServer = {198, 51, 100, 1}, .server = {0, 0, 0, 0}};
  }

  // The sessions are the process's; a new init drops the one this firmware's children belong to.
  void TearDown() override {
    NetDnsInstance* dns = nullptr;
    NetHttpInstance* http = nullptr;
    const NetIpv4 any = {};
    EXPECT_EQ(dns_.DNSInit(&dns_, &dns, &any), EFI_SUCCESS);
    EXPECT_EQ(NetHttpRecord().HTTPInit(&NetHttpRecord(), &http, &any, &any), EFI_SUCCESS);
  }

  NetDnsInstance* Connected() {
    NetDnsInstance* instance = nullptr;
    const NetIpv4 mask = {255, 255, 255, 0};
    EXPECT_EQ(dns_.DNSInit(&dns_, &instance, &mask), EFI_SUCCESS);
    EXPECT_EQ(dns_.DNSConnect(&dns_, service_.nic(), nullptr, instance), EFI_SUCCESS);
    return instance;
  }

  HostFirmware firmware_;
  FakeUdp4 fake_;
  FakeNetworkService service_{Udp4Protocol::kServiceBindingGuid, Udp4Protocol::kGuid, &fake_.protocol};
  NetDnsProtocol& dns_ = NetDnsRecord();
};

TEST_F(NetRecordsTest, AnAddressGoesToTheSharedSlotAndARefusedReplyLeavesIt) {
  NetDnsInstance* instance = Connected();
  EXPECT_EQ(fake_.config.remotePort, 53);
  EXPECT_EQ(fake_.config.remoteAddress[3], 1);
  EXPECT_EQ(fake_.config.stationAddress[3], 7);

  fake_.answer = [](const std::vector<uint8_t>& query) { return Answer(query, Ipv4Address{198, 51, 100, 80}); };
  EXPECT_EQ(dns_.GetIPbyName(&dns_, instance, "update.kestrelon.example"), EFI_SUCCESS);
  EXPECT_EQ(NetSharedAddresses().server, (Ipv4Address{198, 51, 100, 80}));
  // The query carries the transaction identifier kept in the instance.
  EXPECT_EQ(fake_.sent.back()[0], instance->transactionId >> 8);
  EXPECT_EQ(fake_.sent.back()[1], instance->transactionId & 0xFF);

  fake_.answer = [](const std::vector<uint8_t>& query) { return Answer(query, std::nullopt); };
  EXPECT_EQ(dns_.DNS_GetIdxIPbyName(&dns_, instance), kNetDnsReplyRefused);
  EXPECT_EQ(NetSharedAddresses().server, (Ipv4Address{198, 51, 100, 80}));

  fake_.answer = nullptr;
  EXPECT_EQ(dns_.GetIPbyName(&dns_, instance, "update.kestrelon.example"), EFI_TIMEOUT);
  EXPECT_EQ(NetSharedAddresses().server, (Ipv4Address{198, 51, 100, 80}));
}

TEST_F(NetRecordsTest, MembersRefuseBeforeTouchingAnything) {
  NetDnsInstance* instance = nullptr;
  const NetIpv4 mask = {255, 255, 255, 0};
  ASSERT_EQ(dns_.DNSInit(&dns_, &instance, &mask), EFI_SUCCESS);
  EXPECT_EQ(dns_.DNSConnect(&dns_, nullptr, nullptr, instance), EFI_ABORTED);
  EXPECT_EQ(dns_.GetIPbyName(&dns_, instance, "update.kestrelon.example"), EFI_NOT_READY);
  EXPECT_FALSE(fake_.configured);

  NetHttpProtocol& http = NetHttpRecord();
  NetHttpInstance* httpInstance = nullptr;
  const NetIpv4 station = {198, 51, 100, 7};
  ASSERT_EQ(http.HTTPInit(&http, &httpInstance, &station, &mask), EFI_SUCCESS);
  EXPECT_EQ(http.HTTPConnect(&http, nullptr, nullptr, httpInstance), EFI_ABORTED);
  EXPECT_EQ(http.reserved, nullptr);
  // Nothing is connected: the index is not asked for.
  EXPECT_EQ(http.GET_Idx(&http, httpInstance, "update.kestrelon.example", "/index.txt"), EFI_NOT_READY);
  EXPECT_EQ(http.HTTP_Disconnect(&http, httpInstance), EFI_NOT_STARTED);

  NetDownloadProtocol& download = NetDownloadRecord();
  download.httpInstance = httpInstance;
  EXPECT_EQ(download.Download_File(&download, "update.kestrelon.example", nullptr, true, false, nullptr, nullptr),
            EFI_INVALID_PARAMETER);
  uint64_t total = 1, received = 1;
  EXPECT_EQ(download.Download_GetProgress(&download, &total, &received), EFI_SUCCESS);
  EXPECT_EQ(total, 0u);
  EXPECT_EQ(received, 0u);
  EXPECT_EQ(StringView(download.fileName), u"\\Download.zip");
}

// The download record over a connected stream: an archive unpacked, a refused one that hands out no image (not even
// the one before it), a missing file, and the close that the disconnect reports.
class DownloadRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    fake_.events = &firmware_.events();
    http_.imageHandle = service_.agent();
  }
  void TearDown() override {
    NetHttpInstance* http = nullptr;
    EXPECT_EQ(http_.HTTPInit(&http_, &http, &kAddress, &kAddress), EFI_SUCCESS);
  }

  // A new connection whose server sends `fragments`, then closes.
  void Serve(const std::vector<std::string>& fragments) {
    if (instance_ != nullptr) EXPECT_EQ(http_.HTTP_Disconnect(&http_, instance_), EFI_SUCCESS);
    ASSERT_EQ(http_.HTTPInit(&http_, &instance_, &kAddress, &kAddress), EFI_SUCCESS);
    ASSERT_EQ(http_.HTTPConnect(&http_, service_.nic(), nullptr, instance_), EFI_SUCCESS);
    NetDownloadRecord().httpInstance = instance_;
    fake_.script.clear();
    for (const auto& fragment : fragments) fake_.script.emplace_back(fragment);
    fake_.script.emplace_back(EFI_CONNECTION_FIN);
  }

  Status Download(void** rom, uint64_t* romSize) {
    NetDownloadProtocol& download = NetDownloadRecord();
    return download.Download_File(&download, "update.kestrelon.example", "/fw/K0403.zip", true, false, rom, romSize);
  }

  static constexpr NetIpv4 kAddress = {198, 51, 100, 7};
  HostFirmware firmware_;
  FakeTcp4 fake_;
  FakeNetworkService service_{Tcp4Protocol::kServiceBindingGuid, Tcp4Protocol::kGuid, &fake_.protocol};
  NetHttpProtocol& http_ = NetHttpRecord();
  NetHttpInstance* instance_ = nullptr;
};

TEST_F(DownloadRecordTest, UnpacksTheArchiveAndHandsOutNothingOfAFailedOne) {
  const zip_archive::Member member;
  Serve(zip_archive::ResponseFragments(zip_archive::Archive(member).Bytes(), Tcp4Link::kReceiveBufferSize));
  void* rom = nullptr;
  uint64_t romSize = 0;
  ASSERT_EQ(Download(&rom, &romSize), EFI_SUCCESS);
  ASSERT_EQ(romSize, member.content.size());
  EXPECT_EQ(std::string(static_cast<const char*>(rom), romSize), member.content);
  EXPECT_EQ(StringView(NetDownloadRecord().fileName), u"\\K0403.CAP");

  zip_archive::Archive broken(member);
  broken.crc ^= 1;
  Serve(zip_archive::ResponseFragments(broken.Bytes(), Tcp4Link::kReceiveBufferSize));
  EXPECT_EQ(Download(&rom, &romSize), EFI_CRC_ERROR);
  EXPECT_EQ(rom, nullptr);
  EXPECT_EQ(romSize, 0u);

  Serve({"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"});
  EXPECT_EQ(Download(&rom, &romSize), kHttpTransferFailedStatus);
  EXPECT_EQ(http_.HTTP_Disconnect(&http_, instance_), EFI_SUCCESS);
  EXPECT_TRUE(fake_.closed);
  EXPECT_TRUE(service_.destroyed());
  instance_ = nullptr;
}

TEST(HttpStrToIpv4, WritesOnlyAValidDottedQuad) {
  struct Case {
    const char16_t* text;
    std::optional<Ipv4Address> address;
  };
  const Case cases[] = {
      {u"198.51.100.7", Ipv4Address{198, 51, 100, 7}},
      {u" \t198.51.100.7 and more", Ipv4Address{198, 51, 100, 7}},
      {u"010.000.002.001\r\n", Ipv4Address{10, 0, 2, 1}},
      {u"255.255.255.255", Ipv4Address{255, 255, 255, 255}},
      {u"1.2.3.256", std::nullopt},
      {u"1.2.3", std::nullopt},
      {u"1.2.3.4x", std::nullopt},
      {u"1..2.3", std::nullopt},
      {u"1.2.3.", std::nullopt},
      {u"", std::nullopt},
      {u"   ", std::nullopt},
      {u"99999999999999999999.1.1.1", std::nullopt},
  };
  NetHttpProtocol& http = NetHttpRecord();
  for (const Case& test : cases) {
    NetIpv4 address = {9, 9, 9, 9};
    EXPECT_EQ(http.HTTP_StrToIpv4(test.text, &address), EFI_SUCCESS);
    const Ipv4Address got = {address[0], address[1], address[2], address[3]};
    EXPECT_EQ(got, test.address.value_or(Ipv4Address{9, 9, 9, 9})) << std::u16string_view(test.text).size();
  }
  EXPECT_EQ(http.HTTP_StrToIpv4(nullptr, nullptr), EFI_SUCCESS);
}

}  // namespace
