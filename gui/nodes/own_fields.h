// Which of the pages' own values an own item shows and edits: a text field, a date or time field, a small number's
// slot, or the token and boot-order lists. The values and the events both read this map, so that what is shown is
// what an edit stores into.
#pragma once

#include <cstdint>
#include <optional>

#include "gui/needs/pages.h"
#include "gui/nodes/widget_events.h"
#include "gui/tree/setup_tree_node.h"

inline constexpr ItemSubKind kOwnTokenList{0x10031};
inline constexpr ItemSubKind kOwnBootOrderCopy{0x10053};

// The index in `PageOwnValues::texts` of the text field that the item shows.
std::optional<size_t> OwnTextField(ItemSubKind subKind);
// The index in `PageOwnValues::slots`.
std::optional<size_t> OwnValueSlot(ItemSubKind subKind);
// The largest value that a slot holds.
uint16_t OwnSlotLimit(size_t slot);
std::optional<TimeField> OwnTimeField(ItemSubKind subKind);
uint16_t TimeFieldValue(const Time& time, TimeField field);

// Stores an edited text into a field: at most its limit of characters, up to the text's own terminator.
void StoreFieldText(PageOwnValues::TextField& field, Bytes utf16);
