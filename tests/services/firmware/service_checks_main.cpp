// The service checks as one application on the real firmware: it runs every check, writes one line for each to the
// debug log and a last line with the counts, then powers the machine off. The machine test reads the lines.

#include "tests/services/check.h"
#include "uefi/debug.h"
#include "uefi/system_table.h"

Status ServiceChecksMain(Handle, SystemTable*) {
  size_t passed = 0;
  size_t failed = 0;
  for (const service_checks::ServiceCheck& check : service_checks::AllServiceChecks()) {
    const service_checks::Verdict verdict = check.run();
    if (verdict.passed()) {
      ++passed;
      DebugPrint("check %a: passed", check.name);
    } else {
      ++failed;
      DebugPrint("check %a: failed: %a", check.name, verdict.failure);
    }
  }
  DebugPrint("service checks: %u of %u passed", passed, passed + failed);
  gRuntime->ResetSystem(ResetType::Shutdown, EFI_SUCCESS, 0, nullptr);
  return EFI_SUCCESS;
}
