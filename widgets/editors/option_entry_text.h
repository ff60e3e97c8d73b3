// The two forms in which an option's text carries how it is shown. A coloured entry, "[:C" and a header of counts and
// colours, shows a part of its text in colours of its own. A marker entry, the third entry of a three-entry list
// beginning "[:" with ']' at its twelfth place, is no option: it tells a drop-down whether to show the value normally
// or as a short special text in a colour. Both forms are read within the text's length; a text too short for its
// header is an ordinary text.
#pragma once

#include <cstdint>
#include <optional>

#include "gui/nodes/node_values.h"
#include "uefi/base.h"

struct ColouredEntry {
  StringView visible;  // the characters to show: at most the count that the header gives
  uint32_t textColor = 0;
  uint32_t backColor = 0;
};

struct EntryMarker {
  bool special = false;  // false: the value shows normally
  StringView text;       // the special text: at most the length that the marker gives
  uint32_t color = 0;
};

// The coloured entry that `text` is; none for another text. A header that counts 0 characters gives an entry whose
// visible text is empty: such an entry changes nothing of how its row or the drop-down looks.
std::optional<ColouredEntry> ParseColouredEntry(StringView text);
// The marker that `text` is; none for another text.
std::optional<EntryMarker> ParseEntryMarker(StringView text);
// The marker of a list: its third entry, when the list has exactly three and that one is a marker.
std::optional<EntryMarker> ListMarker(const OptionListData& list);
// The entries that are options, a marker left out.
size_t OptionRowCount(const OptionListData& list);
