#include "forms/parser/hii_handle_list.h"

#include "forms/parser/ifr_walk.h"
#include "uefi/debug.h"

namespace {

using namespace ifr_field;

constexpr size_t kExportProbeSize = 10;
constexpr size_t kFormMapIdAt = 2;

Bytes IfrOf(const HiiHandleEntry& entry) { return entry.package ? Bytes(*entry.package) : Bytes{}; }

}  // namespace

Guid HiiHandleEntry::FormSetGuid() const {
  const std::optional<IfrOpView> op = IfrOpOf(IfrOf(*this).subspan(std::min(size(), kFormPackageIfrStart)));
  return op ? op->GuidAt(kFormSetGuidAt) : Guid{};
}

bool HiiHandleEntry::HasForm(FormId form) const {
  const Bytes ifr = IfrOf(*this);
  for (size_t at = kFormPackageIfrStart; at < ifr.size();) {
    const Result<IfrOpView> op = IfrOpAt(ifr, at);
    if (!op) return false;
    if (op->code() == hii::IfrOp::Form && op->U16(kFormIdAt) == form) return true;
    if (op->code() == hii::IfrOp::FormMap && op->U16(kFormMapIdAt) == form) return true;
    at = op->end();
  }
  return false;
}

SharedPackage HiiExportPackageList(const HiiDatabaseProtocol& database, HiiHandle list) {
  std::vector<uint8_t> exported(kExportProbeSize);
  size_t size = exported.size();
  auto header = [&] { return reinterpret_cast<HiiPackageListHeader*>(exported.data()); };
  Status status = database.ExportPackageLists(&database, list, &size, header());
  if (status == EFI_BUFFER_TOO_SMALL) {
    exported.resize(size);
    status = database.ExportPackageLists(&database, list, &size, header());
  }
  if (Failed(status) || size < sizeof(HiiPackageListHeader)) return nullptr;
  exported.resize(std::min(size, exported.size()));

  const Bytes bytes = exported;
  const size_t listEnd = std::min<size_t>(bytes.size(), ReadAt<uint32_t>(bytes, sizeof(Guid)).ValueOr(0));
  for (size_t at = sizeof(HiiPackageListHeader); at + sizeof(HiiPackageHeader) <= listEnd;) {
    const HiiPackageHeader package{ReadAt<uint32_t>(bytes, at).ValueOr(0)};
    if (package.type() == HiiPackageType::End || package.length() < sizeof(HiiPackageHeader)) break;
    if (at + package.length() > listEnd) break;
    if (package.type() == HiiPackageType::Forms) {
      const Bytes form = bytes.subspan(at, package.length());
      const std::optional<IfrOpView> first = IfrOpOf(form.subspan(kFormPackageIfrStart));
      if (!first || first->code() != hii::IfrOp::FormSet) return nullptr;
      return std::make_shared<const std::vector<uint8_t>>(form.begin(), form.end());
    }
    at += package.length();
  }
  return nullptr;
}

void IfrScanFormSet(HiiHandleEntry& entry) {
  entry.classId = 0;
  entry.subclass = 0;
  const Bytes ifr = IfrOf(entry);
  size_t depth = 0;
  for (size_t at = kFormPackageIfrStart; at < ifr.size();) {
    const Result<IfrOpView> op = IfrOpAt(ifr, at);
    if (!op) return;
    at = op->end();
    if (op->code() == hii::IfrOp::End) {
      if (depth <= 1) return;  // the form set's scope closed
      --depth;
      continue;
    }
    if (op->opensScope()) ++depth;
    if (op->code() != hii::IfrOp::Guid || op->GuidAt(kGuidOpGuidAt) != hii::kIfrExtensionGuid) continue;
    const auto extension = hii::IfrExtension(op->U8(kGuidOpExtensionAt));
    if (extension == hii::IfrExtension::Class) entry.classId = op->U16(kGuidOpClassAt);
    if (extension == hii::IfrExtension::SubClass) {
      entry.subclass = op->U16(kGuidOpClassAt);
      return;
    }
  }
}

Status HiiHandleList::Build(const HiiDatabaseProtocol& database, const std::vector<HiiHandle>* only) {
  entries.clear();
  std::vector<HiiHandle> handles;
  if (only) {
    handles = *only;
  } else {
    size_t size = 0;
    Status status = database.ListPackageLists(&database, HiiPackageType::All, nullptr, &size, nullptr);
    if (status == EFI_BUFFER_TOO_SMALL) {
      handles.resize(size / sizeof(HiiHandle));
      status = database.ListPackageLists(&database, HiiPackageType::All, nullptr, &size, handles.data());
    }
    if (Failed(status) && status != EFI_NOT_FOUND) return status;
    handles.resize(Failed(status) ? 0 : std::min(handles.size(), size / sizeof(HiiHandle)));
  }
  for (HiiHandle handle : handles) {
    SharedPackage package = HiiExportPackageList(database, handle);
    if (!package) continue;
    HiiHandleEntry entry{std::move(package), handle};
    IfrScanFormSet(entry);
    entries.push_back(std::move(entry));
  }
  entries.push_back({});
  return EFI_SUCCESS;
}

size_t HiiHandleList::Find(const Guid& formSet, uint16_t classId, uint16_t subclass, FormId form) const {
  for (size_t i = 0; i + 1 < entries.size(); ++i) {
    const HiiHandleEntry& entry = entries[i];
    if (!entry.package || entry.classId != classId || entry.subclass != subclass) continue;
    if (entry.FormSetGuid() == formSet && entry.HasForm(form)) return i;
  }
  return EngineEntry();
}

std::optional<size_t> HiiHandleList::IndexOf(HiiHandle list) const {
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    if (entries[i].hii == list) return i;
  return std::nullopt;
}

size_t HiiHandleList::Insert(HiiHandleEntry entry) {
  if (entries.empty()) entries.push_back({});
  const size_t at = entries.size() - 1;
  entries.insert(entries.begin() + static_cast<ptrdiff_t>(at), std::move(entry));
  return at;
}
