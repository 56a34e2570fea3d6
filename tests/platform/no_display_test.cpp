// The real program on a machine with no desktop at all: it must stop with
// its message instead of running in a window no one can see.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(NoDisplay, TheGameStopsWithItsMessageWhenNoWindowCanBeShown) {
    kwtest::TempDir dir;
    const std::string err = dir.path() + "/stderr.txt";
    // No X11, no Wayland, no driver asked for; the sound on SDL's silent
    // driver so that the machine's sound setup does not matter. `timeout`
    // ends a game that runs unseen, which is the fault this looks for.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy KW_DATA_DIR='" +
                            dir.path() + "' timeout 60 '" + KW_RUN_EXE + "' --frames 600 >/dev/null 2>'" + err + "'";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    std::ifstream in(err);
    std::stringstream said;
    said << in.rdbuf();
    EXPECT_NE(WEXITSTATUS(raw), 124) << "the game ran with no window until it was stopped";
    EXPECT_EQ(WEXITSTATUS(raw), 255) << said.str();
    EXPECT_NE(said.str().find("Cannot open the game's window (no display available)."), std::string::npos)
        << said.str();
}

}  // namespace
