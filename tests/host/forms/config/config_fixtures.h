// A small engine around the configuration units for their tests: a variable cache over plain vectors, question
// fields read from hand-made IFR ops, HII strings, and a test driver with a buffer store and a ConfigAccess
// protocol registered in the host's HII Database and reached through the host's Config Routing.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "forms/config/callback_needs.h"
#include "forms/config/config_storage.h"
#include "forms/config/question_fields.h"
#include "forms/config/variable_cache_access.h"
#include "hii/ifr.h"
#include "tests/host/support/hii/hii_fixtures.h"
#include "tests/support/hii/host_hii.h"
#include "tests/support/host_firmware.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/hii_config.h"
#include "uefi/text.h"

namespace config_fixture {

inline constexpr Guid kStoreGuid = "5C0E8A71-2D4B-4F36-9A1E-7B3C0D2E4F58"_guid;
inline constexpr Guid kFormSetGuid = "7A2B9C4D-1E3F-4A5B-8C6D-9E0F1A2B3C4D"_guid;

// The cache as plain vectors: `current` is the cache, `stored` what storage holds for the variables that the tests
// do not route to a driver.
class VectorCache : public VariableCacheAccess {
 public:
  explicit VectorCache(size_t count) : current(count), stored(count) {}

  Status VarCacheGetValue(VariableIndex index, uint32_t offset, MutableBytes out) override {
    if (index >= current.size() || out.empty()) return EFI_INVALID_PARAMETER;
    std::fill(out.begin(), out.end(), 0);
    if (offset < current[index].size()) BytesCopy(out, Bytes(current[index]).subspan(offset));
    return EFI_SUCCESS;
  }
  Status VarCacheSetValue(VariableIndex index, uint32_t offset, Bytes value) override {
    ++setValueCalls;
    return VarCacheWrite(index, offset, value);
  }
  Status VarCacheWrite(VariableIndex index, uint32_t offset, Bytes value) override {
    if (index >= current.size() || value.empty()) return EFI_INVALID_PARAMETER;
    auto& entry = current[index];
    if (entry.size() < offset + value.size()) entry.resize(offset + value.size());
    BytesCopy(MutableBytes(entry).subspan(offset), value);
    return EFI_SUCCESS;
  }
  Result<PoolBuffer> VarCacheGetCopy(VariableIndex index) override {
    if (index >= current.size() || current[index].empty()) return EFI_NOT_FOUND;
    return PoolBuffer::CopyOf(current[index]);
  }
  void VarCacheReplace(VariableIndex index, PoolBuffer value) override {
    if (index < current.size()) current[index].assign(value.begin(), value.end());
  }
  Result<PoolBuffer> VarReadByIndex(VariableIndex index) override {
    const std::vector<uint8_t> value = readStored              ? readStored(index)
                                       : index < stored.size() ? stored[index]
                                                               : std::vector<uint8_t>();
    if (value.empty()) return EFI_NOT_FOUND;
    return PoolBuffer::CopyOf(value);
  }
  Status VarWriteByIndex(VariableIndex index, Bytes value) override {
    if (index >= stored.size()) return EFI_INVALID_PARAMETER;
    if (const auto failure = failWrites.find(index); failure != failWrites.end()) return failure->second;
    written.push_back(index);
    stored[index].assign(value.begin(), value.end());
    current[index] = stored[index];
    return EFI_SUCCESS;
  }
  bool VarCacheExists() const override { return exists; }
  Status VarCacheBuild() override {
    ++rebuilds;
    exists = true;
    current = stored;
    return EFI_SUCCESS;
  }
  void VarStoredFree() override { ++storedFrees; }

