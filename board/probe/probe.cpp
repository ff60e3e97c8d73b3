#include "board/probe/probe.h"

#include "board/probe/probe_sections.h"
#include "board/probe/probe_strings.h"

namespace {

std::vector<std::vector<uint8_t>> BodiesOf(const std::vector<OwnSection>& sections, const Guid& subtype) {
  std::vector<std::vector<uint8_t>> bodies;
  for (const OwnSection& section : sections) {
    if (section.subtype == subtype) bodies.emplace_back(section.body.begin(), section.body.end());
  }
  return bodies;
}

Result<std::vector<uint8_t>> OneBodyOf(const std::vector<OwnSection>& sections, const Guid& subtype) {
  auto bodies = BodiesOf(sections, subtype);
  if (bodies.size() != 1) return EFI_NOT_FOUND;
  return std::move(bodies.front());
}

}  // namespace

Result<ProbeResources> ProbeResourcesFrom(const std::vector<OwnSection>& sections) {
  ProbeResources resources{
      .textFaces = BodiesOf(sections, kProbeTextFaceSection),
      .titleFaces = BodiesOf(sections, kProbeTitleFaceSection),
      .logoPng = TRY(OneBodyOf(sections, kProbeLogoSection)),
      .keyIconPng = TRY(OneBodyOf(sections, kProbeKeyIconSection)),
      .pointerIconPng = TRY(OneBodyOf(sections, kProbePointerIconSection)),
  };
  if (resources.textFaces.empty() || resources.titleFaces.empty()) return EFI_NOT_FOUND;
  return resources;
}

Result<String> HiiStringRead(const HiiStringProtocol& strings, HiiHandle handle, StringId id, const char* language) {
  size_t size = 0;
  const Status probe = strings.GetString(&strings, language, handle, id, nullptr, &size, nullptr);
  if (probe != EFI_BUFFER_TOO_SMALL) return Failed(probe) ? probe : EFI_PROTOCOL_ERROR;
  if (size < sizeof(char16_t) || size % sizeof(char16_t) != 0) return EFI_PROTOCOL_ERROR;
  String text(size / sizeof(char16_t), u'\0');
  TRY(strings.GetString(&strings, language, handle, id, text.data(), &size, nullptr));
  // Up to the terminator, which the size counts.
  text.resize(StringView(text.c_str()).size());
  return text;
}

Result<std::vector<ProbeGreeting>> ProbeGreetingsRead(const HiiStringProtocol& strings, HiiHandle handle) {
  std::vector<ProbeGreeting> greetings;
  for (const char* language : kProbeLanguages) {
    greetings.push_back({
        .language = TRY(HiiStringRead(strings, handle, ProbeStr::LanguageName, language)),
        .text = TRY(HiiStringRead(strings, handle, ProbeStr::Greeting, language)),
    });
  }
  return greetings;
}

void FrameTally::Add(uint32_t checksum) {
  if (frames_++ == 0) {
    first_ = checksum;
  } else if (checksum != first_) {
    ++differing_;
  }
}
