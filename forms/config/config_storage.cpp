#include "forms/config/config_storage.h"

#include "engine/config_hex.h"
#include "forms/config/config_string.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/hii_config.h"
#include "uefi/pool.h"

namespace {

// A network driver's store that must never be written back: its driver cannot take its own values.
constexpr Guid kUndiStoreGuid = "A31ABB16-C627-475B-988E-7EE0776740F3"_guid;
constexpr StringView kUndiStoreName = u"UndiNVData";
constexpr size_t kDigitsPerByte = 2;

Result<HiiConfigAccessProtocol*> AccessOf(const HiiDatabaseProtocol& database, HiiHandle hii) {
  Handle driver = nullptr;
  TRY(database.GetPackageListHandle(&database, hii, &driver));
  void* access = nullptr;
  TRY(gBoot->HandleProtocol(driver, &HiiConfigAccessProtocol::kGuid, &access));
  return static_cast<HiiConfigAccessProtocol*>(access);
}

// The digits after "&<name>=" in a name/value response.
std::optional<StringView> NameValueDigits(StringView response, StringView name) {
  const String key = u"&" + String(name) + u"=";
  const size_t found = response.find(key);
  if (found == StringView::npos) return std::nullopt;
  return config::LeadingHexDigits(response.substr(found + key.size()));
}

}  // namespace

bool VarIsNvram(VariableIndex index, const VariableRecord& record) { return IsPlainVariable(index, record); }

ConfigStorage::ConfigStorage(const HiiDatabaseProtocol& database, const HiiConfigRoutingProtocol& routing,
                             CallbackState& state, CallbackStrings& strings)
    : database_(database), routing_(routing), state_(state), strings_(strings) {}

Result<String> ConfigStorage::ValueName(const VariableRecord& record) {
  if (!record.name.empty()) return record.name;
  String name = TRY(strings_.GetString(record.owner, record.nameValueName));
  if (name.empty()) return EFI_NOT_FOUND;
  return name;
}

Result<String> ConfigStorage::ConfigHdrBuild(const VariableRecord& record) {
  Handle driver = nullptr;
  TRY(database_.GetPackageListHandle(&database_, record.owner, &driver));
  void* path = nullptr;
  TRY(gBoot->HandleProtocol(driver, &DevicePath::kGuid, &path));
  const OwnedDevicePath owned = OwnedDevicePath::CopyOf(static_cast<const DevicePath*>(path));
  return config::HeaderText(record.vendor, record.name, owned.bytes());
}

Result<PoolBuffer> ConfigStorage::HiiConfigRead(const VariableRecord& record, uint32_t offset, uint32_t width) {
  String request = TRY(ConfigHdrBuild(record));
  String name;
  if (record.flags.nameValue) {
    name = TRY(ValueName(record));
    request += u"&" + name;
  } else {
    config::ConfigOffsetWidthAppend(request, offset, width);
  }
  return Extract(record, request, name, width);
}

Result<PoolBuffer> ConfigStorage::Extract(const VariableRecord& record, const String& request, StringView name,
                                          uint32_t width) {
  PoolPtr<char16_t> results;
  const char16_t* progress = nullptr;
  Status status;
  {
    const ContextScope context(state_, record.owner, 0);
    TRY(context.status());
    const FlagScope inProgress(state_.callbackInProgress, true);
    if (record.flags.nameValue) {
      HiiConfigAccessProtocol* access = TRY(AccessOf(database_, record.owner));
      status = access->ExtractConfig(access, request.c_str(), &progress, Out(results));
    } else {
      status = routing_.ExtractConfig(&routing_, request.c_str(), &progress, Out(results));
    }
  }
  TRY(status);
  if (!results) return EFI_NOT_FOUND;
  const StringView response(results.get());
  TRY(config::ConfigRespParse(response, record.flags.nameValue));
  // The value has the width asked for: a driver that answers with fewer digits leaves the rest zero.
  PoolBuffer value = TRY(PoolBuffer::Allocate(width));
  if (record.flags.nameValue) {
    const auto digits = NameValueDigits(response, name);
    if (!digits) return EFI_NOT_FOUND;
    config::ConfigHexToValue(*digits, value);
    return value;
  }
  const size_t found = response.find(config::kValueKey);
  config::HexToNumberInto(config::LeadingHexDigits(response.substr(found + config::kValueKey.size())), value);
  return value;
}

Status ConfigStorage::HiiConfigWrite(const VariableRecord& record, Bytes data) {
  if (record.vendor == kUndiStoreGuid && record.name == kUndiStoreName) return EFI_SUCCESS;
  String response = TRY(ConfigHdrBuild(record));
  if (record.flags.nameValue) {
    response += u"&" + TRY(ValueName(record)) + u"=" + ConfigValueToHexStr(data) + u"&";
  } else {
    config::ConfigOffsetWidthAppend(response, 0, data.size());
    response += config::kValueKey;
    response += BufferToHexStr(data, data.size() * kDigitsPerByte);
  }
  const FlagScope inProgress(state_.callbackInProgress, true);
  const char16_t* progress = nullptr;
  return routing_.RouteConfig(&routing_, response.c_str(), &progress);
}
