// The layout tables of the program's own pages: one record a node, read by the one shared page builder, which makes a
// node with an own item for each record and takes the record's object id for the node's. A table ends with a record
// whose object id is 0.
#pragma once

#include <cstdint>
#include <span>

#include "gui/tree/setup_tree_node.h"
#include "uefi/status.h"

struct PageItemRecord {
  uint32_t id = 0;      // the object id; 0 ends the table
  uint32_t parent = 0;  // the parent's object id
  WidgetTypeId widget = WidgetTypeId::None;
  StringId text = 0;
  ValueFormatKind format = ValueFormatKind::None;
  NodeStyleId style = NodeStyleId::None;
  ItemCallback handler = nullptr;
};

// Takes the records of the listed object ids out of the first `count` records of `table`, moving the later ones
// forward and clearing what is left behind; for each id only the first of two adjacent records goes. `count` becomes
// the number of records up to and including the end record. EFI_UNSUPPORTED for an empty table or count.
Status PageItemsRemoveIds(std::span<PageItemRecord> table, uint32_t& count, std::span<const uint32_t> ids);
