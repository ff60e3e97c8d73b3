// The looks of the Advanced page's form pages: the page rows inside the frame's page list, and the control rows on
// the Advanced page's own grid, with the headings, separators, submenu arrows and current-value boxes that only
// these pages have. Applied after the default table, so that its styles of the same ids give way to these.
#pragma once

#include <span>

#include "gui/nodes/style_table.h"

struct SetupTreeNode;

std::span<const StyleEntry> AdvFormPageStyles();
// Gives `node` and everything under it the default looks and then these, as a form page's rows are first made.
void AdvFormPageStylesApply(SetupTreeNode& node, StyleScale scale);
