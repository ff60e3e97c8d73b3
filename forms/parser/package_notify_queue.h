// The HII Database's notifications about form packages, queued as they come (inside whatever call changed the
// database) and coalesced before the main loop acts on them, so that a list that changed several times in one turn
// is handled once, as it stands now.
#pragma once

#include <vector>

#include "forms/parser/hii_handle_list.h"

enum class PackageChange : uint8_t { New = 1, Removed = 2, Added = 8 };

struct PackageNotice {
  HiiHandle hii = nullptr;
  PackageChange change = PackageChange::New;
  SharedPackage package;  // exported when the notice was queued, for a new or added package
};

class PackageNotifyQueue {
 public:
  explicit PackageNotifyQueue(const HiiDatabaseProtocol& database) : database_(database) {}
  PackageNotifyQueue(const PackageNotifyQueue&) = delete;
  ~PackageNotifyQueue() { Unregister(); }

  // Asks the database for new, removed and added form packages. Only one queue listens at a time.
  Status Register();
  void Unregister();

  // What the notification does: exports the list for a new or added package and queues the notice.
  Status Queue(HiiHandle list, PackageChange change);

  bool pending() const { return pending_; }
  void PendingClear() { pending_ = false; }
  // Oldest first.
  const std::vector<PackageNotice>& notices() const { return notices_; }
  std::vector<PackageNotice> TakeAll();
  void Clear() { notices_.clear(); }

  // Drops the notices that a later one makes moot: repeats of a change, anything before a removal, and an addition
  // to a list that was new in the same turn (which then arrives once, as it stands). `listed` tells the lists whose
  // pages exist. EFI_NOT_FOUND when the newest notice left concerns no listed list.
  Status HiiNotifyListDrain(const HiiHandleList& listed);

  // Removes the notice at `index`, every other notice of its list (`AllOfList`), or every other notice of its list
  // and change (`SameChange`). EFI_NOT_FOUND when nothing was removed.
  enum class RemoveMode : uint8_t { This = 0, AllOfList = 1, SameChange = 3 };
  Status HiiNotifyListRemoveMatching(RemoveMode mode, size_t index);
  Status HiiNotifyListRemove(size_t index) { return HiiNotifyListRemoveMatching(RemoveMode::This, index); }

 private:
  static Status EFIAPI Notify(HiiPackageType type, const Guid* packageGuid, const HiiPackageHeader* package,
                              HiiHandle list, HiiNotifyType notifyType);

  const HiiDatabaseProtocol& database_;
  std::vector<PackageNotice> notices_;
  std::vector<Handle> registrations_;
  bool pending_ = false;
};
