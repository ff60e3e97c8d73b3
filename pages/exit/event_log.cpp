#include "pages/exit/event_log.h"

#include "uefi/debug.h"
#include "uefi/format.h"

String ChangeLineFormat(StringView prompt, StringView previous, StringView current) {
  String line = StrFormat(u"%s [%s]->[%s]", prompt, previous, current);
  if (line.size() > kChangeLineCharacters) line.resize(kChangeLineCharacters);
  return line;
}

String TimeStampLine(const std::optional<Time>& clock) {
  const Time time = clock.value_or(Time{});
  return StrFormat(u"[%02d/%02d/%02d %02d:%02d:%02d]", time.year, time.month, time.day, time.hour, time.minute,
                   time.second);
}

void ChangeLogText::Rebuild(std::span<const String> lines, const std::optional<Time>& clock) {
  units_.clear();
  const auto append = [this](StringView line) {
    units_.insert(units_.end(), line.begin(), line.end());
    units_.push_back(u'\0');
  };
  if (lines.empty()) {
    append(kNoChangesText);
    pending_ = false;
    return;
  }
  append(TimeStampLine(clock));
  for (const String& line : lines) append(line);
  pending_ = true;
}

Bytes ChangeLogText::bytes() const {
  return {reinterpret_cast<const uint8_t*>(units_.data()), units_.size() * sizeof(char16_t)};
}

void ChangeLogText::Store() {
  if (!pending()) return;
  if (const Status written = kBiosEventLog.Write(kVariableNvBootRuntime, bytes()); Failed(written)) {
    DebugPrint("Setup: the change log was not stored: %r", written);
  }
  units_.clear();
}

std::vector<String> EventLogLines(Bytes stored) {
  std::vector<String> lines;
  String line;
  bool open = false;
  for (size_t offset = 0; offset + sizeof(char16_t) <= stored.size(); offset += sizeof(char16_t)) {
    const char16_t unit = static_cast<char16_t>(stored[offset] | stored[offset + 1] << 8);
    if (unit == u'\0') {
      lines.push_back(std::move(line));
      line.clear();
      open = false;
      continue;
    }
    line.push_back(unit);
    open = true;
  }
  if (open) lines.push_back(std::move(line));
  return lines;
}

std::vector<String> LastModifiedRows() {
  if (auto stored = kBiosEventLog.Read(); stored && !stored->empty()) {
    std::vector<String> lines = EventLogLines({stored->data(), stored->size()});
    if (!lines.empty()) return lines;
  }
  return {String(kNoChangesText)};
}
