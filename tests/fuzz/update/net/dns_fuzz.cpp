// DNS replies from outside: any reply either gives four bytes of an A record or is refused, and never reads past
// itself.
#include "update/net/dns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const DnsQuery query = *DnsBuildQuery("update.kestrelon.example", 0x1234);
  (void)DnsParseResponse(query, Bytes(data, size));
  // The same bytes after the query's own header and question, so that the answer walk is reached often.
  std::vector<uint8_t> reply = query.bytes;
  reply[2] = 0x81;
  reply[3] = 0x80;
  if (size > 0) reply[7] = data[0];
  reply.insert(reply.end(), data + (size > 0), data + size);
  (void)DnsParseResponse(query, reply);
  return 0;
}
