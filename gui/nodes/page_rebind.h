// After a form set was parsed again the engine's page and control records are new: the Advanced page's page nodes,
// the page shown under each and its rows are bound to them again, so that no node keeps naming a record that went.
#pragma once

#include "forms/setup_data.h"
#include "gui/nodes/control_templates.h"
#include "gui/tree/setup_tree.h"
#include "gui/tree/tree_needs.h"

// The own item that shows the path of titles down to a page.
inline constexpr ItemSubKind kOwnPagePath{0x10018};

// For every page with a package list: its page node on the Advanced page, when that still shows the same page and
// form, takes the new record, and so do the visible page under it and that page's path item; then the page's rows
// take its controls in order, a template's rows its instances. A row left over names no control any more.
void TreeRebindPages(const SetupData& setup, TreePageNeeds& pages, SetupTree& tree, ControlTemplates& templates);
