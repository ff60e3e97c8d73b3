#include "board/probe/host/probe_files.h"

#include <fstream>
#include <iterator>

#include "board/probe/probe.h"
#include "hii/string_file.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

ProbeResources ProbeResourcesFromFolder(const std::string& folder) {
  return {
      .textFaces = {ReadFile(folder + "/fonts/ui-latin.ttf"), ReadFile(folder + "/fonts/ui-cjk.ttf")},
      .titleFaces = {ReadFile(folder + "/fonts/title-latin.ttf"), ReadFile(folder + "/fonts/title-cjk.ttf")},
      .logoPng = ReadFile(folder + "/art/logo-112.png"),
      .keyIconPng = ReadFile(folder + "/art/icon-key-24.png"),
      .pointerIconPng = ReadFile(folder + "/art/icon-pointer-24.png"),
  };
}

std::vector<ProbeGreeting> ProbeGreetingsFromFolder(const std::string& folder) {
  std::vector<ProbeGreeting> greetings;
  for (const char* language : kProbeLanguages) {
    const std::string path = folder + "/" + language + ".txt";
    const std::vector<uint8_t> bytes = ReadFile(path);
    std::vector<hii::Diagnostic> diagnostics;
    const hii::StringFile file =
        hii::ParseStringFile(path, language, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, diagnostics);
    ProbeGreeting greeting;
    for (const auto& string : file.strings) {
      if (string.name == hii::kLanguageNameString) greeting.language = string.text;
      if (string.name == "Greeting") greeting.text = string.text;
    }
    greetings.push_back(std::move(greeting));
  }
  return greetings;
}
