// The post-manager protocol, through which the platform's boot manager hands the end of POST to the setup engine and
// other drivers write POST messages and show boxes; the logo-state and POST hot-key protocols that go with it; and
// the records by which callers pass hot keys, input fields and popup items to the boxes.
#pragma once

#include "uefi/base.h"
#include "uefi/graphics_output.h"
#include "uefi/guid.h"
#include "uefi/simple_text_input.h"
#include "uefi/status.h"

// A hot key of a message box, and the key that a box reports back.
struct BoxKeyRecord {
  ScanCode scanCode;
  char16_t unicodeChar;
  uint32_t shiftState;
};
static_assert(sizeof(BoxKeyRecord) == 8);

// Which characters an input field takes.
enum class InputFilter : uint8_t { Any = 0, Digits = 1, Letters = 2, LettersAndDigits = 3, Caller = 4 };

// One field of an input box.
struct InputBoxItem {
  StringId label;
  uint8_t maximumLength;  // in characters, at least 1
  InputFilter filter;     // another value takes any character
  uint8_t masked;         // not 0: each character is shown as '*'
  uint8_t reserved[3];
  // The initial text on entry, the entered text on return; room for the maximum length and a terminating zero.
  char16_t* text;
};
static_assert(sizeof(InputBoxItem) == 16 && offsetof(InputBoxItem, text) == 8);

// The caller's filter for `InputFilter::Caller`: zero refuses the character.
using InputBoxFilterFunction = uint8_t(EFIAPI*)(uint16_t item, char16_t character, const char16_t* text);

enum class PopupItemKind : uint8_t {
  Normal = 0,    // a hot key selects the item as Enter on it would
  Disabled = 1,  // drawn greyed, skipped by the cursor
  Hidden = 2,    // its hot key calls its callback and leaves the selection where it is
  ExitKey = 3,   // hidden; its hot key closes the popup, and while one exists Escape does not
};

// Called with the item's context, the popup (opaque to the caller) and the index of the current entry.
using PopupItemCallback = void(EFIAPI*)(uint64_t context, void* popup, uint16_t* index);

// One item of a control popup. Token 0 is drawn as a separator line; token 1 hides the item.
inline constexpr StringId kPopupSeparatorToken = 0;
inline constexpr StringId kPopupHiddenToken = 1;

struct ControlPopupItem {
  StringId token;
  uint16_t reserved0;
  BoxKeyRecord hotKey;
  uint32_t reserved1;
  PopupItemCallback callback;  // may be null
  uint64_t callbackContext;
  PopupItemKind kind;
  uint8_t reserved2[7];
};
static_assert(sizeof(ControlPopupItem) == 40);
static_assert(offsetof(ControlPopupItem, hotKey) == 4 && offsetof(ControlPopupItem, callback) == 16);
static_assert(offsetof(ControlPopupItem, callbackContext) == 24 && offsetof(ControlPopupItem, kind) == 32);

// What a progress box is asked to do.
enum class ProgressBoxOperation : uint8_t { Open = 1, Update = 2, Close = 3 };

// The setup driver's own button texts, by their fixed ids in its string package, for the button list of
// `PostMsgBoxEx`.
inline constexpr StringId kPostButtonOk = 56;
inline constexpr StringId kPostButtonCancel = 57;
inline constexpr StringId kPostButtonYes = 58;
inline constexpr StringId kPostButtonNo = 59;

// The only mode of `PostDisplayMessageEx`: the message is printed at the cursor.
inline constexpr uint32_t kPostMessageCursorMode = 1;

struct PostManagerProtocol {
  static constexpr Guid kGuid = "8A91B1E1-56C7-4ADC-ABEB-1C2CA1729EFF"_guid;

