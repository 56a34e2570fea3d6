/*
 * Builds small object lists, changes them through the list or through the links it hands out, and
 * reads the result back by name. Reading back is itself a typed walk, so objects of another type
 * count in the list but leave no name. The later tests change the list from inside a walk's
 * callback and record which objects still get their turn. Weak pointers show when a removed object
 * is really released, which works only if the test keeps no strong pointer of its own.
 */
#include "platform/objlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Named : plat::Object {
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
};
struct Other : plat::Object {};

std::shared_ptr<Named> Make(const std::string& n) { return std::make_shared<Named>(n); }

std::vector<std::string> Names(plat::ObjList& list) {
    std::vector<std::string> out;
    list.Each<Named>([&](Named& n, const plat::LinkPtr&) { out.push_back(n.name); });
    return out;
}

TEST(ObjList, AddFrontBackCountIndexAndFamilies) {
    plat::ObjList list;
    EXPECT_TRUE(list.IsEmpty());
    list.AddLast(Make("b"));
    list.AddFirst(Make("a"));
    list.AddLast(std::make_shared<Other>());
    list.AddLast(Make("c"));
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(list.Any<Other>());
    // Indexes run from 0 over objects of every type, and the value comes back as the base type,
    // hence the cast. With four objects, 4 is the first index past the end.
    EXPECT_EQ(std::dynamic_pointer_cast<Named>(list.ValueAtIndex(0))->name, "a");
    EXPECT_EQ(list.ValueAtIndex(4), nullptr);
    EXPECT_EQ(list.ValueAtIndex(-1), nullptr);
    list.Reverse();
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c", "b", "a"}));
}

TEST(ObjList, RemovingTwiceThroughTheLinkIsHarmless) {
    plat::ObjList list;
    auto a = Make("a");
    auto link = list.AddLast(a);
    list.AddLast(Make("b"));
    link->Remove();
    link->Remove();
    // Third removal of the same link: the count may fall only once, from 2 to 1, and "b" must stay
    // linked.
    list.Remove(link);
    EXPECT_TRUE(link->Removed());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.Contains(a.get()));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b"}));
}

TEST(ObjList, SelfRemovalDuringAWalkVisitsEveryOtherObjectOnce) {
    plat::ObjList list;
    for (const char* n : {"a", "b", "c", "d"}) list.AddLast(Make(n));
    std::vector<std::string> seen;
    list.Each<Named>([&](Named& n, const plat::LinkPtr& l) {
        seen.push_back(n.name);
        // "b" tests stepping on from a link that has just gone, "d" the same at the end of the
        // list.
        if (n.name == "b" || n.name == "d") l->Remove();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c"}));
}

TEST(ObjList, RemovingTheNextObjectDuringAWalkSkipsIt) {
    plat::ObjList list;
    list.AddLast(Make("a"));
    auto b = list.AddLast(Make("b"));
    list.AddLast(Make("c"));
    std::vector<std::string> seen;
    list.Each<Named>([&](Named& n, const plat::LinkPtr&) {
        seen.push_back(n.name);
        // "b" is unlinked before its turn, so the walk has to go from "a" straight to "c".
        if (n.name == "a") b->Remove();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
}

TEST(ObjList, AppendedDuringAWalkRunsInTheSameWalkUnlessAddedByTheLast) {
    plat::ObjList list;
    list.AddLast(Make("a"));
    list.AddLast(Make("b"));
    std::vector<std::string> seen;
    list.Each<Named>([&](Named& n, const plat::LinkPtr&) {
        seen.push_back(n.name);
        if (n.name == "a") list.AddLast(Make("from-a"));
        if (n.name == "from-a") list.AddLast(Make("from-last"));
    });
    // "from-a" was appended while "a" (not the last) ran: reached. It was the
    // last object when it appended "from-last": that one waits a walk.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "from-a"}));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "from-a", "from-last"}));
}

TEST(ObjList, ClearDuringAWalkEndsItAndFreesNothingEarly) {
    plat::ObjList list;
    std::weak_ptr<Named> wc;
    list.AddLast(Make("a"));
    {
        // The inner scope drops this strong pointer, leaving the list as the owner. Otherwise the
        // weak pointer could not expire at the end.
        auto c = Make("c");
        wc = c;
        list.AddLast(Make("b"));
        list.AddLast(c);
    }
    std::vector<std::string> seen;
    list.Each<Named>([&](Named& n, const plat::LinkPtr& l) {
        seen.push_back(n.name);
        if (n.name == "a") {
            list.Clear();
            l->Remove();  // the object removing itself after the clear
            EXPECT_FALSE(wc.expired());  // kept until the walk ends
            // Added after the clear but inside the same walk: it must stay in the list without
            // being visited.
            list.AddLast(Make("new"));
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(wc.expired());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"new"}));
}

TEST(ObjList, NestedWalksAndRemovalOutsideAWalkReleaseTheObject) {
    plat::ObjList list;
    std::weak_ptr<Named> wa;
    plat::LinkPtr la;
    {
        auto a = Make("a");
        wa = a;
        la = list.AddLast(a);
    }
    list.AddLast(Make("b"));
    int inner = 0;
    list.Each<Named>([&](Named&, const plat::LinkPtr&) {
        // Two outer visits each run a full inner walk over two objects, 2 * 2 = 4. An inner walk
        // that disturbed the outer one's position would change the sum.
        list.Each<Named>([&](Named&, const plat::LinkPtr&) { ++inner; });
    });
    EXPECT_EQ(inner, 4);
    la->Remove();
    // The link variable is still in scope, so this holds only if the removed link has let go of
    // its object.
    EXPECT_TRUE(wa.expired());
}

}  // namespace
