#include "pages/pinboard/pin_table.h"

#include <algorithm>

std::optional<std::vector<PinRecord>> PinListParse(Bytes stored) {
  if (stored.size() % kPinRecordSize != 0 || stored.size() / kPinRecordSize > kPinMostStored) return std::nullopt;
  std::vector<PinRecord> records;
  records.reserve(stored.size() / kPinRecordSize);
  ByteReader in(stored);
  while (!in.AtEnd()) {
    PinRecord record;
    record.key = in.U16().ValueOr(0);
    record.secondKey = in.U16().ValueOr(0);
    record.form = in.U16().ValueOr(0);
    records.push_back(record);
  }
  return records;
}

std::vector<uint8_t> PinListBytes(const std::vector<PinRecord>& records) {
  std::vector<uint8_t> bytes;
  bytes.reserve(records.size() * kPinRecordSize);
  auto put = [&](uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
  };
  for (const PinRecord& record : records) {
    put(record.key);
    put(record.secondKey);
    put(record.form);
  }
  return bytes;
}

void PinTable::Load(std::optional<std::vector<PinRecord>> stored) {
  loaded_ = true;
  stored_ = stored.has_value();
  records_ = stored ? std::move(*stored) : std::vector<PinRecord>{};
  room_ = records_.size() + kPinAddRoom;
  changed_ = true;
}

bool PinTable::Add(const PinRecord& record) {
  if (std::ranges::find(records_, record) != records_.end() || records_.size() >= room_) return false;
  records_.push_back(record);
  changed_ = true;
  return true;
}

bool PinTable::Remove(const PinRecord& record) {
  const auto found = std::ranges::find(records_, record);
  if (found == records_.end()) return false;
  records_.erase(found);
  changed_ = true;
  return true;
}

void PinTable::Clear() {
  records_.clear();
  changed_ = true;
}

namespace {

bool TreeShowsControl(const Control& control, const PinTreeRules& rules) {
  if (control.type == ControlType::Text || control.type == ControlType::Subtitle || control.prompt == 0) return false;
  // Labels carry no type of their own: they are the controls of no question and no prompt, skipped above.
  return !rules.isTemplate || !rules.isTemplate(control);
}

void WalkPage(const SetupData& setup, PageIndex index, uint16_t depth, const PinTreeRules& rules,
              std::vector<bool>& open, std::vector<PinTreeRow>& rows) {
  open[index] = true;
  for (const ControlIndex at : setup.pages[index].controls) {
    if (at >= setup.controls.size()) continue;
    const Control& control = setup.controls[at];
    if (!TreeShowsControl(control, rules)) continue;
    rows.push_back({.control = &control, .depth = depth});
    if (control.type != ControlType::Submenu) continue;
    const PageIndex target = control.destinationPage;
    if (target >= setup.pages.size() || target == index || open[target]) continue;
    const Page& below = setup.pages[target];
    if (below.form == 0 || (rules.opensBelow && !rules.opensBelow(below))) continue;
    rows.back().hasSubtree = true;
    WalkPage(setup, target, static_cast<uint16_t>(depth + 1), rules, open, rows);
  }
  open[index] = false;
}

}  // namespace

std::vector<PinTreeRow> PinTreeRows(const SetupData& setup, PageIndex page, const PinTreeRules& rules) {
  std::vector<PinTreeRow> rows;
  if (page >= setup.pages.size()) return rows;
  // The pages open on the way down from `page`: a submenu back to one of them would walk for ever.
  std::vector<bool> open(setup.pages.size(), false);
  WalkPage(setup, page, 0, rules, open, rows);
  return rows;
}

const Control* PinControlOf(const SetupData& setup, const Page& page, const PinRecord& record) {
  for (const ControlIndex at : page.controls) {
    if (at >= setup.controls.size()) continue;
    const Control& control = setup.controls[at];
    const ControlKeys keys = FavControlKeys(control);
    if (keys.key == record.key && keys.secondKey == record.secondKey) return &control;
  }
  return nullptr;
}
