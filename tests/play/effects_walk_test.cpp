// The per-frame walk over the effect list: effects that remove themselves,
// add others or empty the list while it is being walked.
#include <functional>
#include <string>
#include <vector>

#include "play/effects_support.h"

namespace {

// Names in the order their Update calls ran, shared by every Probe. A test that walks twice clears
// it in between, so each expectation covers one walk alone.
std::vector<std::string> calls;

// An effect that logs its calls and runs an action of the test's choosing.
struct Probe : kw::eyecandy {
    explicit Probe(std::string n, std::function<void(const plat::LinkPtr&)> a = nullptr)
        : name(std::move(n)), action(std::move(a)) {}
    // The name is logged before the action runs, so an effect that removes itself or empties the
    // list still shows up in the log.
    int Update(const plat::LinkPtr& link) override {
        calls.push_back(name);
        EXPECT_EQ(link->Value().get(), this) << "each effect gets its own link";
        if (action) action(link);
        return 0;
    }
    std::string name;
    std::function<void(const plat::LinkPtr&)> action;
};
// Not an eyecandy, so the walk has to step over it and carry on with the effects behind it.
struct NotAnEffect : plat::Object {};

std::shared_ptr<Probe> Add(const std::string& name, std::function<void(const plat::LinkPtr&)> action = nullptr) {
    auto p = std::make_shared<Probe>(name, std::move(action));
    kw::effect_list.AddLast(p);
    return p;
}

class EffectWalk : public kwtest::EffectTest {
protected:
    // The log is a global and outlives a test, so it is emptied here along with the base's reset
    // of the effect list.
    void SetUp() override {
        EffectTest::SetUp();
        calls.clear();
    }
};

using Names = std::vector<std::string>;

TEST_F(EffectWalk, AnEffectThatRemovesItselfDoesNotDisturbTheWalk) {
    Add("a");
    Add("b", [](const plat::LinkPtr& l) { l->Remove(); });
    kw::effect_list.AddLast(std::make_shared<NotAnEffect>());
    Add("c");
    kw::UpdateEffects();
    EXPECT_EQ(calls, (Names{"a", "b", "c"}));
    calls.clear();
    kw::UpdateEffects();
    EXPECT_EQ(calls, (Names{"a", "c"}));
    // Four objects went in and only "b" left: "a", the NotAnEffect and "c" remain.
    EXPECT_EQ(kw::effect_list.Count(), 3);
}

TEST_F(EffectWalk, AnEffectAddedDuringTheWalkRunsInTheSameWalkUnlessTheLastAddedIt) {
    int made = 0;
    bool y_made = false;
    Add("a", [&](const plat::LinkPtr&) {
        // Only the first walk adds "x"; without the counter the second would append another one.
        if (made++ == 0) {
            // Added behind "b", then it adds one more while it is the last.
            Add("x", [&](const plat::LinkPtr&) {
                if (!y_made) Add("y");
                y_made = true;
            });
        }
    });
    Add("b");
    kw::UpdateEffects();
    EXPECT_EQ(calls, (Names{"a", "b", "x"}));
    calls.clear();
    kw::UpdateEffects();
    EXPECT_EQ(calls, (Names{"a", "b", "x", "y"}));
}

TEST_F(EffectWalk, TheOnlyEffectAddingAnotherLeavesItForTheNextFrame) {
    bool made = false;
    Add("only", [&](const plat::LinkPtr&) {
        if (!made) Add("new");
        made = true;
    });
    kw::UpdateEffects();
    EXPECT_EQ(calls, (Names{"only"}));
    calls.clear();
    kw::UpdateEffects();
    EXPECT_EQ(calls, (Names{"only", "new"}));
}

TEST_F(EffectWalk, EmptyingTheListDuringTheWalkEndsIt) {
    // Watches "b" without owning it, so it can tell when the last reference is gone.
    std::weak_ptr<Probe> watched;
    Add("a");
    auto b = Add("b", [&](const plat::LinkPtr& l) {
        kw::effect_list.Clear();
        // The object being updated stays alive until its call returns.
        EXPECT_FALSE(watched.expired());
        EXPECT_TRUE(l->Removed());
    });
    watched = b;
    Add("c");
    // Drops the test's own reference; while it was held, `watched` could not expire after the
    // walk.
    b.reset();
    kw::UpdateEffects();
    EXPECT_EQ(calls, (Names{"a", "b"}));
    EXPECT_TRUE(kw::effect_list.IsEmpty());
    EXPECT_TRUE(watched.expired()) << "the list's reference is dropped once the walk is over";
}

TEST_F(EffectWalk, RemovingAnotherEffectAheadSkipsIt) {
    plat::LinkPtr c_link;
    Add("a", [&](const plat::LinkPtr&) { c_link->Remove(); });
    Add("b");
    // Added directly because Add returns the probe, not its link. The action of "a" captured
    // c_link by reference, so it must be set before the walk starts.
    c_link = kw::effect_list.AddLast(std::make_shared<Probe>("c"));
    Add("d");
    kw::UpdateEffects();
    EXPECT_EQ(calls, (Names{"a", "b", "d"}));
}

}  // namespace
