// The test program runs game code without the game's start-up: it wires the
// hooks between the layers once, as start-up does, before any test runs.
#include <gtest/gtest.h>

#include "app/startup.h"

namespace {

class GameHooks : public ::testing::Environment {
public:
    void SetUp() override { kw::InstallGameHooks(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new GameHooks);

}  // namespace
