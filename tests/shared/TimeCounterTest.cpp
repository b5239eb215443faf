/*
 * Checks that a stopped watch keeps its reading and formats rates, and that PumpMessage calls
 * whichever hook is installed at that moment.
 */
#include <gtest/gtest.h>

#include "shared/PumpMessage.h"
#include "shared/TimeCounter.h"

namespace bm {
namespace {

TEST(TimeCounterTest, StoppedWatchKeepsItsSpan) {
  _TimeCounter watch;
  EXPECT_EQ(watch.Seconds(), 0.0);
  watch.Start();
  watch.Stop();
  double span = watch.Seconds();
  EXPECT_GE(span, 0.0);
  EXPECT_EQ(watch.Seconds(), span);
  // The rate is a plain number with two decimals.
  std::string rate = watch.PerSecond(10, nullptr);
  // Guards the index below: the shortest valid rate, such as 0.00, has four characters.
  ASSERT_GE(rate.size(), 4u);
  EXPECT_EQ(rate[rate.size() - 3], '.');
  EXPECT_EQ(watch.PerSecond(10, " files/s").substr(rate.size()), " files/s");
  EXPECT_EQ(watch.PerSecond(0), "0.00");
}

// Lives outside CountPump because the hook takes no argument that could carry it.
int pumped = 0;
void CountPump() { ++pumped; }

TEST(PumpMessageTest, CallsTheInstalledHookOnly) {
  PumpMessage(); // no hook: nothing happens
  SetPumpMessageHook(CountPump);
  PumpMessage();
  PumpMessage();
  // Taking the hook out also keeps later tests in this process from counting.
  SetPumpMessageHook(nullptr);
  PumpMessage();
  EXPECT_EQ(pumped, 2);
}

} // namespace
} // namespace bm
