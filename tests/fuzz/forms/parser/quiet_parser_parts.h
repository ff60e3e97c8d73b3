// Surroundings of the parser that answer every call and remember nothing, for runs that judge the parser alone:
// the fuzzers and the benchmarks.
#pragma once

#include "forms/parser/form_set_parser.h"
#include "hii/package.h"

struct QuietCache : VariableCacheGrowth {
  Status CachesResize(size_t) override { return EFI_SUCCESS; }
  Status VariableLoad(VariableIndex) override { return EFI_SUCCESS; }
  Status VariableReload(VariableIndex) override { return EFI_SUCCESS; }
  void ControlDefaultsApply(PageIndex, size_t) override {}
};
struct QuietBox : UnrecoverableErrorBox {
  Status Show(StringView, StringView, uint32_t) override { return EFI_SUCCESS; }
};
struct QuietView : DynamicPageView {
  PageIndex DesignatedParentPage() override { return 0; }
  void PageRowBuild(PageIndex) override {}
  void PageRowRemove(PageIndex) override {}
  std::optional<PageIndex> ShownPage() override { return std::nullopt; }
  void PageShow(PageIndex) override {}
  void TreeRebindPages() override {}
};
struct QuietRefresh : QuestionRefresh {
  void QuestionRefreshed(ControlIndex) override {}
};
struct QuietPaths : DevicePathTexts {
  String DevicePathTextOfHandle(HiiHandle) override { return u"PciRoot(0x0)"; }
  String StringOf(HiiHandle, StringId) override { return u"PciRoot(0x0)"; }
};
struct QuietParserParts {
  QuietCache cache;
  QuietBox box;
  QuietView view;
  QuietRefresh refresh;
  QuietPaths paths;

  FormSetParserParts For(const HiiDatabaseProtocol& database) { return {database, cache, box, view, refresh, paths}; }
};

// Publishes a package list that holds one form package; null when the database refuses it.
inline HiiHandle FormPackagePublish(HiiDatabaseProtocol& database, Bytes formPackage, const Guid& listGuid) {
  const Bytes packages[] = {formPackage};
  const Result<std::vector<uint8_t>> list = hii::PackageList(listGuid, packages);
  HiiHandle handle = nullptr;
  if (!list || Failed(database.NewPackageList(&database, reinterpret_cast<const HiiPackageListHeader*>(list->data()),
                                              nullptr, &handle))) {
    return nullptr;
  }
  return handle;
}

// Compiled setup data with nothing but the root page and the empty variable 0.
inline void SetupDataBare(SetupData& setup) {
  setup.pages.push_back({});
  setup.variables.resize(1);
  setup.KeepAsCompiled();
}
