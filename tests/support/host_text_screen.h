// A Simple Text Output console that records its grid of characters and attributes and its cursor, so that a test
// can read the screen; on a handle of its own, which it leaves when it goes. The firmware's ConOut and StdErr are two
// of these. Faults (host_faults.h) hit "OutputString", whose subject is the text.
#pragma once

#include <vector>

#include "uefi/simple_text_output.h"

struct TextCell {
  char16_t character;
  uint8_t attribute;
};

class HostTextScreen {
 public:
  struct ModeSize {
    size_t columns;
    size_t rows;
  };
  static constexpr ModeSize kModes[] = {{80, 25}, {80, 50}, {100, 31}, {128, 40}};
  static constexpr uint8_t kDefaultAttribute = TextAttribute(0x07, 0x00);  // Light grey on black.

  HostTextScreen();
  HostTextScreen(const HostTextScreen&) = delete;
  ~HostTextScreen();

  Handle handle() const { return handle_; }
  SimpleTextOutputProtocol& protocol() { return interface_; }

  size_t columns() const { return kModes[mode_.mode].columns; }
  size_t rows() const { return kModes[mode_.mode].rows; }
  const TextCell& Cell(size_t column, size_t row) const { return cells_[row * columns() + column]; }
  // A row with its trailing blanks removed.
  String Line(size_t row) const;
  // Every row, each ending in a line feed, with trailing blanks and blank rows at the end removed.
  String Text() const;
  const SimpleTextOutputMode& mode() const { return mode_; }
  // Everything that was ever output, as it was passed.
  const String& transcript() const { return transcript_; }

  Status Output(const char16_t* text);
  Status QueryMode(size_t mode, size_t* columns, size_t* rows) const;
  Status SetMode(size_t mode);
  Status SetAttribute(size_t attribute);
  Status Clear();
  Status SetCursor(size_t column, size_t row);
  Status EnableCursor(bool visible);
  Status Reset();

 private:
  friend struct HostTextScreenThunks;
  struct Interface : SimpleTextOutputProtocol {
    HostTextScreen* owner;
  };
  void NewLine();

  Interface interface_{};
  SimpleTextOutputMode mode_{};
  std::vector<TextCell> cells_;
  String transcript_;
  Handle handle_ = nullptr;
};
