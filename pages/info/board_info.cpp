#include "pages/info/board_info.h"

#include <string>
#include <vector>

#include "protocols/board_info.h"
#include "uefi/handles.h"
#include "uefi/hii_string.h"

namespace {

constexpr size_t kFormattedCharacters = 2048;
constexpr char kLanguageSeparator = ';';

std::vector<std::string> PackageLanguages(const HiiStringProtocol& strings, HiiHandle handle) {
  size_t size = 0;
  std::string list;
  if (strings.GetLanguages(&strings, handle, list.data(), &size) != EFI_BUFFER_TOO_SMALL || size == 0) return {};
  list.resize(size);
  if (Failed(strings.GetLanguages(&strings, handle, list.data(), &size))) return {};
  list.resize(std::min(list.size(), list.find('\0')));
  std::vector<std::string> languages;
  for (size_t start = 0; start <= list.size();) {
    const size_t end = std::min(list.find(kLanguageSeparator, start), list.size());
    if (end > start) languages.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return languages;
}

}  // namespace

void BoardInfo::BoardInfoInit() {
  memoryProfiles_ = LocateProtocol<MemoryProfileProtocol>();
  needs_.FanDataLoad();
  disks_.DiskListBuild();
}

Status HiiSetStringFormatList(HiiHandle handle, StringId id, StringView format,
                              std::initializer_list<FormatArgument> arguments) {
  auto* strings = LocateProtocol<HiiStringProtocol>();
  if (!strings) return EFI_NOT_FOUND;
  String text = StrFormatList(format, arguments);
  if (text.size() >= kFormattedCharacters) text.resize(kFormattedCharacters - 1);
  for (const std::string& language : PackageLanguages(*strings, handle))
    TRY(strings->SetString(strings, handle, id, language.c_str(), text.c_str(), nullptr));
  return EFI_SUCCESS;
}
