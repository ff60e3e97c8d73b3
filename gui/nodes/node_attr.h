// A node's attributes: what a style says of a node (position, size, colours, font, images), as the list of
// {id, bytes} that its widget reads (style_table.h makes them).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// One attribute; the list is owned from its first entry.
struct NodeAttr {
  int32_t id = 0;
  std::vector<uint8_t> data;
  std::unique_ptr<NodeAttr> next;

  NodeAttr() = default;
  NodeAttr(const NodeAttr&) = delete;
  NodeAttr& operator=(const NodeAttr&) = delete;
  // Entries are released one after another, not each inside the one before it.
  ~NodeAttr();

  // The first four bytes as a number; 0 when shorter.
  uint32_t U32() const;
};

// Attribute ids that the widgets read, named where the framework itself uses them.
namespace widget_attr {
inline constexpr int32_t kLeft = 301;
inline constexpr int32_t kTop = 302;
inline constexpr int32_t kWidth = 303;
inline constexpr int32_t kHeight = 304;
inline constexpr int32_t kTextColor = 305;
inline constexpr int32_t kBackColor = 306;
inline constexpr int32_t kFont = 309;
inline constexpr int32_t kFontSize = 310;
inline constexpr int32_t kImageFile = 313;
inline constexpr int32_t kInsetLeft = 322;
inline constexpr int32_t kInsetTop = 323;
inline constexpr int32_t kAlpha = 329;
inline constexpr int32_t kStateColorsFirst = 1000;
}  // namespace widget_attr

// Appends a copy of `data` under `id` at the end of the list.
void NodeAttrAppend(std::unique_ptr<NodeAttr>& list, int32_t id, std::span<const uint8_t> data);
// The first attribute of `id`; null when the list has none.
const NodeAttr* NodeAttrFind(const NodeAttr* list, int32_t id);
