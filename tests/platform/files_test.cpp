/*
 * Exercises the platform layer through its public calls: named assets and the streams that read
 * them, files on disk, random numbers and the end of a program. Bytes registered under a name come
 * back through OpenStream with an incbin:: URL, while the same call given a plain path opens a
 * file. The asset registry is shared by the whole process, so the Registry fixture empties it
 * before a test and puts the built-in assets back afterwards. The disk tests work in a temporary
 * directory instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/assets.h"
#include "platform/stream.h"
#include "platform/system.h"
#include "support/temp_dir.h"

namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override { plat::ClearAssetRegistry(); }
    // The registry must be emptied before the built-ins go back in, because a name that is already
    // taken keeps its old bytes.
    void TearDown() override {
        plat::ClearAssetRegistry();
        plat::RegisterBuiltInAssets();
    }
};

// The tests pass sizeof minus 1 to leave out the terminating zero: 7 + 7 + 4 gives 18 bytes.
const unsigned char kLevel[] = "12345\r\n67890\r\nlast";
const unsigned char kOther[] = "other";

TEST_F(Registry, FirstRegistrationWinsAndProtocolWordIgnoresCase) {
    EXPECT_EQ(plat::RegisterAsset("world1.kwl", kLevel, sizeof kLevel - 1), 1);
    EXPECT_EQ(plat::RegisterAsset("world1.kwl", kOther, sizeof kOther - 1), 0);
    for (const char* url : {"incbin::world1.kwl", "Incbin::world1.kwl", "INCBIN::world1.kwl"}) {
        auto s = plat::OpenStream(url);
        ASSERT_TRUE(s) << url;
        EXPECT_EQ(s->Size(), std::int64_t(sizeof kLevel - 1));
        EXPECT_EQ(s->ReadLine(), "12345");
    }
    // The asset name itself is case sensitive, and a single colon does not select the registry.
    EXPECT_FALSE(plat::OpenStream("incbin::World1.kwl"));
    EXPECT_FALSE(plat::OpenStream("incbin:world1.kwl"));
    EXPECT_EQ(plat::RegisteredAssetNames(), std::vector<std::string>{"world1.kwl"});
}

TEST_F(Registry, StreamLinesDropCarriageReturnsAndEndEmpty) {
    plat::RegisterAsset("f", kLevel, sizeof kLevel - 1);
    auto s = plat::OpenStream("incbin::f");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ReadLine(), "12345");
    EXPECT_EQ(s->ReadLine(), "67890");
    EXPECT_EQ(s->ReadLine(), "last");
    EXPECT_TRUE(s->Eof());
    // A blank line would also read as an empty string, so a reader needs Eof to tell the end
    // apart.
    EXPECT_EQ(s->ReadLine(), "");
    EXPECT_TRUE(s->Seek(0));
    EXPECT_EQ(s->ReadByte(), '1');
    EXPECT_FALSE(s->Seek(1000));
}

TEST(Files, PlainFilesOpenFoldersDoNot) {
    kwtest::TempDir dir;
    std::string path = dir.path() + "/a.txt";
    EXPECT_FALSE(plat::FileExists(path));
    EXPECT_FALSE(plat::OpenStream(path));
    std::ofstream(path) << "x\ny";
    EXPECT_TRUE(plat::FileExists(path));
    auto s = plat::OpenStream(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->ReadLine(), "x");
    EXPECT_EQ(s->ReadLine(), "y");
    EXPECT_FALSE(plat::FileExists(dir.path()));
    EXPECT_FALSE(plat::OpenStream(dir.path()));
}

TEST(Files, AtomicWriteReplacesWholeFileAndFailsCleanly) {
    kwtest::TempDir dir;
    std::string path = dir.path() + "/sub/saved.dat";
    ASSERT_TRUE(plat::WriteFileAtomic(path, "first", 5));
    // The second text is shorter on purpose: overwriting in place would leave "2ndst".
    ASSERT_TRUE(plat::WriteFileAtomic(path, "2nd", 3));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(plat::ReadWholeFile(path, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "2nd");
    // A target inside a plain file cannot be written; nothing is left behind.
    EXPECT_FALSE(plat::WriteFileAtomic(path + "/x", "y", 1));
}

TEST(Random, BoundsAreInclusiveInEitherOrderAndSeedsRepeat) {
    plat::SeedRnd(42);
    bool seen_lo = false, seen_hi = false;
    for (int i = 0; i < 2000; ++i) {
        int v = plat::Rand(5, 2);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
        seen_lo |= v == 2;
        seen_hi |= v == 5;
    }
    EXPECT_TRUE(seen_lo && seen_hi);
    plat::SeedRnd(7);
    int a = plat::Rand(0, 1000000);
    plat::SeedRnd(7);
    EXPECT_EQ(plat::Rand(0, 1000000), a);
    EXPECT_EQ(plat::Rand(3, 3), 3);
}

TEST(Program, EndAndRuntimeErrorsGiveStatusAndRunHandlersInReverse) {
    std::string order;
    int code = plat::RunProgram([&] {
        plat::OnEnd([&] { order += "1"; });
        plat::OnEnd([&] { order += "2"; });
        // End carries 3 out as the result of RunProgram. The handlers append to order by
        // reference, so it has to outlive the run.
        plat::End(3);
    });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(order, "21");
    testing::internal::CaptureStderr();
    code = plat::RunProgram([&] { plat::RuntimeError("Frame Number 16 does not exist."); });
    EXPECT_EQ(code, 255);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Frame Number 16 does not exist.\n");
}

}  // namespace
