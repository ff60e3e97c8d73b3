// The post-display override: an optional interface of another driver that takes over the post manager's boxes, its
// progress bar and the password prompt's drawing. The engine hands it its state through the set-value member before
// every call, so that the override draws on the same screen with the same strings.
#pragma once

#include "protocols/post_manager.h"
#include "uefi/system_table.h"

// What the engine hands over through `SetValue`; the override decides what each means to it.
enum class OverrideValueId : uint32_t {
  EngineHiiHandle = 0,
  LanguageTable = 3,  // first: the table, second: its count
  GraphicsOutput = 4,
  PostState = 5,
  LogoShown = 6,
  PostScreenFlags = 7,
  BootOrderDisabledMarker = 8,
  DriverOrderDisabledMarker = 9,
  BgrtTable = 12,
  BgrtTableKey = 13,
};

// The flag that `SetValue` always passes: the value is being set.
inline constexpr uint8_t kOverrideValueSet = 1;

struct PostDisplayOverrideProtocol {
  static constexpr Guid kGuid = "113FD31A-BE8B-418B-B034-7EAFE5C60C99"_guid;

  // 0 to 8 take the arguments of the post-manager member of the same box.
  Status(EFIAPI* msgBox)(const char16_t* title, const char16_t* message, uint8_t type, uint8_t* chosen);
  Status(EFIAPI* progressBarInit)(size_t x, size_t y, size_t width, size_t height, size_t step);
  Status(EFIAPI* progressBarStep)();
  uint64_t(EFIAPI* status)(uint64_t, uint64_t, uint64_t, uint64_t);  // the engine never calls it
  Status(EFIAPI* infoBox)(const char16_t* title, const char16_t* message, uint32_t timeoutSeconds,
                          EventHandle* closeEvent);
  Status(EFIAPI* controlPopup)(HiiHandle hii, StringId title, StringId message, ControlPopupItem* items, uint16_t count,
                               uint16_t* selection);
  Status(EFIAPI* msgBoxEx)(const char16_t* title, const char16_t* message, const char16_t* legend, uint32_t style,
                           uint8_t type, const uint16_t* buttonIds, uint16_t buttonCount, const BoxKeyRecord* hotKeys,
                           uint16_t hotKeyCount, uint8_t* button, BoxKeyRecord* key);
  Status(EFIAPI* progressBox)(uint8_t operation, const char16_t* title, const char16_t* message, const char16_t* legend,
                              uint64_t percentage, void** box, BoxKeyRecord* key);
  Status(EFIAPI* inputBox)(HiiHandle hii, StringId title, InputBoxItem* items, uint16_t count,
                           InputBoxFilterFunction filter);
  // The password prompt's steps: reading the entry, drawing the box (the entry's place comes back), and a message
  // in the entry line, waiting for Enter when asked.
  Status(EFIAPI* passwordRead)(char16_t* buffer, size_t maximumCharacters, size_t column, size_t row);
  Status(EFIAPI* passwordBoxDraw)(StringId title, size_t width, size_t* column, size_t* row);
  Status(EFIAPI* passwordMessageShow)(size_t width, StringId message, size_t column, size_t row, uint8_t wait);
  Status(EFIAPI* bind)(Handle image, SystemTable* system);
  void* reserved;
  Status(EFIAPI* setValue)(OverrideValueId id, uint8_t set, void* first, void* second);
  // The whole prompt, with its mode and attempts; the result is the granted access level (0, 1 or 2).
  uint32_t(EFIAPI* passwordPrompt)(uint32_t mode, size_t* attemptsLeft);
};
