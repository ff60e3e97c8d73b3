/*
 * Gathers the check functions into one constant table and hands it out as a span, which the
 * firmware application walks from front to back, logging each entry's name with its verdict.
 * BaseName serves Fail, which starts a failure text with the source file's name and line.
 */
#include "tests/services/checks.h"

namespace service_checks {
namespace {

// Takes the name from the function itself, so a log line cannot name a check other than the one
// that ran.
#define SERVICE_CHECK(name) {#name, name}

// A check that is declared but not listed here still compiles, yet does not run.
constexpr ServiceCheck kChecks[] = {
    SERVICE_CHECK(HiiDatabaseExportsTheListIntact),
    SERVICE_CHECK(HiiDatabaseListsTheFormAndItsDriver),
    SERVICE_CHECK(HiiDatabaseUpdateReplacesTheForm),
    SERVICE_CHECK(HiiDatabaseNotifiesAddAndRemove),
    SERVICE_CHECK(HiiDatabaseForgetsARemovedList),
    SERVICE_CHECK(HiiStringGetsEachLanguage),
    SERVICE_CHECK(HiiStringSetsOneLanguage),
    SERVICE_CHECK(HiiStringAddsAStringInEveryLanguage),
    SERVICE_CHECK(HiiStringListsTheLanguages),
    SERVICE_CHECK(HiiFontMeasuresAndDrawsALine),
    SERVICE_CHECK(HiiFontHasTheFirmwaresGlyphs),
    SERVICE_CHECK(HiiFontLaysOutTextAsTheFirmwareDoes),
    SERVICE_CHECK(ConfigRoutingExtractsTheStore),
    SERVICE_CHECK(ConfigRoutingRoutesTheStore),
    SERVICE_CHECK(ConfigRoutingConvertsBlocks),
    SERVICE_CHECK(ConfigRoutingExportsTheStore),
    SERVICE_CHECK(VariablesSetGetAndDelete),
    SERVICE_CHECK(VariablesReportTheSizeNeeded),
    SERVICE_CHECK(VariablesKeepTheirAttributes),
    SERVICE_CHECK(VariablesHoldLargeValues),
    SERVICE_CHECK(VariablesWalkEveryName),
    SERVICE_CHECK(TimersFirePeriodicallyUntilCancelled),
    SERVICE_CHECK(NotificationsRunByPriorityThenInOrder),
    SERVICE_CHECK(EventGroupsSignalEveryMember),
    SERVICE_CHECK(NotificationsMayCloseEvents),
    SERVICE_CHECK(ProtocolsInstallLocateAndUninstall),
    SERVICE_CHECK(ProtocolNotificationsReportNewHandles),
};

#undef SERVICE_CHECK

}  // namespace

std::span<const ServiceCheck> AllServiceChecks() { return kChecks; }

// The result views the caller's characters, so it must not outlive them.
// "tests/services/checks.cpp" gives "checks.cpp".
std::string_view BaseName(std::string_view path) {
  const size_t slash = path.rfind('/');
  // A path without a slash comes back whole.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace service_checks
