#include "engine/support.h"

#include "uefi/system_table.h"

Result<PoolBuffer> VarGetAlloc(const char16_t* name, const Guid& vendor, uint32_t* attributes, size_t& size) {
  size = 0;
  if (gRuntime->GetVariable(name, &vendor, attributes, &size, nullptr) != EFI_BUFFER_TOO_SMALL) return EFI_NOT_FOUND;
  PoolBuffer buffer = TRY(PoolBuffer::Allocate(size + 1));
  size_t read = size;
  TRY(gRuntime->GetVariable(name, &vendor, attributes, &read, buffer.data()));
  // The value may have shrunk between the two calls; it never grows past the buffer.
  size = read;
  return buffer;
}

Result<FormSetClass> FormSetGetClass(const SetupData& setup, HiiHandle handle) {
  for (const Page& page : setup.pages) {
    if (page.hii != handle || !handle) continue;
    if (page.formSet >= setup.formSets.size()) return EFI_INVALID_PARAMETER;
    const FormSetRecord& formSet = setup.formSets[page.formSet];
    return FormSetClass{formSet.classId, formSet.subclass};
  }
  return EFI_INVALID_PARAMETER;
}
