#include "board/probe/input_labels.h"

#include <utility>

namespace {

constexpr std::pair<ScanCode, const char16_t*> kScanNames[] = {
    {ScanCode::Up, u"Up"},          {ScanCode::Down, u"Down"},
    {ScanCode::Right, u"Right"},    {ScanCode::Left, u"Left"},
    {ScanCode::Home, u"Home"},      {ScanCode::End, u"End"},
    {ScanCode::Insert, u"Insert"},  {ScanCode::Delete, u"Delete"},
    {ScanCode::PageUp, u"Page Up"}, {ScanCode::PageDown, u"Page Down"},
    {ScanCode::F1, u"F1"},          {ScanCode::F2, u"F2"},
    {ScanCode::F3, u"F3"},          {ScanCode::F4, u"F4"},
    {ScanCode::F5, u"F5"},          {ScanCode::F6, u"F6"},
    {ScanCode::F7, u"F7"},          {ScanCode::F8, u"F8"},
    {ScanCode::F9, u"F9"},          {ScanCode::F10, u"F10"},
    {ScanCode::F11, u"F11"},        {ScanCode::F12, u"F12"},
    {ScanCode::Escape, u"Escape"},
};

constexpr std::pair<char16_t, const char16_t*> kCharacterNames[] = {
    {u'\r', u"Enter"},
    {u'\t', u"Tab"},
    {u'\b', u"Backspace"},
    {u' ', u"Space"},
};

constexpr char16_t kFirstPrintable = u' ';

String BaseLabel(const KeyCodeData& key) {
  for (const auto& [scan, name] : kScanNames) {
    if (key.key.scanCode == scan) return name;
  }
  for (const auto& [character, name] : kCharacterNames) {
    if (key.key.unicodeChar == character) return name;
  }
  if (key.key.unicodeChar > kFirstPrintable) return String(1, key.key.unicodeChar);
  if (key.key.scanCode == ScanCode::Null && key.key.unicodeChar == 0) return u"Shift state";
  return u"Unknown";
}

}  // namespace

String KeyLabel(const KeyCodeData& key) {
  const uint32_t shift = key.keyState.keyShiftState;
  String label;
  if (shift & kShiftStateValid) {
    if (shift & (kLeftControlPressed | kRightControlPressed)) label += u"Ctrl+";
    if (shift & (kLeftAltPressed | kRightAltPressed)) label += u"Alt+";
    // A printable character already says whether Shift was down.
    if ((shift & (kLeftShiftPressed | kRightShiftPressed)) && key.key.unicodeChar <= kFirstPrintable) {
      label += u"Shift+";
    }
  }
  return label + BaseLabel(key);
}

String PointerButtonLabel(PointerButtonCode code) {
  switch (code) {
    case PointerButtonCode::None: return u"";
    case PointerButtonCode::Left: return u"Left";
    case PointerButtonCode::Right: return u"Right";
    case PointerButtonCode::Middle: return u"Middle";
    case PointerButtonCode::WheelUp: return u"Wheel up";
    case PointerButtonCode::WheelDown: return u"Wheel down";
  }
  return u"Unknown";
}
