// A small engine around the variable units: a setup data variable list with the engine's fixed variables, a few
// form-set buffer stores behind a fake driver that can fail, and fakes for the post manager, the boot options and
// the hooks.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>

#include "engine/variables/cache_growth.h"
#include "engine/variables/engine_data_reload.h"
#include "engine/variables/user_defaults.h"
#include "engine/variables/variable_defaults.h"
#include "tests/support/host_firmware.h"
#include "uefi/text.h"

namespace variables_test {

inline constexpr Guid kEngineVendor = "C1D0B5A3-9E27-4E6B-8F11-2B7D4A9C0E51"_guid;
inline constexpr Guid kStoreVendor = "6A1F3C2E-47B9-4D05-9A8E-E3B2C1D0F4A7"_guid;
inline constexpr Guid kOtherVendor = "0F9E8D7C-6B5A-4938-8271-605F4E3D2C1B"_guid;

// The engine's fixed variables and two buffer stores of a form set.
inline constexpr VariableIndex kFirstStore = 30;
inline constexpr VariableIndex kSecondStore = 31;
inline constexpr size_t kVariableCount = 32;
inline constexpr uint16_t kStoreSize = 16;

inline std::vector<uint8_t> Data(std::initializer_list<uint8_t> bytes) { return bytes; }
inline std::vector<uint8_t> Data(Bytes bytes) { return {bytes.begin(), bytes.end()}; }
inline std::vector<uint8_t> Data(const std::string& text) { return {text.begin(), text.end()}; }

inline String NameOf(VariableIndex index) { return u"EngineVar" + ToUtf16(std::to_string(index)); }

// A form set's driver behind Config Routing: holds each store's bytes and can be told to fail or to answer with a
// value of the wrong size.
class FakeStores : public BufferStoreAccess {
 public:
  Result<PoolBuffer> HiiConfigRead(const VariableRecord& record, uint32_t offset, uint32_t width) override {
    ++reads;
    if (Failed(failReads)) return failReads;
    const auto found = values.find(record.name);
    if (found == values.end()) return EFI_NOT_FOUND;
    std::vector<uint8_t> answer = found->second;
    answer.resize(answerSize ? *answerSize : answer.size());
    PoolBuffer value = TRY(PoolBuffer::Allocate(width));
    if (offset < answer.size()) BytesCopy(value, Bytes(answer).subspan(offset));
    if (answerSize) TRY(value.Resize(*answerSize));
    return std::move(value);
  }

  Status HiiConfigWrite(const VariableRecord& record, Bytes data) override {
    if (Failed(failWrites)) return failWrites;
    values[record.name] = Data(data);
    return EFI_SUCCESS;
  }

  std::map<String, std::vector<uint8_t>> values;
  Status failReads = EFI_SUCCESS;
  Status failWrites = EFI_SUCCESS;
  std::optional<size_t> answerSize;  // a driver that answers with this many bytes, whatever was asked
  size_t reads = 0;
};

class FakePost : public PostManagerState {
 public:
  PostState CurrentPostState() const override { return state; }
  size_t LanguageCount() const override { return languages.size(); }
  std::string_view LanguageCode(size_t position) const override {
    return position < languages.size() ? std::string_view(languages[position]) : std::string_view();
  }

  PostState state = PostState::InSetup;
  std::vector<std::string> languages = {"en-US", "fr-FR", "zh-cht", "ja-JP"};
};

// Boot options 1 to 3 (2 switched off) and driver options 0x10 and 0x11 (0x11 switched off). Applying a row's
// value writes it at the row's offset of the cached image.
class FakeOrders : public OrderOptions {
 public:
  static constexpr uint16_t kBootMarker = 0xFFFF;
  static constexpr uint16_t kDriverMarker = 0xFFFE;

  size_t OptionCount(OrderKind kind) const override { return kind == OrderKind::Boot ? 3 : 2; }
  bool OptionSwitchedOff(OrderKind kind, uint16_t number) const override {
    return kind == OrderKind::Boot ? number == 2 : number == 0x11;
  }
  uint16_t OrderDisabledMarker(OrderKind kind) const override {
    return kind == OrderKind::Boot ? kBootMarker : kDriverMarker;
  }
  Result<PoolBuffer> BootOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) override {
    return Apply(cached, offset, value);
  }
  Result<PoolBuffer> DriverOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) override {
    return Apply(cached, offset, value);
  }
  Result<PoolBuffer> LegacyDevOrderApplyValue(Bytes cached, uint32_t offset, Bytes value) override {
    return Apply(cached, offset, value);
  }

 private:
  static Result<PoolBuffer> Apply(Bytes cached, uint32_t offset, Bytes value) {
    PoolBuffer image = TRY(PoolBuffer::CopyOf(cached));
    if (offset + value.size() > image.size()) return EFI_INVALID_PARAMETER;
    BytesCopy(MutableBytes(image).subspan(offset), value);
    return std::move(image);
  }
};

