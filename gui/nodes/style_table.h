// Style tables: the looks of the nodes by style id. A style's run of entries becomes a node's attribute list, its
// positions and sizes scaled from the 1024 x 768 design to the screen.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "gui/nodes/node_attr.h"
#include "gui/tree/setup_tree_node.h"
#include "uefi/guid.h"

inline constexpr size_t kStyleValueSize = 16;

// One entry of a style table. A style's run is its entries up to one of its id with attribute 0; the table ends
// with an entry whose style and attribute are both 0.
struct StyleEntry {
  uint32_t style = 0;
  int32_t attribute = 0;
  std::array<uint8_t, kStyleValueSize> value{};
};

// Entry makers, so that a table reads as ids and values.
constexpr StyleEntry StyleInt(uint32_t style, int32_t attribute, uint32_t value) {
  StyleEntry entry{style, attribute, {}};
  for (size_t i = 0; i < sizeof(uint32_t); ++i) entry.value[i] = static_cast<uint8_t>(value >> (8 * i));
  return entry;
}
constexpr StyleEntry StyleGuid(uint32_t style, int32_t attribute, const Guid& guid) {
  StyleEntry entry{style, attribute, {}};
  for (size_t i = 0; i < sizeof(uint32_t); ++i) entry.value[i] = static_cast<uint8_t>(guid.data1 >> (8 * i));
  for (size_t i = 0; i < sizeof(uint16_t); ++i) {
    entry.value[4 + i] = static_cast<uint8_t>(guid.data2 >> (8 * i));
    entry.value[6 + i] = static_cast<uint8_t>(guid.data3 >> (8 * i));
  }
  for (size_t i = 0; i < guid.data4.size(); ++i) entry.value[8 + i] = guid.data4[i];
  return entry;
}
constexpr StyleEntry StyleEnd(uint32_t style) { return StyleEntry{style, 0, {}}; }

// The factors against the 1024 x 768 design that scale a style's positions and sizes.
struct StyleScale {
  double x = 1.0;
  double y = 1.0;
};

// The first run of `style` in `table`; empty when the table has none.
std::span<const StyleEntry> StyleFindRun(std::span<const StyleEntry> table, NodeStyleId style);
// The list that a run gives, scaled; attributes of no known kind are left out.
std::unique_ptr<NodeAttr> NodeAttrsFromStyle(std::span<const StyleEntry> run, StyleScale scale);
// Over the subtree: every node goes to at least the content level, and a node whose style the table holds takes
// that style's attributes in place of its own.
void TreeApplyStyles(SetupTreeNode& node, std::span<const StyleEntry> table, StyleScale scale);
