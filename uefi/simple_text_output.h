// The Simple Text Output protocol: a text console of columns and rows.
#pragma once

#include "uefi/guid.h"
#include "uefi/status.h"

struct SimpleTextOutputMode {
  int32_t maxMode;
  int32_t mode;
  int32_t attribute;
  int32_t cursorColumn;
  int32_t cursorRow;
  Boolean cursorVisible;
};

// An attribute is a foreground colour in the low nibble and a background colour (0 to 7) in the next three bits.
constexpr size_t TextAttribute(uint8_t foreground, uint8_t background) { return foreground | (background << 4); }

struct SimpleTextOutputProtocol {
  static constexpr Guid kGuid = "387477C2-69C7-11D2-8E39-00A0C969723B"_guid;

  Status(EFIAPI* Reset)(SimpleTextOutputProtocol* self, Boolean extendedVerification);
  Status(EFIAPI* OutputString)(SimpleTextOutputProtocol* self, const char16_t* text);
  Status(EFIAPI* TestString)(SimpleTextOutputProtocol* self, const char16_t* text);
  Status(EFIAPI* QueryMode)(SimpleTextOutputProtocol* self, size_t mode, size_t* columns, size_t* rows);
  Status(EFIAPI* SetMode)(SimpleTextOutputProtocol* self, size_t mode);
  Status(EFIAPI* SetAttribute)(SimpleTextOutputProtocol* self, size_t attribute);
  Status(EFIAPI* ClearScreen)(SimpleTextOutputProtocol* self);
  Status(EFIAPI* SetCursorPosition)(SimpleTextOutputProtocol* self, size_t column, size_t row);
  Status(EFIAPI* EnableCursor)(SimpleTextOutputProtocol* self, Boolean visible);
  SimpleTextOutputMode* mode;
};
static_assert(sizeof(SimpleTextOutputProtocol) == 80);
