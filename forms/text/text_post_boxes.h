// The post-manager protocol's boxes on the text screen: a message box with buttons, legend and hot keys, a plain
// message box, a progress box, an information box that may close itself, and an input box of labelled fields. Each
// box builds its text kind, draws it and, except for the progress and information boxes, runs its modal loop over a
// `TextAction` of its own until the user decides.
#pragma once

#include <memory>
#include <vector>

#include "engine/hii_services.h"
#include "forms/text/post_box_records.h"
#include "forms/text/text_edit_box.h"
#include "forms/text/text_msg_box.h"
#include "forms/text/text_popup_list.h"
#include "forms/text/text_string_ids.h"

// The style bit of `TextMsgBox` that clears the whole screen before the box is shown; the rest picks the colours.
inline constexpr uint32_t kMsgBoxStyleClearScreen = 0x1000;

class TextPostBoxes {
 public:
  TextPostBoxes(TextContext& context, const HiiServices& hii, const HiiHandle& engineHandle)
      : context_(context), hii_(hii), engineHandle_(engineHandle) {}
  TextPostBoxes(const TextPostBoxes&) = delete;
  ~TextPostBoxes();

  // The chosen button goes to `chosen`; a hot key ends the box without a button and goes to `pressed`.
  Status TextMsgBox(const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t style,
                    uint8_t type, const StringId* buttons, uint16_t buttonCount, const BoxKeyRecord* hotKeys,
                    uint16_t hotKeyCount, uint8_t* chosen, BoxKeyRecord* pressed);
  Status TextPostMsgBox(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen);
  // Open puts the box's handle into `handle`; Update and Close take it back. After an update, a key that was typed
  // goes to `key`, which the caller clears beforehand.
  Status TextProgressBox(ProgressBoxOperation operation, const char16_t* title, const char16_t* message,
                         const char16_t* legend, uint64_t percent, void** handle, BoxKeyRecord* key);
  // Shows the box and returns at once; with a timeout (in seconds) its timer, put into `event`, takes it away.
  Status TextInfoBox(const char16_t* title, const char16_t* message, uint32_t timeout, EventHandle* event);
  // EFI_ABORTED when the user left with Escape; the items' texts are written only when the user confirmed.
  Status TextInputBox(HiiHandle hii, StringId title, InputBoxItem* items, uint16_t count,
                      InputBoxFilterFunction filter);

  // A list of the caller's items; `selection` is the caller's index of the item to start on, and on return of the
  // item the popup ended on. EFI_ABORTED when left by Escape or an exit key.
  Status TextControlPopup(HiiHandle hii, StringId title, StringId message, ControlPopupItem* items, uint16_t count,
                          uint16_t* selection);

  // For the information box's timer and for tests: whether it is on the screen.
  bool InfoBoxShown() const { return static_cast<bool>(infoBox_); }

 private:
  // A title and message kept as two strings of the engine's package, updated in place on every call.
  struct KeptText {
    BoxText text;
  };
  class InputBoxRun;
  // A running control popup: the caller's items and, for each list entry, the caller's index of its item. Entries
  // are matched to items by that index, never by token, which two items may share.
  struct ControlPopup {
    ControlPopupItem* items;
    uint16_t count;
    std::vector<uint16_t> callerIndex;
    bool close = false;
  };
  struct PopupEntries {
    std::vector<ControlPopupItem> entries;
    std::vector<uint16_t> callerIndex;
    uint16_t hidden = 0;
  };
  static PopupEntries ControlPopupEntries(ControlPopupItem* items, uint16_t count, bool hideTokens);
  void ControlPopupItemChosen(TextPopupList& list, uint16_t* index);
  void ControlPopupSync(TextPopupList& list);
  Status ControlPopupRebuild(TextPopupList& list);

  StringId StoreString(StringId id, const char16_t* text);
  void Keep(KeptText& kept, const char16_t* title, const char16_t* message);
  TextControlHead BoxHead(const BoxText& text) const { return {.hii = kEngineStrings, .shown = true, .text = &text}; }
  TextMsgBoxObject* FindProgressBox(void* handle);
  void InfoBoxTimerNotify();

  TextContext& context_;
  const HiiServices& hii_;
  const HiiHandle& engineHandle_;
  KeptText msgBoxText_;
  KeptText postMsgBoxText_;
  KeptText infoBoxText_;
  const BoxText progressText_{text_string::kProgressBoxTitle, kEngineStrings, text_string::kProgressBoxMessage};
  std::vector<std::unique_ptr<TextMsgBoxObject>> progressBoxes_;
  std::unique_ptr<TextMsgBoxObject> infoBox_;
  Event infoTimer_;
  // The innermost running control popup; an item's callback may open another.
  ControlPopup* popup_ = nullptr;
};
