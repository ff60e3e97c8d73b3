// The service checks, one function each, grouped by the service that they check.
#pragma once

#include "tests/services/check.h"

namespace service_checks {

Verdict HiiDatabaseExportsTheListIntact();
Verdict HiiDatabaseListsTheFormAndItsDriver();
Verdict HiiDatabaseUpdateReplacesTheForm();
Verdict HiiDatabaseNotifiesAddAndRemove();
Verdict HiiDatabaseForgetsARemovedList();

Verdict HiiStringGetsEachLanguage();
Verdict HiiStringSetsOneLanguage();
Verdict HiiStringAddsAStringInEveryLanguage();
Verdict HiiStringListsTheLanguages();

Verdict HiiFontMeasuresAndDrawsALine();
Verdict HiiFontHasTheFirmwaresGlyphs();
Verdict HiiFontLaysOutTextAsTheFirmwareDoes();

Verdict ConfigRoutingExtractsTheStore();
Verdict ConfigRoutingRoutesTheStore();
// Needs no published driver or package list: the header has an empty device path, and the block is
// eight local bytes.
Verdict ConfigRoutingConvertsBlocks();
Verdict ConfigRoutingExportsTheStore();

Verdict VariablesSetGetAndDelete();
Verdict VariablesReportTheSizeNeeded();
Verdict VariablesKeepTheirAttributes();
Verdict VariablesHoldLargeValues();
Verdict VariablesWalkEveryName();

// Firings may exceed the periods stalled by one at most, so lost ticks do no harm: five firings in
// 20 periods pass, five in 3 fail.
Verdict TimersFirePeriodicallyUntilCancelled();
// Signalled as a, N, b and a again with the level raised to Notify, the events must leave "Nab"
// once it drops.
Verdict NotificationsRunByPriorityThenInOrder();
Verdict EventGroupsSignalEveryMember();
Verdict NotificationsMayCloseEvents();

Verdict ProtocolsInstallLocateAndUninstall();
Verdict ProtocolNotificationsReportNewHandles();

}  // namespace service_checks
