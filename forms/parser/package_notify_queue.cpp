#include "forms/parser/package_notify_queue.h"

#include "uefi/debug.h"

namespace {

// The database calls its notification without a context, so the queue that listens is found here.
PackageNotifyQueue* gListening = nullptr;

constexpr HiiNotifyType kNotifications[] = {HiiNotifyType::NewPack, HiiNotifyType::RemovePack, HiiNotifyType::AddPack};

}  // namespace

Status PackageNotifyQueue::Register() {
  Unregister();
  for (const HiiNotifyType type : kNotifications) {
    Handle registration = nullptr;
    const Status status =
        database_.RegisterPackageNotify(&database_, HiiPackageType::Forms, nullptr, Notify, type, &registration);
    if (Failed(status)) {
      Unregister();
      return status;
    }
    registrations_.push_back(registration);
  }
  gListening = this;
  return EFI_SUCCESS;
}

void PackageNotifyQueue::Unregister() {
  for (Handle registration : registrations_) database_.UnregisterPackageNotify(&database_, registration);
  registrations_.clear();
  if (gListening == this) gListening = nullptr;
}

Status EFIAPI PackageNotifyQueue::Notify(HiiPackageType, const Guid*, const HiiPackageHeader*, HiiHandle list,
                                         HiiNotifyType notifyType) {
  if (!gListening) return EFI_SUCCESS;
  return gListening->Queue(list, PackageChange(Raw(notifyType)));
}

Status PackageNotifyQueue::Queue(HiiHandle list, PackageChange change) {
  PackageNotice notice{list, change, nullptr};
  if (change != PackageChange::Removed) notice.package = HiiExportPackageList(database_, list);
  notices_.push_back(std::move(notice));
  pending_ = true;
  return EFI_SUCCESS;
}

std::vector<PackageNotice> PackageNotifyQueue::TakeAll() {
  std::vector<PackageNotice> taken = std::move(notices_);
  notices_.clear();
  return taken;
}

Status PackageNotifyQueue::HiiNotifyListRemoveMatching(RemoveMode mode, size_t index) {
  if (index >= notices_.size()) return EFI_INVALID_PARAMETER;
  const PackageNotice given = notices_[index];
  size_t removed = 0;
  for (size_t i = notices_.size(); i-- > 0;) {
    const bool match = mode == RemoveMode::This
                           ? i == index
                           : i != index && notices_[i].hii == given.hii &&
                                 (mode == RemoveMode::AllOfList || notices_[i].change == given.change);
    if (!match) continue;
    notices_.erase(notices_.begin() + static_cast<ptrdiff_t>(i));
    ++removed;
  }
  return removed ? EFI_SUCCESS : EFI_NOT_FOUND;
}

Status PackageNotifyQueue::HiiNotifyListDrain(const HiiHandleList& listed) {
  std::vector<bool> dropped(notices_.size(), false);
  auto dropOlder = [&](size_t newer, auto&& matches) {
    for (size_t j = 0; j < newer; ++j)
      if (!dropped[j] && notices_[j].hii == notices_[newer].hii && matches(notices_[j])) dropped[j] = true;
  };

  // A change seen twice counts once, as it was last.
  for (size_t i = notices_.size(); i-- > 0;) {
    if (dropped[i] || notices_[i].change == PackageChange::New) continue;
    for (size_t j = 0; j < notices_.size(); ++j) {
      if (j != i && notices_[j].hii == notices_[i].hii && notices_[j].change == notices_[i].change) dropped[j] = true;
    }
  }

  Status result = EFI_SUCCESS;
  for (size_t i = notices_.size(); i-- > 0;) {
    if (dropped[i]) continue;
    PackageNotice& notice = notices_[i];
    const bool isListed = listed.IndexOf(notice.hii).has_value();
    result = isListed ? EFI_SUCCESS : EFI_NOT_FOUND;
    switch (notice.change) {
      case PackageChange::Removed:
        // Whatever came before a removal is moot; a list the engine never showed needs nothing at all.
        dropOlder(i, [](const PackageNotice&) { return true; });
        if (!isListed) dropped[i] = true;
        break;
      case PackageChange::Added:
        if (!isListed) {
          // A list that gained its form set in this turn, or was new in it: it arrives once, as it stands now.
          notice.change = PackageChange::New;
          dropOlder(i, [](const PackageNotice& older) { return older.change == PackageChange::New; });
          break;
        }
        // A removal before it makes the pair a re-parse of the list; the walk goes on before that removal.
        for (size_t j = i; j-- > 0;) {
          if (!dropped[j] && notices_[j].hii == notice.hii && notices_[j].change == PackageChange::Removed) {
            i = j;
            break;
          }
        }
        break;
      case PackageChange::New: break;
    }
  }
  size_t kept = 0;
  for (size_t i = 0; i < notices_.size(); ++i)
    if (!dropped[i]) notices_[kept++] = std::move(notices_[i]);
  notices_.resize(kept);
  if (notices_.empty()) return EFI_SUCCESS;
  return result;
}
