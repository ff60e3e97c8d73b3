// Reading and writing whole files for the build-time packers. A file is written beside its place first and moved
// there only once it is complete, so that an interrupted build never leaves a cut image behind.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace fvpack {

inline std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

// The path that could not be written, or empty on success.
inline std::string WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes) {
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return temporary;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0 ? std::string() : path;
}

}  // namespace fvpack
