// The text popup list: a centred window with a vertical list of entries and one highlighted entry, which scrolls
// with a scroll bar when the list is taller than the screen allows, and reports Enter, Escape and the entries' hot
// keys to its owner. Entries are the caller's popup items: normal ones, separators (token 0), disabled ones and
// hidden ones that only carry hot keys.
#pragma once

#include <span>

#include "forms/text/post_box_records.h"
#include "forms/text/text_object.h"

// What a list is made from: visible items first, then the hidden ones.
struct PopupListSpec {
  StringId title = 0;
  std::span<const ControlPopupItem> items;
  StringId message = 0;
  const TextControlHead* head = nullptr;  // null keeps the list's current one
  uint16_t hidden = 0;
};

class TextPopupList : public TextPopupWindow {
 public:
  explicit TextPopupList(TextContext& context) : TextPopupWindow(context) {}
  ~TextPopupList() override;

  Status Draw() override;
  // Up and Down move between selectable entries and wrap around; Enter reports the highlighted entry, Escape none,
  // and an entry's hot key reports that entry.
  Status HandleAction(TextAction& action) override;
  Status SetFocus(bool focus) override {
    focus_ = focus;
    return EFI_SUCCESS;
  }
  // Also rebuilds a live list, once its owner has reset its width and height.
  Status InitFromList(const PopupListSpec& spec);

  uint16_t current() const { return current_; }
  void SetCurrent(uint16_t index) { current_ = index; }
  uint16_t firstVisible() const { return first_; }
  uint16_t lastVisible() const { return last_; }
  bool scrollBar() const { return scrollBar_; }
  const std::vector<ControlPopupItem>& entries() const { return entries_; }
  size_t shownCount() const { return entries_.size() - hidden_; }
  // The screen from under the list, for an owner that redraws it from scratch.
  const ScreenBuffer* savedScreen() const { return saved_.get(); }

 private:
  static bool Selectable(const ControlPopupItem& item);
  bool Skipped(size_t index) const;
  void MoveUp();
  void MoveDown();
  void FollowHighlight();
  void DrawScrollBar();
  void DrawEntry(size_t index);

  std::unique_ptr<ScreenBuffer> saved_;
  std::vector<ControlPopupItem> entries_;
  uint16_t hidden_ = 0;
  uint16_t current_ = 0;
  uint16_t first_ = 0;
  uint16_t last_ = 0;
  bool scrollBar_ = false;
};
