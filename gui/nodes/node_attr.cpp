#include "gui/nodes/node_attr.h"

#include <utility>

NodeAttr::~NodeAttr() {
  std::unique_ptr<NodeAttr> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

uint32_t NodeAttr::U32() const {
  if (data.size() < sizeof(uint32_t)) return 0;
  uint32_t value = 0;
  for (size_t i = 0; i < sizeof(uint32_t); ++i) value |= uint32_t{data[i]} << (8 * i);
  return value;
}

void NodeAttrAppend(std::unique_ptr<NodeAttr>& list, int32_t id, std::span<const uint8_t> data) {
  auto attr = std::make_unique<NodeAttr>();
  attr->id = id;
  attr->data.assign(data.begin(), data.end());
  std::unique_ptr<NodeAttr>* end = &list;
  while (*end) end = &(*end)->next;
  *end = std::move(attr);
}

const NodeAttr* NodeAttrFind(const NodeAttr* list, int32_t id) {
  for (; list; list = list->next.get())
    if (list->id == id) return list;
  return nullptr;
}
