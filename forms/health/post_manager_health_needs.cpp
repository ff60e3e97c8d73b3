#include "forms/health/post_manager_health_needs.h"

#include "protocols/post_manager.h"
#include "uefi/handles.h"

bool PostManagerHealthNeeds::PostManagerPresent() { return LocateProtocol<PostManagerProtocol>() != nullptr; }

Result<uint8_t> PostManagerHealthNeeds::PostMsgBox(StringView title, StringView message, HealthBoxType type) {
  auto* post = LocateProtocol<PostManagerProtocol>();
  if (!post) return EFI_NOT_FOUND;
  const String titleText(title);
  const String messageText(message);
  uint8_t chosen = 0;
  TRY(post->PostMsgBox(titleText.c_str(), messageText.c_str(), Raw(type), &chosen));
  return chosen;
}

Result<String> PostManagerHealthNeeds::HiiString(HiiHandle package, StringId id) {
  return strings_.HiiGetStringPlatformLang(package, id);
}

Result<String> PostManagerHealthNeeds::EngineString(StringId id) {
  return strings_.HiiGetStringPlatformLang(kEngineStrings, id);
}
