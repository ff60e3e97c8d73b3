// The service checks on the host's UEFI layer: one test a check, each on a freshly powered host firmware, so that the
// host layer answers as the real firmware does (the same checks run there in a machine test).

#include <gtest/gtest.h>

#include "tests/services/check.h"
#include "tests/support/host_firmware.h"

namespace {

class ServiceCheckTest : public testing::Test {
 public:
  explicit ServiceCheckTest(const service_checks::ServiceCheck& check) : check_(check) {}

  void TestBody() override {
    const service_checks::Verdict verdict = check_.run();
    EXPECT_TRUE(verdict.passed()) << verdict.failure;
  }

 private:
  HostFirmware firmware_;
  const service_checks::ServiceCheck& check_;
};

// The suite's name is what the machine test lists to compare the two sets of checks.
const bool kRegistered = [] {
  for (const service_checks::ServiceCheck& check : service_checks::AllServiceChecks()) {
    testing::RegisterTest("ServiceChecks", check.name, nullptr, nullptr, __FILE__, __LINE__,
                          [&check]() -> testing::Test* { return new ServiceCheckTest(check); });
  }
  return true;
}();

}  // namespace
