// The text of the changes that a save stores for "Last modified" to show: a time-stamp line followed by one line a
// changed setting, each ending in its NUL, kept in the variable `BiosEventLog`. This unit formats those lines, keeps
// the text between the change list's build and the save, and reads a stored text back line by line.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "uefi/base.h"
#include "uefi/bytes.h"
#include "uefi/runtime_services.h"
#include "uefi/variable.h"

inline constexpr Guid kBoardFeatureVendor = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid;
inline constexpr Variable kBiosEventLog{u"BiosEventLog", kBoardFeatureVendor};

// A line of the change list holds at most this many characters; a longer one is cut.
inline constexpr size_t kChangeLineCharacters = 99;

inline constexpr StringView kNoChangesText = u"You have not made any changes to the BIOS settings.";

// "prompt [previous]->[current]", cut to `kChangeLineCharacters`.
String ChangeLineFormat(StringView prompt, StringView previous, StringView current);
// "[yyyy/mm/dd hh:mm:ss]" of the firmware clock; all zeroes when the clock could not be read.
String TimeStampLine(const std::optional<Time>& clock);

// The text that the next good save stores.
class ChangeLogText {
 public:
  // The time stamp and the lines when there are any; the no-changes text, not to be stored, when there are none.
  void Rebuild(std::span<const String> lines, const std::optional<Time>& clock);
  // The bytes that `BiosEventLog` takes: every line with its NUL, and nothing after the last one.
  Bytes bytes() const;
  // There is a text of changes that a save has not stored yet.
  bool pending() const { return pending_ && !units_.empty(); }
  // Stores the text when it is pending, and forgets it. A refused write is logged; the save has already happened.
  void Store();

 private:
  std::vector<char16_t> units_;
  bool pending_ = true;
};

// The NUL-terminated lines of a stored text, in stored order. A last line without its NUL ends at the data's end, and
// an odd last byte is no character.
std::vector<String> EventLogLines(Bytes stored);
// The rows of "Last modified": the stored lines, or the no-changes text when nothing could be read.
std::vector<String> LastModifiedRows();
