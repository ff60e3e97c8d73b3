// A setup engine's surroundings for the parser: a host firmware with its HII Database, compiled setup data with the
// engine's fixed variables, and fakes of the cache, the error box and the graphical setup that record what they
// were asked.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "forms/parser/dynamic_pages.h"
#include "forms/parser/form_set_parser.h"
#include "forms/parser/suppress_condition.h"
#include "hii/form_set_builder.h"
#include "hii/package.h"
#include "tests/support/hii/hii_database.h"
#include "tests/support/host_firmware.h"

namespace parser_fixture {

inline constexpr Guid kEngineFormSet = "A1C0FFEE-0000-4000-8000-000000000001"_guid;
inline constexpr Guid kListGuid = "A1C0FFEE-0000-4000-8000-000000000002"_guid;
inline constexpr Guid kStoreGuid = "A1C0FFEE-0000-4000-8000-000000000003"_guid;
inline constexpr size_t kEngineVariables = 55;  // the fixed indices run to 54

struct FakeCache : VariableCacheGrowth {
  size_t size = kEngineVariables;
  std::vector<VariableIndex> loaded;
  std::vector<VariableIndex> reloaded;
  std::vector<std::pair<PageIndex, size_t>> defaultsApplied;

  Status CachesResize(size_t count) override {
    size = count;
    return EFI_SUCCESS;
  }
  Status VariableLoad(VariableIndex index) override {
    loaded.push_back(index);
    return EFI_SUCCESS;
  }
  Status VariableReload(VariableIndex index) override {
    reloaded.push_back(index);
    return EFI_SUCCESS;
  }
  void ControlDefaultsApply(PageIndex page, size_t previousCount) override {
    defaultsApplied.push_back({page, previousCount});
  }
};

struct FakeBox : UnrecoverableErrorBox {
  std::vector<String> titles;
  std::vector<String> messages;
  Status Show(StringView title, StringView message, uint32_t) override {
    if (Failed(status)) return status;
    titles.emplace_back(title);
    messages.emplace_back(message);
    return EFI_SUCCESS;
  }
  Status status = EFI_SUCCESS;  // what showing a box gives
};

struct FakeView : DynamicPageView {
  PageIndex designatedParent = 0;
  std::vector<PageIndex> built;
  std::vector<PageIndex> removed;
  std::optional<PageIndex> shown;
  std::vector<PageIndex> showRequests;
  int rebinds = 0;

  PageIndex DesignatedParentPage() override { return designatedParent; }
  void PageRowBuild(PageIndex page) override { built.push_back(page); }
  void PageRowRemove(PageIndex page) override { removed.push_back(page); }
  std::optional<PageIndex> ShownPage() override { return shown; }
  void PageShow(PageIndex page) override { showRequests.push_back(page); }
  void TreeRebindPages() override { ++rebinds; }
};

struct FakeRefresh : QuestionRefresh {
  std::vector<ControlIndex> refreshed;
  void QuestionRefreshed(ControlIndex control) override { refreshed.push_back(control); }
};

struct FakePaths : DevicePathTexts {
  std::map<HiiHandle, String> paths;
  std::map<StringId, String> strings;
  String DevicePathTextOfHandle(HiiHandle list) override { return paths.contains(list) ? paths[list] : String{}; }
  String StringOf(HiiHandle, StringId id) override { return strings.contains(id) ? strings[id] : String{}; }
};

struct FixedConditions : SuppressCondition {
  bool holds = false;
  bool Holds(const Control&, const IfrPosition&) override { return holds; }
};

class ParserTest : public testing::Test {
 protected:
  ParserTest() {
    SetupData::Tables compiled;
    compiled.pages.push_back({});
    compiled.variables.resize(kEngineVariables);
    compiled.variables[engine_variable::kPasswords] = {.vendor = kStoreGuid, .name = u"AMITSESetup", .size = 80};
    compiled.formSets.push_back({kEngineFormSet});
    data.pages = compiled.pages;
    data.variables = compiled.variables;
    data.formSets = compiled.formSets;
    data.engineFormSet = kEngineFormSet;
    data.KeepAsCompiled();
  }

  HiiHandle Publish(Bytes formPackage, const Guid& listGuid = kListGuid) {
    const Bytes packages[] = {formPackage};
    const std::vector<uint8_t> list = *hii::PackageList(listGuid, packages);
    HiiHandle handle = nullptr;
    EXPECT_EQ(db->NewPackageList(db, reinterpret_cast<const HiiPackageListHeader*>(list.data()), nullptr, &handle),
              EFI_SUCCESS);
    return handle;
  }
  void Update(HiiHandle handle, Bytes formPackage) {
    const Bytes packages[] = {formPackage};
    const std::vector<uint8_t> list = *hii::PackageList(kListGuid, packages);
    EXPECT_EQ(db->UpdatePackageList(db, handle, reinterpret_cast<const HiiPackageListHeader*>(list.data())),
              EFI_SUCCESS);
  }

  static std::vector<uint8_t> Built(hii::FormSetBuilder& set) {
    Result<std::vector<uint8_t>> package = set.Finish();
    EXPECT_TRUE(package) << (set.Error() ? hii::BuildErrorText(*set.Error()) : "");
    return package ? *std::move(package) : std::vector<uint8_t>{};
  }

  // The pages of a package list that can be shown.
  std::vector<const Page*> LivePagesOf(HiiHandle list) const {
    std::vector<const Page*> pages;
    for (const Page& page : data.pages)
      if (page.hii == list && page.life == PageLife::Live) pages.push_back(&page);
    return pages;
  }
  const Control& ControlOf(const Page& page, size_t position) const { return data.controls[page.controls[position]]; }

  uint64_t StoredDynamicPageCount() {
    const HostVariable* variable = firmware.variables().Find(u"DynamicPageCount", kDynamicPageCountGuid);
    if (!variable) return UINT64_MAX;
    return ReadAt<uint64_t>(variable->data, 0).ValueOr(UINT64_MAX);
  }

  HostFirmware firmware;
  HostHiiDatabase database;
  HiiDatabaseProtocol* db = database.protocol();
  SetupData data;
  FakeCache cache;
  FakeBox box;
  FakeView view;
  FakeRefresh refresh;
  FakePaths paths;
  FixedConditions conditions;
  FormSetParser parser{data, {*db, cache, box, view, refresh, paths}};
  DynamicPages dynamic{parser};
};

}  // namespace parser_fixture
