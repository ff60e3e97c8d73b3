// The Pinboard's table of favourite settings: the records that `PinList` stores, read once a boot, and the rules
// that keep them (one record a control, room for a hundred more than were loaded, records whose control is gone
// kept as they are). The walk that lists a page's settings as a tree, submenus below their rows, lives here too.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "forms/setup_data.h"
#include "pages/advanced/form_pages.h"
#include "uefi/bytes.h"

// The room that the table has for records added beyond those loaded.
inline constexpr size_t kPinAddRoom = 100;
// A stored list longer than this is no list of ours: the defaults take its place.
inline constexpr size_t kPinMostStored = 1000;

// The records as `PinList` holds them: six bytes each, no header. None when the bytes are no whole number of records
// or more than a list can hold.
std::optional<std::vector<PinRecord>> PinListParse(Bytes stored);
std::vector<uint8_t> PinListBytes(const std::vector<PinRecord>& records);

class PinTable {
 public:
  // Takes a stored list (none when `PinList` is missing or unreadable); the room for adds follows from its length.
  void Load(std::optional<std::vector<PinRecord>> stored);
  bool Loaded() const { return loaded_; }
  // True when the loaded list came from `PinList`.
  bool Stored() const { return stored_; }

  std::vector<PinRecord>& Records() { return records_; }
  const std::vector<PinRecord>& Records() const { return records_; }
  size_t Room() const { return room_; }

  // False when the record is there already or the table is full.
  bool Add(const PinRecord& record);
  // False when no record matched.
  bool Remove(const PinRecord& record);
  void Clear();

  // Set by every change; the Advanced page's Pinboard tab rebuilds its rows when it finds it set.
  bool Changed() const { return changed_; }
  void SetChanged() { changed_ = true; }
  void ClearChanged() { changed_ = false; }

 private:
  std::vector<PinRecord> records_;
  size_t room_ = kPinAddRoom;
  bool loaded_ = false;
  bool stored_ = false;
  bool changed_ = false;
};

// One row of a page's tree: a setting, how deep below the page it lies, and whether a submenu's page follows it.
struct PinTreeRow {
  const Control* control = nullptr;
  uint16_t depth = 0;
  bool hasSubtree = false;
};

// What the walk asks of the engine: whether a control is a template (its rows are made elsewhere) and whether a
// submenu's destination page may be opened below it.
struct PinTreeRules {
  std::function<bool(const Control&)> isTemplate;
  std::function<bool(const Page&)> opensBelow;
};

// The settings of `page` in order, each submenu followed by the settings of its page. A submenu that leads back to a
// page already open above it gets no subtree, so forms whose submenus form a cycle end.
std::vector<PinTreeRow> PinTreeRows(const SetupData& setup, PageIndex page, const PinTreeRules& rules);

// The first control of the page with the record's keys; null when the page or the control is gone.
const Control* PinControlOf(const SetupData& setup, const Page& page, const PinRecord& record);
