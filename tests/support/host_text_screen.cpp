/*
 * Serves the Simple Text Output protocol from a grid of cells in memory. Calls through the
 * protocol enter static thunks, which recover the owning screen and forward to its methods. Those
 * share `cells_` and `mode_`; the protocol points at `mode_` itself, so a caller sees the cursor
 * and attribute change at once. SetMode sizes the grid, and the other methods index it by the
 * current mode's width. Construction and destruction both go through `gBoot`, so the boot services
 * must work at either end.
 */
#include "tests/support/host_text_screen.h"

#include <algorithm>

#include "tests/support/host_firmware.h"
#include "uefi/system_table.h"

namespace {

// Four bits of foreground under three of background. The limit also lets an accepted attribute fit
// the `uint8_t` of a TextCell without loss.
constexpr size_t kLargestAttribute = 0x7F;
constexpr size_t kModeCount = std::size(HostTextScreen::kModes);

}  // namespace

struct HostTextScreenThunks {
  // The downcast holds because the protocol pointer handed out is the base part of an Interface,
  // with `owner` behind it.
  static HostTextScreen& Of(SimpleTextOutputProtocol* self) {
    return *static_cast<HostTextScreen::Interface*>(self)->owner;
  }

  static Status EFIAPI Reset(SimpleTextOutputProtocol* self, Boolean) { return Of(self).Reset(); }
  static Status EFIAPI OutputString(SimpleTextOutputProtocol* self, const char16_t* text) {
    return Of(self).Output(text);
  }
  // The grid can hold any UTF-16 unit, so any text that is not null passes.
  static Status EFIAPI TestString(SimpleTextOutputProtocol*, const char16_t* text) {
    return text ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
  }
  static Status EFIAPI QueryMode(SimpleTextOutputProtocol* self, size_t mode, size_t* columns, size_t* rows) {
    return Of(self).QueryMode(mode, columns, rows);
  }
  static Status EFIAPI SetMode(SimpleTextOutputProtocol* self, size_t mode) { return Of(self).SetMode(mode); }
  static Status EFIAPI SetAttribute(SimpleTextOutputProtocol* self, size_t attribute) {
    return Of(self).SetAttribute(attribute);
  }
  static Status EFIAPI ClearScreen(SimpleTextOutputProtocol* self) { return Of(self).Clear(); }
  static Status EFIAPI SetCursorPosition(SimpleTextOutputProtocol* self, size_t column, size_t row) {
    return Of(self).SetCursor(column, row);
  }
  static Status EFIAPI EnableCursor(SimpleTextOutputProtocol* self, Boolean visible) {
    return Of(self).EnableCursor(visible != 0);
  }
};

HostTextScreen::HostTextScreen() {
  using T = HostTextScreenThunks;
  // The protocol keeps the address of `mode_`, and `owner` that of the screen, so the object must
  // stay where it was built.
  interface_ = {{T::Reset, T::OutputString, T::TestString, T::QueryMode, T::SetMode, T::SetAttribute, T::ClearScreen,
                 T::SetCursorPosition, T::EnableCursor, &mode_},
                this};
  mode_ = {.maxMode = static_cast<int32_t>(kModeCount), .cursorVisible = 1};
  // The grid must exist before the installation makes the protocol visible, as a notification may
  // use it straight away.
  Reset();
  if (Failed(gBoot->InstallProtocolInterface(&handle_, &SimpleTextOutputProtocol::kGuid, InterfaceType::Native,
                                             static_cast<SimpleTextOutputProtocol*>(&interface_)))) {
    Panic("could not set up a host text console");
  }
}

HostTextScreen::~HostTextScreen() {
  gBoot->UninstallProtocolInterface(handle_, &SimpleTextOutputProtocol::kGuid,
                                    static_cast<SimpleTextOutputProtocol*>(&interface_));
}

String HostTextScreen::Line(size_t row) const {
  String line;
  for (size_t column = 0; column < columns(); ++column) line += Cell(column, row).character;
  // On a blank row the search gives `npos`, and adding 1 wraps it to 0, so the whole row is
  // erased.
  line.erase(line.find_last_not_of(u' ') + 1);
  return line;
}

