// Attribute lists for widget tests, written as {id, value} pairs: numbers and colours as four bytes, or the bytes
// given.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "gui/nodes/node_attr.h"

namespace attr_list {

struct Entry {
  int32_t id;
  std::vector<uint8_t> data;
};

inline std::vector<uint8_t> Word(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}
inline std::vector<uint8_t> Half(uint16_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

inline std::unique_ptr<NodeAttr> List(std::initializer_list<Entry> entries) {
  std::unique_ptr<NodeAttr> list;
  for (const Entry& entry : entries) NodeAttrAppend(list, entry.id, entry.data);
  return list;
}

}  // namespace attr_list
