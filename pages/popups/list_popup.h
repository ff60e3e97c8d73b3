// The popup that lists rows under a title on the dialogs' band, with a Cancel button: the screenshot's drive list and
// the boot menu. It has the geometry of the "Save & reset" popup.
#pragma once

#include "gui/nodes/style_table.h"
#include "widgets/layout/page_layout.h"

namespace list_popup {

enum Object : uint32_t {
  Root = 40960,
  Backdrop = 40961,
  Band = 40962,
  Content = 40963,
  Title = 40964,
  Separator = 40966,
  List = 40967,
  Cancel = 40969,
};

struct ListPopupShape {
  StringId title = 0;
  // The root's own item, and whether it hears of the popup's keys.
  ItemSubKind rootKind = ItemSubKind::None;
  bool rootReports = false;
  ItemSubKind listKind = ItemSubKind::None;
  ItemCallback cancel = nullptr;
};

// Builds the popup with `rows` as its list's rows.
Result<BuiltPage> ListPopupBuild(const ListPopupShape& shape, OwnListData& rows, StyleScale scale);

}  // namespace list_popup
