#include "engine/post/post_text_link.h"

#include "engine/setup_engine.h"

void PostTextLink::ScreenReinitialize() { ::ScreenReinitialize(screen_, *this); }

void PostTextLink::ScreenPrintPostMessage(StringView message, bool atCursor) {
  screen_.ScreenPrintPostMessage(message, !atCursor);
}

void PostTextLink::PostMessageCursorSet(size_t column, size_t row) {
  TextScreen::PostMessageRegion& region = screen_.postMessages();
  region.cursorColumn = column;
  region.cursorRow = row;
}

void PostTextLink::PostMessageCursorGet(size_t& column, size_t& row) {
  const TextScreen::PostMessageRegion& region = screen_.postMessages();
  column = region.cursorColumn;
  row = region.cursorRow;
}

void PostTextLink::ScreenCursorToLastRow() { PostMessageCursorSet(0, screen_.rows() - 1); }

void PostTextLink::PostMessageRegionReset() {
  TextScreen::PostMessageRegion& region = screen_.postMessages();
  region.top = region.left = region.cursorRow = region.cursorColumn = 0;
  region.bottomLimit = kMessageRegionRows;
  region.rightLimit = kMessageRegionColumns;
}

::PostState& PostTextLink::PostState() { return session_.postState; }

// The board's firmware carries no image for the text screen: the POST messages start at the top.
size_t PostTextLink::TextScreenImageDraw(size_t, size_t) { return 0; }

void PostTextLink::BgrtMarkNotDisplayed() {
  if (PostScreen* screen = engine_.post().needs().screen) screen->BgrtMarkNotDisplayed();
}

void PostTextLink::HookScreenReinitialized() { HookCallVoid(engine_, engine_.hooks().screenReinitialized, EmptyHook); }
