#include "board/test_forms/test_forms_publish.h"

#include "uefi/debug.h"
#include "uefi/system_table.h"

namespace test_forms {

namespace {

constexpr char kEnglish[] = "en-US";

}  // namespace

std::vector<uint8_t> TestPackageList(const Guid& listGuid, hii::FormSetBuilder& set, StringId languageName,
                                     std::span<const hii::StringEntry> strings) {
  const auto form = set.Finish();
  const auto package = hii::StringPackage(kEnglish, languageName, strings);
  if (!form || !package) Panic("a test form does not build");
  const Bytes views[] = {*form, *package};
  auto list = hii::PackageList(listGuid, views);
  if (!list) Panic("a test package list does not build");
  return *std::move(list);
}

Status TestFormsPublish(PublishedForms& forms, HiiDatabaseProtocol& database, const Guid& vendor,
                        HiiConfigAccessProtocol& access, std::vector<uint8_t> list) {
  forms.path = OwnedDevicePath();
  forms.handle = nullptr;
  forms.path.Append(path_node::kHardwareVendor, BytesOf(vendor));
  TRY(gBoot->InstallMultipleProtocolInterfaces(&forms.handle, &DevicePath::kGuid, forms.path.get(),
                                               &HiiConfigAccessProtocol::kGuid, &access, nullptr));
  forms.list = std::move(list);
  return database.NewPackageList(&database, reinterpret_cast<const HiiPackageListHeader*>(forms.list.data()),
                                 forms.handle, &forms.hii);
}

}  // namespace test_forms