  std::vector<std::vector<uint8_t>> current;
  std::vector<std::vector<uint8_t>> stored;
  std::function<std::vector<uint8_t>(VariableIndex)> readStored;
  std::map<VariableIndex, Status> failWrites;
  std::vector<VariableIndex> written;
  bool exists = true;
  int rebuilds = 0;
  int storedFrees = 0;
  int setValueCalls = 0;
};

// Question fields as the form parser reads them from the op.
class OpFields : public QuestionFields {
 public:
  uint16_t VarOffset(const Control& control) override { return Field<uint16_t>(control, kVarOffset); }
  uint16_t ValueWidth(const Control& control) override {
    switch (static_cast<hii::IfrOp>(control.op.opcode())) {
      case hii::IfrOp::OneOf:
      case hii::IfrOp::Numeric: return static_cast<uint16_t>(1u << (Field<uint8_t>(control, 13) & 3));
      case hii::IfrOp::CheckBox: return 1;
      case hii::IfrOp::Password: return static_cast<uint16_t>(Field<uint16_t>(control, 15) * 2);
      case hii::IfrOp::String: return static_cast<uint16_t>(Field<uint8_t>(control, 14) * 2);
      case hii::IfrOp::Date: return 4;
      case hii::IfrOp::Time: return 3;
      default: return 0;
    }
  }
  OrderedListEntry OrderedListType(const Control&) override { return {Raw(hii::IfrType::Uint8), 1}; }
  uint32_t OptionCount(const Control&) override { return optionCount; }

  uint32_t optionCount = 0;

 private:
  static constexpr size_t kVarOffset = 10;
  template <typename T>
  static T Field(const Control& control, size_t offset) {
    return ReadAt<T>(control.op.bytes, offset).ValueOr(T{});
  }
};

// The bytes of a question op: prompt 1, help 2, the question id, store 1 at `offset`, the question flags and the
// byte at 13, then `tail`. `length` 0 gives the op as long as its bytes.
inline std::vector<uint8_t> QuestionOp(hii::IfrOp op, QuestionId question, uint16_t offset, uint8_t byte13 = 0,
                                       std::vector<uint8_t> tail = {}, uint8_t length = 0) {
  ByteWriter out;
  out.U8(Raw(op)).U8(0).U16(1).U16(2).U16(question).U16(1).U16(offset).U8(hii::QuestionFlag::Callback).U8(byte13);
  out.Bytes(tail);
  std::vector<uint8_t> bytes = out.Take();
  bytes[1] = length ? length : static_cast<uint8_t>(bytes.size());
  return bytes;
}

// HII strings kept in a map, with the wipes that were asked for.
class MapStrings : public CallbackStrings {
 public:
  StringId NewStringAllLanguages(HiiHandle, StringView text) override {
    texts[++lastId] = String(text);
    return lastId;
  }
  Result<String> GetString(HiiHandle, StringId id) override {
    const auto found = texts.find(id);
    if (found == texts.end()) return EFI_NOT_FOUND;
    return found->second;
  }
  void WipeString(HiiHandle, StringId id) override {
    texts[id].clear();
    wiped.push_back(id);
  }

  std::map<StringId, String> texts;
  std::vector<StringId> wiped;
  StringId lastId = 100;
};

// Encodes by flipping every bit, so that an encoded text is easy to tell.
class FlipPasswords : public PasswordEncoding {
 public:
  Result<std::vector<uint8_t>> PasswordEncodeCopy(Bytes password) override {
    ++encodings;
    std::vector<uint8_t> encoded(password.begin(), password.end());
    for (uint8_t& byte : encoded) byte = static_cast<uint8_t>(~byte);
    return encoded;
  }
  int encodings = 0;
};

class CountingCleanup : public DynamicPageCleanup {
 public:
  Status DynamicPagesCleanup() override {
    ++runs;
    return EFI_SUCCESS;
  }
  int runs = 0;
};

class RecordedActions : public BrowserPageActions {
 public:
  void ActionResetWithoutSaving() override { shown.push_back("reset"); }
  void ActionSaveAndExit() override { shown.push_back("save"); }
  void ActionExitWithoutSaving() override { shown.push_back("exit"); }
  Status GuiReshowCurrentPage() override {
    shown.push_back("reshow");
    return EFI_SUCCESS;
  }
  PageIndex CurrentPage() const override { return currentPage; }

