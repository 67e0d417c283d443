/*
 * Checks whom an Event calls, in what order, and what happens when its list changes or an owner
 * dies around a raise. A listener is added under a shared owner with a member function, or under a
 * plain address with a callable, and is removed by the same key. Most tests let the listeners push
 * short strings into one Calls vector and compare it with the expected order. A new event already
 * holds a do-nothing listener, so the counts are one higher than the live listeners added. The
 * last test ties static events to the end of a scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "engine/events/HubResetList.h"
#include "engine/scene/Scene.h"
#define PB_COUNTING_NEW_DEFINITIONS
#include "support/CountingNew.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

using Calls = std::vector<std::string>;

// Keeps a reference to the test's vector, so the vector must outlive it; the tests declare it
// first.
struct Listener {
    Listener(Calls& calls, std::string name) : calls(calls), name(std::move(name)) {}
    Calls& calls;
    std::string name;
    void OnFlag(bool v) { calls.push_back(name + (v ? ":1" : ":0")); }
    void OnOther(bool v) { calls.push_back(name + ".other"); }
};

// Adds nothing of its own: it makes the owner's type differ from the class that the member
// function belongs to.
struct DerivedListener : Listener {
    using Listener::Listener;
};

TEST(Event, RemoveTakesOutTheMostRecentCopy) {
    Calls calls;
    auto a = std::make_shared<Listener>(calls, "a");
    auto b = std::make_shared<Listener>(calls, "b");
    Event<bool> e;
    e.Add(a, &Listener::OnFlag);
    e.Add(b, &Listener::OnFlag);
    e.Add(a, &Listener::OnFlag);
    e.Raise(true);
    EXPECT_EQ(calls, (Calls{"a:1", "b:1", "a:1"}));

    // Of a, b, a the last goes, which leaves a, b. Had the first copy gone, the next raise would
    // show b before a.
    EXPECT_TRUE(e.Remove(a, &Listener::OnFlag));
    calls.clear();
    e.Raise(false);
    EXPECT_EQ(calls, (Calls{"a:0", "b:0"}));
    EXPECT_EQ(e.ListenerCount(), 3);  // do-nothing, a, b
}

TEST(Event, RemoveMatchesOwnerAndMethodTogether) {
    Calls calls;
    auto a = std::make_shared<Listener>(calls, "a");
    auto b = std::make_shared<Listener>(calls, "b");
    Event<bool> e;
    e.Add(a, &Listener::OnFlag);
    EXPECT_FALSE(e.Remove(a, &Listener::OnOther));
    EXPECT_FALSE(e.Remove(b, &Listener::OnFlag));
    // An address under which nothing was added: the removal reports false and leaves the list
    // alone.
    EXPECT_FALSE(e.Remove(&calls));
    e.Raise(true);
    EXPECT_EQ(calls, (Calls{"a:1"}));
    EXPECT_TRUE(e.Remove(a, &Listener::OnFlag));
    EXPECT_FALSE(e.Remove(a, &Listener::OnFlag));
}

TEST(Event, KeyedCallablesAreRemovedMostRecentFirst) {
    Calls calls;
    int keyA = 0, keyB = 0;
    Event<> e;
    e.Add(&keyA, [&] { calls.push_back("a1"); });
    e.Add(&keyB, [&] { calls.push_back("b"); });
    e.Add(&keyA, [&] { calls.push_back("a2"); });
    EXPECT_TRUE(e.Remove(&keyA));
    e.Raise();
    EXPECT_EQ(calls, (Calls{"a1", "b"}));
}

TEST(Event, MembersOfABaseClassBindToADerivedOwner) {
    Calls calls;
    auto d = std::make_shared<DerivedListener>(calls, "d");
    Event<bool> e;
    e.Add(d, &Listener::OnFlag);
    e.Raise(true);
    EXPECT_TRUE(e.Remove(d, &Listener::OnFlag));
    e.Raise(true);
    EXPECT_EQ(calls, (Calls{"d:1"}));
}

TEST(Event, RaiseWithinRaiseCompletesBeforeTheOuterPassGoesOn) {
    Calls calls;
    Event<int> outer;
    Event<int> inner;
    int key1 = 0, key2 = 0;
    inner.Add(&key1, [&](int depth) { calls.push_back("inner" + std::to_string(depth)); });
    // Raising itself at depth 0 starts a full pass at depth 1, which reaches the second listener
    // before the outer pass does: "outer2.1" comes before "outer2.0". The depth check ends the
    // recursion.
    outer.Add(&key1, [&](int depth) {
        calls.push_back("outer1." + std::to_string(depth));
        inner.Raise(depth);
        // The same event again, one level deeper.
        if (depth == 0) outer.Raise(1);
    });
    outer.Add(&key2, [&](int depth) { calls.push_back("outer2." + std::to_string(depth)); });
    outer.Raise(0);
    EXPECT_EQ(calls, (Calls{"outer1.0", "inner0", "outer1.1", "inner1", "outer2.1", "outer2.0"}));
}

TEST(Event, RaiseWalksTheListAsItStoodWhenItBegan) {
    Calls calls;
    Event<> e;
    int first = 0, second = 0, late = 0;
    e.Add(&first, [&] {
        calls.push_back("first");
        // Both changes wait for the next raise.
        e.Remove(&second);
        e.Add(&late, [&] { calls.push_back("late"); });
    });
    e.Add(&second, [&] { calls.push_back("second"); });
    e.Raise();
    EXPECT_EQ(calls, (Calls{"first", "second"}));
    calls.clear();
    // Without this the first listener would run again in the next raise and add another "late".
    e.Remove(&first);
    e.Raise();
    EXPECT_EQ(calls, (Calls{"late"}));
}

TEST(Event, ListenerOfADeadOwnerIsSkipped) {
    Calls calls;
    auto a = std::make_shared<Listener>(calls, "a");
    auto b = std::make_shared<Listener>(calls, "b");
    Event<bool> e;
    e.Add(a, &Listener::OnFlag);
    e.Add(b, &Listener::OnFlag);
    a.reset();
    // The event does not keep its owners alive, and a dead one drops out of the count: the
    // do-nothing listener and b remain.
    EXPECT_EQ(e.ListenerCount(), 2);
    e.Raise(true);
    EXPECT_EQ(calls, (Calls{"b:1"}));
}

struct SelfDropper {
    std::shared_ptr<SelfDropper>* holder = nullptr;
    int hits = 0;
    void OnRaise() {
        holder->reset();  // the last outside reference
        ++hits;           // still alive: the raise holds it for the call
    }
};

TEST(Event, OwnerStaysAliveWhileItsListenerRuns) {
    auto obj = std::make_shared<SelfDropper>();
    std::weak_ptr<SelfDropper> weak = obj;
    // Points at the test's own variable, so the listener can drop the last outside reference to
    // itself while it runs.
    obj->holder = &obj;
    Event<> e;
    e.Add(obj, &SelfDropper::OnRaise);
    e.Raise();
    EXPECT_EQ(obj, nullptr);
    // The raise's hold ends with the raise; if the event kept the owner, this would fail.
    EXPECT_TRUE(weak.expired());
    e.Raise();  // skipped now
}

TEST(Event, RaiseDoesNotAllocate) {
    int hits = 0;
    struct Counter {
        int* hits;
        void On(bool) { ++*hits; }
    };
    auto owner = std::make_shared<Counter>(Counter{&hits});
    Event<bool> e;
    for (int i = 0; i < 20; ++i) {
        e.Add(owner, &Counter::On);
        e.Add(&hits, [&hits](bool) { ++hits; });
    }
    // Read after the listeners are added, since growing the list may allocate; just the raises are
    // measured.
    long long before = test::AllocationCount();
    for (int i = 0; i < 10; ++i) e.Raise(true);
    EXPECT_EQ(test::AllocationCount(), before);
    // 20 rounds add two listeners each, and 10 raises of 40 listeners make 400 calls.
    EXPECT_EQ(hits, 400);
}

// The events are static and outlive every scene, so without a reset one scene's listeners would
// still hear the next scene's raises.
struct TestHub {
    static inline Event<bool> OnFlag;
    static inline Event<> OnPing;
    static void RegisterResets(HubResetList& list) {
        list.Add(OnFlag);
        list.Add(OnPing);
    }
};

TEST(HubResetList, SceneTeardownReturnsHubsToTheirDoNothingListener) {
    test::HeadlessEngine eng;
    Calls calls;
    int key = 0;
    for (int round = 0; round < 2; ++round) {
        // The owner lives outside the scene's block on purpose: when the count falls to 1
        // afterwards, that is the reset at work and not a dead owner being skipped.
        auto a = std::make_shared<Listener>(calls, "a");
        {
            Scene scene(*eng);
            // The list is the scene's own service, so each new scene has to be told of the hubs
            // again; the second round goes through that.
            TestHub::RegisterResets(scene.Service<HubResetList>());
            TestHub::OnFlag.Add(a, &Listener::OnFlag);
            TestHub::OnPing.Add(&key, [&] { calls.push_back("ping"); });
            EXPECT_EQ(TestHub::OnFlag.ListenerCount(), 2);
            TestHub::OnFlag.Raise(true);
            TestHub::OnPing.Raise();
        }
        EXPECT_EQ(TestHub::OnFlag.ListenerCount(), 1);
        EXPECT_EQ(TestHub::OnPing.ListenerCount(), 1);
        TestHub::OnFlag.Raise(false);
        TestHub::OnPing.Raise();
    }
    EXPECT_EQ(calls, (Calls{"a:1", "ping", "a:1", "ping"}));
}

}  // namespace
}  // namespace pb