String HostTextScreen::Text() const {
  String text;
  for (size_t row = 0; row < rows(); ++row) text += Line(row) + u'\n';
  while (text.ends_with(u"\n\n")) text.pop_back();
  // A blank screen shrinks to a single line feed, which is reported as no text.
  return text == u"\n" ? String() : text;
}

// Moves down and leaves the column alone, so a lone line feed continues below the same column. On
// the last row the cursor stays and the grid scrolls instead.
void HostTextScreen::NewLine() {
  if (static_cast<size_t>(mode_.cursorRow) + 1 < rows()) {
    ++mode_.cursorRow;
    return;
  }
  // A forward copy is right for this overlap, because the destination starts before the source.
  std::copy(cells_.begin() + static_cast<ptrdiff_t>(columns()), cells_.end(), cells_.begin());
  std::fill(cells_.end() - static_cast<ptrdiff_t>(columns()), cells_.end(),
            TextCell{u' ', static_cast<uint8_t>(mode_.attribute)});
}

Status HostTextScreen::Output(const char16_t* text) {
  if (!text) return EFI_INVALID_PARAMETER;
  CheckTplAtMost(Tpl::Notify, "OutputString");
  // A fault returns before the transcript and the grid change, so a failed call leaves no trace in
  // either.
  if (auto fault = InjectedFault("OutputString", text)) return *fault;
  transcript_ += text;
  for (; *text; ++text) {
    switch (*text) {
      case u'\r': mode_.cursorColumn = 0; break;
      case u'\n': NewLine(); break;
      case u'\b':
        if (mode_.cursorColumn > 0) --mode_.cursorColumn;
        break;
      default:
        // In mode 0, row 2 and column 5 give cell 2 * 80 + 5 = 165.
        cells_[static_cast<size_t>(mode_.cursorRow) * columns() + static_cast<size_t>(mode_.cursorColumn)] = {
            *text, static_cast<uint8_t>(mode_.attribute)};
        // The wrap happens as soon as the last column is filled. Eighty characters followed by
        // "\r\n" therefore leave an empty row in mode 0, and filling the bottom right cell scrolls
        // the screen.
        if (static_cast<size_t>(++mode_.cursorColumn) == columns()) {
          mode_.cursorColumn = 0;
          NewLine();
        }
    }
  }
  return EFI_SUCCESS;
}

Status HostTextScreen::QueryMode(size_t mode, size_t* columns, size_t* rows) const {
  if (!columns || !rows) return EFI_INVALID_PARAMETER;
  if (mode >= kModeCount) return EFI_UNSUPPORTED;
  *columns = kModes[mode].columns;
  *rows = kModes[mode].rows;
  return EFI_SUCCESS;
}

Status HostTextScreen::SetMode(size_t mode) {
  if (mode >= kModeCount) return EFI_UNSUPPORTED;
  // Must come before the resize, since columns() and rows() read the size from `mode_.mode`.
  mode_.mode = static_cast<int32_t>(mode);
  cells_.assign(columns() * rows(), {});
  return Clear();
}

Status HostTextScreen::SetAttribute(size_t attribute) {
  if (attribute > kLargestAttribute) return EFI_UNSUPPORTED;
  mode_.attribute = static_cast<int32_t>(attribute);
  return EFI_SUCCESS;
}

Status HostTextScreen::Clear() {
  std::fill(cells_.begin(), cells_.end(), TextCell{u' ', static_cast<uint8_t>(mode_.attribute)});
  mode_.cursorColumn = 0;
  mode_.cursorRow = 0;
  return EFI_SUCCESS;
}

Status HostTextScreen::SetCursor(size_t column, size_t row) {
  // These bounds keep the cursor inside `cells_`, which Output indexes without a check.
  if (column >= columns() || row >= rows()) return EFI_UNSUPPORTED;
  mode_.cursorColumn = static_cast<int32_t>(column);
  mode_.cursorRow = static_cast<int32_t>(row);
  return EFI_SUCCESS;
}

Status HostTextScreen::EnableCursor(bool visible) {
  mode_.cursorVisible = visible;
  return EFI_SUCCESS;
}

Status HostTextScreen::Reset() {
  // Set first, because SetMode ends in Clear, which paints the blanks with the current attribute.
  // The transcript survives a reset.
  mode_.attribute = kDefaultAttribute;
  return SetMode(0);
}
