#include "builds/oc_form.h"

#include "ocform/oc_form_driver.h"
#include "uefi/system_table.h"

Status OcFormMain(Handle, SystemTable* system) {
  SystemTableAttach(system);
  return ocform::TxrFormDriverInit(kOcFormProfile);
}

Status OcFormBMain(Handle, SystemTable* system) {
  SystemTableAttach(system);
  return ocform::TxrFormDriverInit(kOcFormBProfile);
}