  // Waits for the POST hot keys, then enters setup or boots; returns only when nothing was booted.
  Status(EFIAPI* PostHandshake)();
  Status(EFIAPI* PostDisplayMessage)(const char16_t* message);
  Status(EFIAPI* PostDisplayMessageEx)(const char16_t* message, uint32_t mode);
  Status(EFIAPI* PostDisplayTextImage)(const char16_t* text, size_t x, size_t y, uint32_t placement,
                                       BltPixel foreground, BltPixel background);
  Status(EFIAPI* PostMsgBox)(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen);
  Status(EFIAPI* PostSwitchToText)();
  Status(EFIAPI* PostSetCursorPosition)(size_t column, size_t row);
  Status(EFIAPI* PostGetCursorPosition)(size_t* column, size_t* row);
  Status(EFIAPI* PostProgressBarInit)(size_t x, size_t y, size_t width, size_t height, size_t step);
  Status(EFIAPI* PostProgressBarStep)();
  // The post state; the four values are not used.
  uint64_t(EFIAPI* PostGetStatus)(uint64_t, uint64_t, uint64_t, uint64_t);
  Status(EFIAPI* PostInfoBox)(const char16_t* title, const char16_t* message, uint32_t timeoutSeconds,
                              EventHandle* closeEvent);
  Status(EFIAPI* PostSetAttribute)(uint8_t attribute);
  Status(EFIAPI* PostControlPopup)(HiiHandle hii, StringId title, StringId message, ControlPopupItem* items,
                                   uint16_t count, uint16_t* selection);
  Status(EFIAPI* PostMsgBoxEx)(const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t style,
                               uint8_t type, const uint16_t* buttonIds, uint16_t buttonCount,
                               const BoxKeyRecord* hotKeys, uint16_t hotKeyCount, uint8_t* button, BoxKeyRecord* key);
  Status(EFIAPI* PostProgressBox)(uint8_t operation, const char16_t* title, const char16_t* message,
                                  const char16_t* legend, uint64_t percentage, void** box, BoxKeyRecord* key);
  Status(EFIAPI* PostGetAttribute)(uint8_t* attribute);
  Status(EFIAPI* PostInputBox)(HiiHandle hii, StringId title, InputBoxItem* items, uint16_t count,
                               InputBoxFilterFunction filter);
};
static_assert(offsetof(PostManagerProtocol, PostHandshake) == 0 * 8);
static_assert(offsetof(PostManagerProtocol, PostDisplayMessage) == 1 * 8);
static_assert(offsetof(PostManagerProtocol, PostDisplayMessageEx) == 2 * 8);
static_assert(offsetof(PostManagerProtocol, PostDisplayTextImage) == 3 * 8);
static_assert(offsetof(PostManagerProtocol, PostMsgBox) == 4 * 8);
static_assert(offsetof(PostManagerProtocol, PostSwitchToText) == 5 * 8);
static_assert(offsetof(PostManagerProtocol, PostSetCursorPosition) == 6 * 8);
static_assert(offsetof(PostManagerProtocol, PostGetCursorPosition) == 7 * 8);
static_assert(offsetof(PostManagerProtocol, PostProgressBarInit) == 8 * 8);
static_assert(offsetof(PostManagerProtocol, PostProgressBarStep) == 9 * 8);
static_assert(offsetof(PostManagerProtocol, PostGetStatus) == 10 * 8);
static_assert(offsetof(PostManagerProtocol, PostInfoBox) == 11 * 8);
static_assert(offsetof(PostManagerProtocol, PostSetAttribute) == 12 * 8);
static_assert(offsetof(PostManagerProtocol, PostControlPopup) == 13 * 8);
static_assert(offsetof(PostManagerProtocol, PostMsgBoxEx) == 14 * 8);
static_assert(offsetof(PostManagerProtocol, PostProgressBox) == 15 * 8);
static_assert(offsetof(PostManagerProtocol, PostGetAttribute) == 16 * 8);
static_assert(offsetof(PostManagerProtocol, PostInputBox) == 17 * 8);
static_assert(sizeof(PostManagerProtocol) == 18 * 8);

// Lets other drivers mark the boot logo as gone, and read the size of the text grid.
struct PostLogoStateProtocol {
  static constexpr Guid kGuid = "73905351-EB4D-4637-A83B-D1BF6C1C48EB"_guid;

  Status(EFIAPI* PostLogoInvalidate)();
  uint64_t rows;
  uint64_t columns;
};
static_assert(offsetof(PostLogoStateProtocol, rows) == 8 && offsetof(PostLogoStateProtocol, columns) == 16);
static_assert(sizeof(PostLogoStateProtocol) == 24);

// Lets other drivers poll the POST hot keys and stop the POST key timer.
struct PostHotKeyProtocol {
  static constexpr Guid kGuid = "42544F90-B0C2-42F2-884D-2769AE6599C5"_guid;

  // EFI_NOT_READY while neither setup nor a boot flow has been asked for.
  Status(EFIAPI* PostHotKeyPoll)(uint8_t* enterSetup, uint32_t* bootFlow);
  Status(EFIAPI* PostHotKeyStop)();
  // Ends every disk's security session.
  Status(EFIAPI* HddSecFinishAll)();
};
static_assert(offsetof(PostHotKeyProtocol, PostHotKeyStop) == 8 && offsetof(PostHotKeyProtocol, HddSecFinishAll) == 16);
static_assert(sizeof(PostHotKeyProtocol) == 24);
