#include "update/net/dns.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kId = 0xA1B2;

std::vector<uint8_t> Query() { return DnsBuildQuery("update.kestrelon.example", kId)->bytes; }

// A reply that repeats the query's question and carries `answers` records, each given whole.
std::vector<uint8_t> Reply(std::vector<std::vector<uint8_t>> answers, uint8_t flagsHigh = 0x81,
                           uint8_t flagsLow = 0x80) {
  std::vector<uint8_t> reply = Query();
  reply[2] = flagsHigh;
  reply[3] = flagsLow;
  reply[7] = static_cast<uint8_t>(answers.size());
  for (const auto& answer : answers) reply.insert(reply.end(), answer.begin(), answer.end());
  return reply;
}

std::vector<uint8_t> Record(uint16_t type, std::vector<uint8_t> data, std::vector<uint8_t> name = {0xC0, 0x0C}) {
  std::vector<uint8_t> record = name;
  const uint8_t fixed[] = {uint8_t(type >> 8),        uint8_t(type),       0, 1, 0, 0, 0x0E, 0x10,
                           uint8_t(data.size() >> 8), uint8_t(data.size())};
  record.insert(record.end(), std::begin(fixed), std::end(fixed));
  record.insert(record.end(), data.begin(), data.end());
  return record;
}

Result<Ipv4Address> Parse(const std::vector<uint8_t>& reply) {
  return DnsParseResponse(*DnsBuildQuery("update.kestrelon.example", kId), reply);
}

TEST(Dns, QueryHasTheExactBytes) {
  const auto query = DnsBuildQuery("ab.c", 0x1234);
  ASSERT_TRUE(query);
  const std::vector<uint8_t> expected = {0x12, 0x34, 0x01, 0x00, 0, 1,   0, 0, 0, 0, 0,
                                         0,    2,    'a',  'b',  1, 'c', 0, 0, 1, 0, 1};
  EXPECT_EQ(query->bytes, expected);
  EXPECT_EQ(query->qnameLength, 5u);
  EXPECT_EQ(DnsBuildQuery("host", 1)->bytes.size(), 17u + 5u);
}

TEST(Dns, QueryRefusesNamesThatDoNotFit) {
  EXPECT_FALSE(DnsBuildQuery(std::string(32, 'a'), 1));
  EXPECT_TRUE(DnsBuildQuery(std::string(31, 'a'), 1));
  EXPECT_FALSE(DnsBuildQuery("a..b", 1));
  EXPECT_FALSE(DnsBuildQuery("", 1));
  std::string longName;
  for (int label = 0; label < 4; ++label) longName += std::string(27, 'x') + ".";
  longName.pop_back();  // 4 labels of 27: a QNAME of 112 bytes, a query of 129.
  EXPECT_FALSE(DnsBuildQuery(longName, 1));
}

TEST(Dns, TakesTheFirstARecordAfterACname) {
  const auto address = Parse(Reply({Record(5, std::vector<uint8_t>(130, 7)), Record(1, {192, 0, 2, 10})}));
  ASSERT_TRUE(address);
  EXPECT_EQ(*address, (Ipv4Address{192, 0, 2, 10}));
}

TEST(Dns, FollowsAnEarlierPointerAndAnUncompressedName) {
  std::vector<uint8_t> name = {3, 'w', 'w', 'w', 0xC0, 0x0C};
  const auto address = Parse(Reply({Record(1, {192, 0, 2, 1}, name)}));
  ASSERT_TRUE(address);
  EXPECT_EQ(*address, (Ipv4Address{192, 0, 2, 1}));
}

TEST(Dns, RefusesBadReplies) {
  const auto good = Reply({Record(1, {192, 0, 2, 10})});
  struct Case {
    const char* what;
    std::vector<uint8_t> reply;
  };
  auto changed = [&](size_t at, uint8_t value) {
    auto reply = good;
    reply[at] = value;
    return reply;
  };
  const Case cases[] = {
      {"empty", {}},
      {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 6)},
      {"first id byte", changed(0, 0x00)},
      {"second id byte", changed(1, 0x00)},
      {"a query, not a response", changed(2, 0x01)},
      {"refused", changed(3, 0x85)},
      {"name error", changed(3, 0x83)},
      {"question count", changed(5, 2)},
      {"question name", changed(13, 'X')},
      {"question type", changed(good.size() - 16 - 3, 0x1C)},
      {"no answers", Reply({})},
      {"answer of another class",
       [&] {
         auto record = Record(1, {192, 0, 2, 10});
         record[5] = 3;
         return Reply({record});
       }()},
      {"A record of 5 bytes", Reply({Record(1, {192, 0, 2, 10, 0})})},
      {"record past the end",
       [&] {
         auto reply = good;
         reply.pop_back();
         return reply;
       }()},
      {"recursion not available", changed(3, 0x00)},
      {"pointer to itself", Reply({Record(1, {192, 0, 2, 1}, {0xC0, 0x00})})},
      {"pointer forwards", Reply({Record(1, {192, 0, 2, 1}, {0xC0, 0xFF})})},
      {"pointer loop",
       [&] {
         // The record's name points to its own start: a name that never ends.
         auto reply = Reply({});
         const uint8_t self = static_cast<uint8_t>(reply.size());
         reply[7] = 1;
         auto record = Record(1, {192, 0, 2, 1}, {0xC0, self});
         reply.insert(reply.end(), record.begin(), record.end());
         return reply;
       }()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.reply).status(), EFI_PROTOCOL_ERROR) << c.what;
  }
}

}  // namespace