class FakeHooks : public VariableHooks, public SetupStateFlags {
 public:
  void HookValueChanged() override { ++valueChanged; }
  void HookDefaultsPrepared() override { ++defaultsPrepared; }
  void HookUserDefaultsRestored() override { ++userDefaultsRestored; }
  void MarkPageForRedraw() override { ++redraws; }
  void SetResetPending() override { resetPending = true; }

  int valueChanged = 0;
  int defaultsPrepared = 0;
  int userDefaultsRestored = 0;
  int redraws = 0;
  bool resetPending = false;
};

class FakeLegacy : public LegacyDevices {
 public:
  bool BbsTableAvailable() const override { return available; }
  bool IsUsbDevice(uint16_t bbsIndex) const override { return usb.count(bbsIndex) != 0; }

  bool available = true;
  std::set<uint16_t> usb;
};

class VariablesFixture : public testing::Test {
 protected:
  VariablesFixture() {
    for (VariableIndex index = 0; index < kVariableCount; ++index) {
      VariableRecord record{.vendor = kEngineVendor, .name = NameOf(index)};
      if (index >= kFirstStore) {
        record.vendor = kStoreVendor;
        record.size = kStoreSize;
      }
      data.variables.push_back(record);
    }
    data.variables[engine_variable::kBootOrder] = {.vendor = kGlobalVariableGuid, .name = u"BootOrder"};
    data.variables[engine_variable::kDriverOrder] = {.vendor = kGlobalVariableGuid, .name = u"DriverOrder"};
    data.pages.push_back(Page{});  // the root page
  }

  // Seeds a plain engine variable as the firmware holds it before the drivers start.
  void Store(VariableIndex index, Bytes value, uint32_t attributes = kVariableNvBoot) {
    firmware.variables().Seed(data.variables[index].name, data.variables[index].vendor, attributes, value);
  }
  std::optional<std::vector<uint8_t>> Stored(VariableIndex index) {
    const HostVariable* found = firmware.variables().Find(data.variables[index].name, data.variables[index].vendor);
    if (!found) return std::nullopt;
    return found->data;
  }

  std::vector<uint8_t> Cached(VariableIndex index) { return Data((*cache.VarCache())[index]); }
  std::vector<uint8_t> Entry(VarCacheArray* array, VariableIndex index) { return Data((*array)[index]); }

  // A form-set page of numeric questions, each given as {variable, offset, manufacturing and standard default}.
  struct QuestionDefaults {
    VariableIndex variable;
    uint16_t offset;
    std::vector<uint8_t> manufacturing;
    std::vector<uint8_t> standard;
  };
  PageIndex AddPage(std::initializer_list<QuestionDefaults> questions) {
    Page page{.hii = reinterpret_cast<HiiHandle>(uintptr_t{0x1000}), .index = PageIndex(data.pages.size())};
    for (const QuestionDefaults& question : questions) {
      page.controls.push_back(ControlIndex(data.controls.size()));
      // NUMERIC: header, prompt, help, question id, store id, the offset in the store, flags.
      const std::vector<uint8_t>& op = ops_.emplace_back(std::vector<uint8_t>{
          0x07, 0x10, 0, 0, 0, 0, 0, 0, 1, 0, uint8_t(question.offset), uint8_t(question.offset >> 8), 0, 0, 0, 0});
      data.controls.push_back(Control{.hii = page.hii,
                                      .variable = question.variable,
                                      .type = ControlType::Numeric,
                                      .page = page.index,
                                      .op = {.bytes = op},
                                      .width = uint16_t(question.standard.size()),
                                      .manufacturingDefault = question.manufacturing,
                                      .standardDefault = question.standard});
    }
    data.pages.push_back(page);
    return page.index;
  }

  HostFirmware firmware;
  SetupData data;
  FakeStores stores;
  FakePost post;
  FakeOrders orders;
  FakeHooks hooks;
  FakeLegacy legacy;
  VariableCache cache{data, stores, post, orders, hooks, hooks};
  VariableDefaults defaults{data, cache, legacy, hooks};
  CacheGrowth growth{cache, defaults};

 private:
  std::deque<std::vector<uint8_t>> ops_;
};

}  // namespace variables_test
