// The text screen and its boxes as the hand-over sees them: the POST messages and their cursor, the re-initialisation
// after a mode change, and the post-manager protocol's boxes, answered by the text screen and `TextPostBoxes`.
#pragma once

#include "engine/post/post_needs.h"
#include "forms/text/screen_reinitialize.h"
#include "forms/text/text_post_boxes.h"

class SetupEngine;
struct PostSession;

class PostTextLink final : public PostTextScreen, private ScreenReinitNeeds {
 public:
  // The POST message region that `PostMessageRegionReset` leaves: the grid of an 80 x 25 console without its last row.
  static constexpr size_t kMessageRegionRows = 24;
  static constexpr size_t kMessageRegionColumns = 80;

  PostTextLink(SetupEngine& engine, PostSession& session, TextScreen& screen, TextPostBoxes& boxes)
      : engine_(engine), session_(session), screen_(screen), boxes_(boxes) {}
  PostTextLink(const PostTextLink&) = delete;

  void ScreenReinitialize() override;
  void ScreenFlush() override { screen_.ScreenFlush(); }
  void ScreenPrintPostMessage(StringView message, bool atCursor) override;
  void PostMessageCursorSet(size_t column, size_t row) override;
  void PostMessageCursorGet(size_t& column, size_t& row) override;
  void ScreenCursorToLastRow() override;
  void PostMessageRegionReset() override;

  Status TextPostMsgBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen) override {
    return boxes_.TextPostMsgBox(title, message, type, chosen);
  }
  Status TextInfoBox(const char16_t* title, const char16_t* message, uint32_t timeoutSeconds,
                     EventHandle* closeEvent) override {
    return boxes_.TextInfoBox(title, message, timeoutSeconds, closeEvent);
  }
  Status TextControlPopup(HiiHandle hii, StringId title, StringId message, ControlPopupItem* items, uint16_t count,
                          uint16_t* selection) override {
    return boxes_.TextControlPopup(hii, title, message, items, count, selection);
  }
  Status TextMsgBox(const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t style,
                    uint8_t type, const uint16_t* buttonIds, uint16_t buttonCount, const BoxKeyRecord* hotKeys,
                    uint16_t hotKeyCount, uint8_t* button, BoxKeyRecord* key) override {
    return boxes_.TextMsgBox(title, message, legend, style, type, buttonIds, buttonCount, hotKeys, hotKeyCount, button,
                             key);
  }
  // An operation other than open, update and close does nothing.
  Status TextProgressBox(uint8_t operation, const char16_t* title, const char16_t* message, const char16_t* legend,
                         uint64_t percentage, void** box, BoxKeyRecord* key) override {
    return boxes_.TextProgressBox(static_cast<ProgressBoxOperation>(operation), title, message, legend, percentage, box,
                                  key);
  }
  Status TextInputBox(HiiHandle hii, StringId title, InputBoxItem* items, uint16_t count,
                      InputBoxFilterFunction filter) override {
    return boxes_.TextInputBox(hii, title, items, count, filter);
  }

 private:
  ::PostState& PostState() override;
  size_t TextScreenImageDraw(size_t x, size_t y) override;
  void BgrtMarkNotDisplayed() override;
  void HookScreenReinitialized() override;

  SetupEngine& engine_;
  PostSession& session_;
  TextScreen& screen_;
  TextPostBoxes& boxes_;
};
