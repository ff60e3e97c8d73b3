// The bytes of a file that the build made for the tests; empty when it cannot be read.
#pragma once

#include <fstream>
#include <iterator>
#include <vector>

inline std::vector<uint8_t> FileBytes(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
