// The list of settings that differ from the values that setup was entered with, one line a setting as
// "prompt [before]->[now]", over the board's own form sets. The "Save & reset" popup shows it and the next good save
// stores it as the change log.
#pragma once

#include <span>
#include <vector>

#include "pages/exit/event_log.h"

class SetupEngine;

// The two form sets whose pages are looked at: the board's main form set and its second one.
inline constexpr Guid kChangeLogFormSets[] = {"7B59104A-C00D-4158-87FF-F04D6396A915"_guid,
                                              "B04535E3-3004-4946-9EB7-149428983053"_guid};

// Removes the leading blanks of the first `length` units of `text`, in place; returns `length`.
size_t StrTrimLeadingBlanks(String& text, size_t length);

// The lines of every changed one-of, checkbox, numeric and string that is shown, in page order, each once.
// `previous` holds the first entry's copy of each variable-cache buffer, by variable index.
std::vector<String> ChangeListBuild(SetupEngine& engine, std::span<const std::vector<uint8_t>> previous);

// Builds the list and makes the change log's text of it, stamped with the firmware clock.
std::vector<String> ChangeLogBuild(ChangeLogText& log, SetupEngine& engine,
                                   std::span<const std::vector<uint8_t>> previous);

// "prompt [value]" for every listed one-of, checkbox, numeric and string of the board's main form set that is shown,
// in page order, with its current value; pages of values that the user does not set are left out.
std::vector<String> SettingsListBuild(SetupEngine& engine);
