// Keeps the setup data in step with the HII database while setup runs: the main loop hands it the queued package
// notifications each turn, and it parses a new package list, retires the pages of a removed one, parses a changed
// one again into the same page slots, grows the variable caches and keeps "DynamicPageCount".
#pragma once

#include "forms/parser/form_set_parser.h"

class DynamicPages {
 public:
  explicit DynamicPages(FormSetParser& parser) : parser_(parser) {}

  // One turn of the main loop: coalesces the queue and acts on each notice, oldest first.
  Status HiiNotifyQueueRun();

  // A new package list: added before the engine's entry and parsed.
  Status DynPageRefresh(HiiHandle list, SharedPackage package);
  // A removed package list: its pages go stale and their controls' slots free. Always EFI_SUCCESS.
  Status DynPageCountUpdate(HiiHandle list);
  // Parses a listed entry again into the tables.
  Status DynPageReparse(size_t entry);
  // Ends a re-parse: pages that no new page took over die. EFI_UNSUPPORTED without pages or a handle list.
  Status DynPageCleanup();
  // Grows the caches for the variables added since `previousCount` and readies the list's new pages.
  void VarCacheGrow(HiiHandle list, size_t previousCount);

 private:
  void PackageAdded(HiiHandle list, SharedPackage package);

  FormSetParser& parser_;
  // The page shown when its list went away, to be shown again once the list is back.
  struct ShownPage {
    HiiHandle hii;
    FormId form;
  };
  std::optional<ShownPage> remembered_;
};
