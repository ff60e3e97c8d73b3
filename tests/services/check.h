// The vocabulary of the service checks: a check is a named function that uses the firmware's services through gBoot,
// gRuntime and our protocol headers alone, and returns a verdict. The same checks run as host tests on the host's
// UEFI layer and as one application on the real firmware, so that the two cannot come to differ unnoticed.
#pragma once

#include <span>
#include <string>

#include "uefi/format.h"
#include "uefi/status.h"

namespace service_checks {

// Empty when the check passed; else what was seen instead of what was expected, and where.
struct Verdict {
  std::string failure;

  bool passed() const { return failure.empty(); }
};

inline Verdict Pass() { return {}; }

std::string_view BaseName(std::string_view path);

template <typename... Arguments>
Verdict Fail(const char* file, int line, std::string_view format, const Arguments&... arguments) {
  return {StrFormat("%a:%d: ", BaseName(file), line) + StrFormat(format, arguments...)};
}

struct ServiceCheck {
  const char* name;
  Verdict (*run)();
};

// Every check, in the order in which they run.
std::span<const ServiceCheck> AllServiceChecks();

}  // namespace service_checks

// Ends the check with a failure unless the condition holds; the rest of the arguments describe what was seen.
#define CHECK_THAT(condition, format, ...)                                                                  \
  do {                                                                                                      \
    if (!(condition)) return ::service_checks::Fail(__FILE__, __LINE__, format __VA_OPT__(, ) __VA_ARGS__); \
  } while (0)

// Ends the check with a failure unless the call returns the status expected.
#define CHECK_STATUS(expected, call)                                                                   \
  do {                                                                                                 \
    const Status checkStatus_ = (call);                                                                \
    if (checkStatus_ != (expected)) {                                                                  \
      return ::service_checks::Fail(__FILE__, __LINE__, "%a returned %r, not %r", #call, checkStatus_, \
                                    Status(expected));                                                 \
    }                                                                                                  \
  } while (0)

// Ends the check with a failure unless the call succeeds.
#define CHECK_OK(call) CHECK_STATUS(EFI_SUCCESS, call)

// Ends the check with its failure when a nested step fails.
#define CHECK_STEP(call)                             \
  do {                                               \
    ::service_checks::Verdict stepVerdict_ = (call); \
    if (!stepVerdict_.passed()) return stepVerdict_; \
  } while (0)
