// The crash-safe writer under kills: writers stopped at any moment leave the
// old file or the new one whole, and no pile of temporaries behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_write.h"
#include "platform/assets.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

// One version of the file: a header naming its length, then that many bytes
// of its own letter, then an end mark. Versions differ in length, so a mix
// of two shows.
std::string Version(unsigned n) {
    const std::size_t body = 1000 + (n * 7919u) % 60000;
    return "v" + std::to_string(n) + " " + std::to_string(body) + "\n" + std::string(body, char('a' + n % 26)) + "\nend\n";
}

bool IsWholeVersion(const std::string& text) {
    const auto space = text.find(' '), eol = text.find('\n');
    if (text.empty() || text[0] != 'v' || space == std::string::npos || eol == std::string::npos || eol < space)
        return false;
    const unsigned n = unsigned(std::stoul(text.substr(1, space - 1)));
    return text == Version(n);
}

// The writer child: the test program itself, started again with this
// variable set, writes versions of the file until it is killed. Its loop runs
// before any test does.
const bool kIsWriterChild = [] {
    const char* target = std::getenv("KW_TEST_ATOMIC_WRITER");
    if (!target) return false;
    for (unsigned n = unsigned(::getpid());; ++n) {
        const std::string text = Version(n);
        plat::WriteFileAtomic(target, text.data(), text.size());
    }
}();

pid_t StartWriter(const std::string& target) {
    const std::string var = "KW_TEST_ATOMIC_WRITER=" + target;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(const_cast<char*>(var.c_str()));
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, env.data()) != 0) return -1;
    return pid;
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

std::string Read(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!plat::ReadWholeFile(path, bytes)) return "";
    return std::string(bytes.begin(), bytes.end());
}

TEST(AtomicWrite, WritersKilledAtAnyMomentLeaveAWholeFileAndNoStaleTemporaries) {
    kwtest::TempDir dir;
    const std::string path = dir.path() + "/options.xml";
    const std::string first = Version(0);
    ASSERT_TRUE(plat::WriteFileAtomic(path, first.data(), first.size()));
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round) {
        // Two writers at once: they take turns on the one temporary.
        const pid_t a = StartWriter(path), b = StartWriter(path);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + rng() % 30000));
        ::kill(a, SIGKILL);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        ::kill(b, SIGKILL);
        ::waitpid(a, nullptr, 0);
        ::waitpid(b, nullptr, 0);
        const std::string text = Read(path);
        ASSERT_TRUE(IsWholeVersion(text)) << "round " << round << ": " << text.substr(0, 40);
        for (const std::string& name : Entries(dir.path()))
            ASSERT_TRUE(name == "options.xml" || name == "options.xml.tmp") << "round " << round << " left " << name;
    }
    // The next write takes the temporary over: only the file is left.
    const std::string last = Version(12345);
    ASSERT_TRUE(plat::WriteFileAtomic(path, last.data(), last.size()));
    EXPECT_EQ(Read(path), last);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"options.xml"});
}

TEST(AtomicWrite, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    kwtest::TempDir dir;
    const std::string path = dir.path() + "/saved.dat";
    ASSERT_TRUE(plat::WriteFileAtomic(path, "old", 3));
    // The temporary's name taken by a folder: the write cannot go on.
    std::filesystem::create_directory(plat::AtomicWriteTemporary(path));
    errno = 0;
    EXPECT_FALSE(plat::WriteFileAtomic(path, "new", 3));
    EXPECT_NE(errno, 0);
    EXPECT_EQ(Read(path), "old");
    // A folder in the way of the target's own folder.
    EXPECT_FALSE(plat::WriteFileAtomic(path + "/inside", "x", 1));
    EXPECT_EQ(errno, ENOTDIR);
}

}  // namespace
