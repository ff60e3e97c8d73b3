#include "forms/parser/dynamic_pages.h"

#include "uefi/debug.h"

Status DynamicPages::HiiNotifyQueueRun() {
  PackageNotifyQueue& queue = parser_.notifications();
  queue.HiiNotifyListDrain(parser_.handles());
  for (PackageNotice& notice : queue.TakeAll()) {
    switch (notice.change) {
      case PackageChange::New:
        if (parser_.reparseList()) DynPageCleanup();
        DynPageRefresh(notice.hii, std::move(notice.package));
        break;
      case PackageChange::Removed:
        if (parser_.reparseList()) DynPageCleanup();
        DynPageCountUpdate(notice.hii);
        parser_.ReparseModeSet(notice.hii);
        break;
      case PackageChange::Added:
        PackageAdded(notice.hii, std::move(notice.package));
        parser_.ReparseModeSet(std::nullopt);
        DynPageCleanup();
        break;
    }
  }
  queue.PendingClear();
  return EFI_SUCCESS;
}

void DynamicPages::PackageAdded(HiiHandle list, SharedPackage package) {
  HiiHandleList& handles = parser_.handles();
  const std::optional<size_t> entry = handles.IndexOf(list);
  if (!package) package = HiiExportPackageList(parser_.parts().database, list);
  if (!package) return;
  if (!entry) {
    DynPageRefresh(list, std::move(package));
    return;
  }
  SetupData& data = parser_.data();
  const size_t previous = data.variables.size();
  HiiHandleEntry& listed = handles.entries[*entry];
  listed.package = std::move(package);
  listed.parsed = false;
  IfrScanFormSet(listed);
  const Status status = DynPageReparse(*entry);
  VarCacheGrow(list, previous);
  if (status == EFI_SUCCESS) parser_.DynamicPageCountSet(parser_.dynamicPageCount() + 1);
  parser_.parts().cache.VariableReload(engine_variable::kDynamicPageCount);
}

Status DynamicPages::DynPageRefresh(HiiHandle list, SharedPackage package) {
  HiiHandleList& handles = parser_.handles();
  if (handles.entries.empty() || handles.IndexOf(list)) return EFI_SUCCESS;
  if (!package) package = HiiExportPackageList(parser_.parts().database, list);
  if (!package) return EFI_SUCCESS;
  HiiHandleEntry entry{std::move(package), list};
  IfrScanFormSet(entry);
  const size_t at = handles.Insert(std::move(entry));
  const size_t previous = parser_.data().variables.size();
  const Status status = DynPageReparse(at);
  VarCacheGrow(list, previous);
  if (status == EFI_SUCCESS) parser_.DynamicPageCountSet(parser_.dynamicPageCount() + 1);
  parser_.parts().cache.VariableReload(engine_variable::kDynamicPageCount);
  return status;
}

Status DynamicPages::DynPageCountUpdate(HiiHandle list) {
  SetupData& data = parser_.data();
  DynamicPageView& view = parser_.parts().view;
  const std::optional<PageIndex> shown = view.ShownPage();
  parser_.ControlsRelease(list);
  for (size_t i = 1; i < data.pages.size(); ++i) {
    Page& page = data.pages[i];
    if (page.hii != list || page.life != PageLife::Live) continue;
    const auto index = static_cast<PageIndex>(i);
    view.PageRowRemove(index);
    if (shown == index) remembered_ = ShownPage{page.hii, page.form};
    page.life = PageLife::Stale;
  }
  if (parser_.dynamicPageCount() > 0) parser_.DynamicPageCountSet(parser_.dynamicPageCount() - 1);
  parser_.parts().cache.VariableReload(engine_variable::kDynamicPageCount);
  if (const std::optional<size_t> entry = parser_.handles().IndexOf(list)) {
    HiiHandleEntry& listed = parser_.handles().entries[*entry];
    listed.classId = 0;
    listed.subclass = 0;
    listed.parsed = false;
    listed.package.reset();
  }
  return EFI_SUCCESS;
}

Status DynamicPages::DynPageReparse(size_t entry) {
  const Status status = parser_.FormSetParse(entry);
  parser_.RefResolveAll();
  parser_.parts().view.TreeRebindPages();
  return status;
}

Status DynamicPages::DynPageCleanup() {
  SetupData& data = parser_.data();
  if (data.pages.empty() || parser_.handles().entries.empty()) return EFI_UNSUPPORTED;
  if (const std::optional<HiiHandle> list = parser_.reparseList()) {
    VarCacheGrow(*list, data.variables.size());
    parser_.ReparseModeSet(std::nullopt);
  }
  for (Page& page : data.pages) {
    if (page.life != PageLife::Stale) continue;
    page.life = PageLife::Dead;
    page.hii = nullptr;
  }
  return EFI_SUCCESS;
}

void DynamicPages::VarCacheGrow(HiiHandle list, size_t previousCount) {
  SetupData& data = parser_.data();
  VariableCacheGrowth& cache = parser_.parts().cache;
  DynamicPageView& view = parser_.parts().view;
  if (data.variables.size() > previousCount) {
    if (Failed(cache.CachesResize(data.variables.size()))) return;
    for (size_t i = previousCount; i < data.variables.size(); ++i) cache.VariableLoad(static_cast<VariableIndex>(i));
  }
  for (size_t i = 1; i < data.pages.size(); ++i) {
    Page& page = data.pages[i];
    if (page.hii != list || page.life != PageLife::Live) continue;
    if (page.flags.outsideTop && page.parent == kRootPage) page.parent = view.DesignatedParentPage();
    view.PageRowBuild(static_cast<PageIndex>(i));
    cache.ControlDefaultsApply(static_cast<PageIndex>(i), previousCount);
  }
  if (!remembered_) return;
  std::optional<PageIndex> again;
  for (size_t i = 1; i < data.pages.size() && !again; ++i) {
    const Page& page = data.pages[i];
    if (page.life == PageLife::Live && page.hii == remembered_->hii && page.form == remembered_->form) {
      again = static_cast<PageIndex>(i);
    }
  }
  view.PageShow(again && data.pages.size() >= 2 ? *again : view.DesignatedParentPage());
  remembered_.reset();
}
