// Task priority, pending notifications and timers on the virtual clock.
#include <gtest/gtest.h>

#include "tests/support/host_firmware.h"

namespace {

class Events : public testing::Test {
 protected:
  HostFirmware firmware;
  std::vector<std::string> log;
};

TEST_F(Events, NotificationsWaitForTheLevelToDropAndRunHighestFirst) {
  auto callback =
      Event::Notify(Tpl::Callback, [&] { log.push_back("callback at " + std::to_string(Raw(CurrentTpl()))); });
  auto notifyA = Event::Notify(Tpl::Notify, [&] { log.push_back("notify A"); });
  auto notifyB = Event::Notify(Tpl::Notify, [&] {
    log.push_back("notify B");
    // Signalled from a notification: the callback is still below the current level and waits.
    callback->Signal();
  });
  ASSERT_TRUE(callback && notifyA && notifyB);
  {
    TplGuard raised(Tpl::Notify);
    callback->Signal();
    notifyB->Signal();
    notifyA->Signal();
    notifyA->Signal();  // Already pending: runs once.
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(log, (std::vector<std::string>{"notify B", "notify A", "callback at 8"}));
  EXPECT_EQ(firmware.tpl(), Tpl::Application);

  // Below its level, a notification runs at once.
  log.clear();
  notifyA->Signal();
  EXPECT_EQ(log, std::vector<std::string>{"notify A"});
}

TEST_F(Events, TimersFireInOrderOfDueTimeAsTheClockAdvances) {
  auto late = Event::Timer(Tpl::Callback, [&] {
    log.push_back("late at " + std::to_string(firmware.events().now().hundredsOfNanoseconds));
  });
  auto periodic = Event::Timer(Tpl::Callback, [&] {
    log.push_back("tick at " + std::to_string(firmware.events().now().hundredsOfNanoseconds));
  });
  auto early = Event::Timer(Tpl::Notify, [&] { log.push_back("early"); });
  ASSERT_TRUE(late && periodic && early);
  ASSERT_EQ(late->StartOnce(Milliseconds(30)), EFI_SUCCESS);
  ASSERT_EQ(periodic->StartPeriodic(Milliseconds(20)), EFI_SUCCESS);
  ASSERT_EQ(early->StartOnce(Milliseconds(5)), EFI_SUCCESS);

  firmware.Advance(Milliseconds(45));
  EXPECT_EQ(log, (std::vector<std::string>{"early", "tick at 200000", "late at 300000", "tick at 400000"}));

  log.clear();
  ASSERT_EQ(periodic->Cancel(), EFI_SUCCESS);
  Stall(Seconds(1));  // Stalling moves the clock too.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(firmware.events().now().hundredsOfNanoseconds, Milliseconds(1045).hundredsOfNanoseconds);
}

TEST_F(Events, WaitForEventMovesTheClockToTheNextTimerAndChecksWaitEvents) {
  auto timer = Event::Timer();
  ASSERT_TRUE(timer);
  ASSERT_EQ(timer->StartOnce(Seconds(2)), EFI_SUCCESS);
  int polls = 0;
  auto poll = Event::NotifyWait(Tpl::Callback, [&] { ++polls; });
  ASSERT_TRUE(poll);

  const EventHandle events[] = {poll->get(), timer->get()};
  size_t index = 99;
  EXPECT_EQ(gBoot->WaitForEvent(2, events, &index), EFI_SUCCESS);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(firmware.events().now().hundredsOfNanoseconds, Seconds(2).hundredsOfNanoseconds);
  EXPECT_EQ(polls, 2);  // Once before the clock moved, once after.

  // Above the application level, waiting is refused.
  TplGuard raised(Tpl::Callback);
  EXPECT_EQ(gBoot->WaitForEvent(1, events, &index), EFI_UNSUPPORTED);
}

}  // namespace
