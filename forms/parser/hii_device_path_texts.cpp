#include "forms/parser/hii_device_path_texts.h"

#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/pool.h"

String HiiDevicePathTexts::DevicePathTextOfHandle(HiiHandle list) {
  if (!hii_.database || !list) return {};
  if (!toText_) toText_ = LocateProtocol<DevicePathToTextProtocol>();
  if (!toText_) return {};
  Handle driver = nullptr;
  if (Failed(hii_.database->GetPackageListHandle(hii_.database, list, &driver)) || !driver) return {};
  const DevicePath* path = ProtocolOn<DevicePath>(driver);
  if (!path) return {};
  const PoolPtr<char16_t> text(toText_->ConvertDevicePathToText(path, false, false));
  return text ? String(text.get()) : String{};
}

String HiiDevicePathTexts::StringOf(HiiHandle list, StringId id) {
  Result<String> text = strings_.HiiGetStringPlatformLang(list, id);
  return text ? *std::move(text) : String{};
}
