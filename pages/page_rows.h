// The rows that a page of our own adds to one of its lists at run time: taken out of the tree, and shown once they
// are made, after the page itself is on the screen.
#pragma once

#include "gui/tree/setup_tree.h"

// Every row of the list leaves the tree: its widgets, the current-page state that names it, and its node.
void PageRowsClear(SetupTree& tree, SetupTreeNode& list);
// The list's new rows get their widgets, attributes and content when the list has its widget already.
void PageRowsShow(SetupTree& tree, SetupTreeNode& list);
