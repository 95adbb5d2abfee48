// Game events: empty initial handler, order, snapshot raises, exact removal.
#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qd {
namespace {

// Shared by all listeners, so it shows the order of calls across them; the fixture empties it
// before each test.
std::vector<std::string> g_log;

struct Listener {
  std::string name;
  GameEvent<int>* event = nullptr;
  // These two make OnValue change the event while it is being raised; event must be set whenever
  // either is used.
  Listener* addOnRaise = nullptr;
  Listener* removeOnRaise = nullptr;

  void OnValue(int v) {
    g_log.push_back(name + ":" + std::to_string(v));
    if (addOnRaise) event->Add<&Listener::OnValue>(addOnRaise);
    if (removeOnRaise) event->Remove<&Listener::OnValue>(removeOnRaise);
  }
  void Other(int v) { g_log.push_back(name + ".other:" + std::to_string(v)); }
};

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
};

TEST_F(EventTest, StartsWithOneEmptyHandler) {
  GameEvent<int> e;
  // The empty handler is part of the count, so HandlerCount is one more than the number of
  // subscriptions.
  EXPECT_EQ(e.HandlerCount(), 1u);
  e.Raise(3);  // no effect, no crash
  EXPECT_TRUE(g_log.empty());
}

TEST_F(EventTest, CallsInSubscriptionOrder) {
  GameEvent<int> e;
  Listener a{"a"}, b{"b"};
  e.Add<&Listener::OnValue>(&a);
  e.Add<&Listener::OnValue>(&b);
  e.Raise(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:1", "b:1"}));
}

TEST_F(EventTest, RemoveTakesExactlyTheObjectAndMethodPair) {
  GameEvent<int> e;
  Listener a{"a"}, b{"b"};
  e.Add<&Listener::OnValue>(&a);
  e.Add<&Listener::Other>(&a);
  e.Add<&Listener::OnValue>(&b);
  e.Remove<&Listener::OnValue>(&a);
  // Both b and Other are known to the event, but not as a pair, so matching on just one of them
  // would remove too much.
  e.Remove<&Listener::Other>(&b);  // never added: no change
  e.Raise(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a.other:2", "b:2"}));
  // Three added and one removed leave two, plus the empty handler.
  EXPECT_EQ(e.HandlerCount(), 3u);
}

TEST_F(EventTest, ChangesDuringARaiseCountFromTheNextRaise) {
  GameEvent<int> e;
  Listener a{"a"}, b{"b"}, c{"c"};
  a.event = &e;
  a.addOnRaise = &c;     // added during the raise
  a.removeOnRaise = &b;  // removed during the raise
  e.Add<&Listener::OnValue>(&a);
  e.Add<&Listener::OnValue>(&b);
  // During this raise a adds c and removes b, yet b is still called and c is not: the raise keeps
  // to the handlers it began with.
  e.Raise(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:1", "b:1"}));
  g_log.clear();
  // Without this reset, a would add c once more during the second raise.
  a.addOnRaise = nullptr;
  a.removeOnRaise = nullptr;
  e.Raise(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:2", "c:2"}));
}

TEST_F(EventTest, ResubscribedListenerHearsEachRaiseOnce) {
  GameEvent<int> e;
  Listener a{"a"};
  e.Add<&Listener::OnValue>(&a);
  e.Remove<&Listener::OnValue>(&a);
  // If the removal had left the first entry in place, the log would show "a:5" twice.
  e.Add<&Listener::OnValue>(&a);
  e.Raise(5);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:5"}));
}

}  // namespace
}  // namespace qd