  std::vector<std::string> shown;
  PageIndex currentPage = 1;
};

// One callback as the test driver saw it.
struct SeenCallback {
  BrowserAction action;
  QuestionId question;
  IfrType type;
  IfrTypeValue value;
};

// A driver with a buffer store, its package list in the host's HII Database and a ConfigAccess protocol on a handle
// that carries its device path. Its Extract and Route go through the host's Config Routing, as drivers do.
class TestDriver {
 public:
  TestDriver(HostHiiDatabase& database, HiiConfigRoutingProtocol* routing, std::vector<uint8_t> bytes,
             uint8_t pathTag = 1)
      : store(std::move(bytes)), routing_(routing), path_(hii_fixture::DevicePathBytes(pathTag)) {
    access_ = {{Extract, Route, CallbackEntry}, this};
    auto installed = InstalledProtocol::Install(DevicePath::kGuid, path_.data());
    if (!installed) Panic("no handle for the test driver");
    pathProtocol_ = *std::move(installed);
    auto accessInstalled = InstalledProtocol::Install(HiiConfigAccessProtocol::kGuid, &access_, pathProtocol_.handle());
    if (!accessInstalled) Panic("no ConfigAccess for the test driver");
    accessProtocol_ = *std::move(accessInstalled);
    const auto list = hii_fixture::PackageList(hii_fixture::kListGuid, {hii_fixture::FormPackage(pathTag)});
    if (Failed(database.protocol()->NewPackageList(database.protocol(), hii_fixture::AsList(list),
                                                   pathProtocol_.handle(), &hii))) {
      Panic("the test driver's package list was refused");
    }
  }

  VariableRecord Record(StringView name = u"Store") const {
    VariableRecord record;
    record.vendor = kStoreGuid;
    record.name = String(name);
    record.owner = hii;
    record.size = static_cast<uint16_t>(store.size());
    return record;
  }

  std::vector<uint8_t> store;
  HiiHandle hii = nullptr;
  std::vector<String> extracts;
  std::vector<String> routes;
  std::vector<SeenCallback> callbacks;
  Status callbackStatus = EFI_SUCCESS;
  BrowserActionRequest request = BrowserActionRequest::None;
  // What Extract answers in place of the store's bytes.
  std::optional<String> answer;
  // Runs inside each Callback, with its value, before it returns.
  std::function<void(SeenCallback&, IfrTypeValue&)> onCallback;

 private:
  struct Access : HiiConfigAccessProtocol {
    TestDriver* owner;
  };
  static TestDriver& Of(const HiiConfigAccessProtocol* self) { return *static_cast<const Access*>(self)->owner; }

  static Status EFIAPI Extract(const HiiConfigAccessProtocol* self, const char16_t* request, const char16_t** progress,
                               char16_t** results) {
    TestDriver& driver = Of(self);
    driver.extracts.emplace_back(request);
    *progress = request;
    if (driver.answer) {
      auto copy = PoolString(*driver.answer);
      if (!copy) return EFI_OUT_OF_RESOURCES;
      *results = copy->release();
      return EFI_SUCCESS;
    }
    return driver.routing_->BlockToConfig(driver.routing_, request, driver.store.data(), driver.store.size(), results,
                                          progress);
  }
  static Status EFIAPI Route(const HiiConfigAccessProtocol* self, const char16_t* config, const char16_t** progress) {
    TestDriver& driver = Of(self);
    driver.routes.emplace_back(config);
    size_t size = driver.store.size();
    return driver.routing_->ConfigToBlock(driver.routing_, config, driver.store.data(), &size, progress);
  }
  static Status EFIAPI CallbackEntry(const HiiConfigAccessProtocol* self, BrowserAction action, QuestionId question,
                                     IfrType type, IfrTypeValue* value, BrowserActionRequest* request) {
    TestDriver& driver = Of(self);
    SeenCallback seen{action, question, type, *value};
    if (driver.onCallback) driver.onCallback(seen, *value);
    driver.callbacks.push_back(seen);
    *request = driver.request;
    return driver.callbackStatus;
  }

  HiiConfigRoutingProtocol* routing_;
  std::vector<uint8_t> path_;
  Access access_;
  InstalledProtocol pathProtocol_;
  InstalledProtocol accessProtocol_;
};

// The host firmware with the HII services that the configuration units use.
struct HiiHost {
  HostFirmware firmware;
  HostHiiDatabase& database = HostHii::Of(firmware).database();
  HostConfigRouting& routing = HostHii::Of(firmware).routing();
  CallbackState state;
  MapStrings strings;
  ConfigStorage storage{*database.protocol(), *routing.protocol(), state, strings};
};

}  // namespace config_fixture
