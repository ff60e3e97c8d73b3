// ZIP archives of one member for the unpacking tests and the download benchmark: a local header and its member,
// deflated as `zip` does, with each field open to a test that wants it wrong.
#pragma once

#include <zlib.h>

#include <string>
#include <string_view>
#include <vector>

#include "uefi/bytes.h"

namespace zip_archive {

inline std::vector<uint8_t> Deflate(std::string_view content) {
  z_stream stream{};
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&stream, content.size()));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

struct Member {
  std::string name = "K0403.CAP";
  std::string content = std::string(5000, 'k') + "firmware";
  uint16_t method = 8;
};

// A local header and its member.
struct Archive {
  explicit Archive(const Member& member = {}) : name(member.name), method(member.method) {
    data = member.method == 8 ? Deflate(member.content)
                              : std::vector<uint8_t>(member.content.begin(), member.content.end());
    crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(member.content.data()), member.content.size()));
    uncompressedSize = static_cast<uint32_t>(member.content.size());
    compressedSize = static_cast<uint32_t>(data.size());
  }
  std::vector<uint8_t> Bytes() const {
    ByteWriter out;
    out.U32(0x04034B50).U16(20).U16(0).U16(method).U16(0).U16(0).U32(crc).U32(compressedSize).U32(uncompressedSize);
    out.U16(static_cast<uint16_t>(name.size())).U16(static_cast<uint16_t>(extra.size()));
    out.Bytes(BytesOfElements(name)).Bytes(extra).Bytes(data);
    return out.Take();
  }
  std::string name;
  uint16_t method;
  std::vector<uint8_t> extra = {0x55, 0x54, 0, 0};
  std::vector<uint8_t> data;
  uint32_t crc, compressedSize, uncompressedSize;
};

// A 200 response that carries `body`, cut into the pieces that a TCP receive hands over.
inline std::vector<std::string> ResponseFragments(const std::vector<uint8_t>& body, size_t fragmentSize) {
  std::string whole = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  whole.append(body.begin(), body.end());
  std::vector<std::string> fragments;
  for (size_t at = 0; at < whole.size(); at += fragmentSize) fragments.push_back(whole.substr(at, fragmentSize));
  return fragments;
}

}  // namespace zip_archive
