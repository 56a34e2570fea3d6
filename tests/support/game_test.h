// Shared by the in-process tests of the game: the keys of the default
// bindings, a clean game state with the embedded assets, the default records,
// the controls and the virtual clock, the input of one presented picture, and
// questions about the objects in effect_list.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/startup.h"
#include "core/controls.h"
#include "core/effects.h"
#include "core/progress.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/display_backend.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/internal.h"

namespace kwtest {

// Keys of the default bindings.
constexpr int KEY_UP = 38, KEY_DOWN = 40, KEY_LEFT = 37, KEY_RIGHT = 39, KEY_JUMP = 32, KEY_START = 13,
              KEY_ESCAPE = 27;

// The objects of one family in effect_list, and one effect pass as level
// play runs it.
struct EffectListQueries {
    template <class T>
    static int CountOf() {
        int n = 0;
        kw::effect_list.Each<T>([&](T&, const plat::LinkPtr&) { ++n; });
        return n;
    }
    template <class T>
    static std::shared_ptr<T> FirstOf() {
        std::shared_ptr<T> found;
        kw::effect_list.Walk([&](const plat::ObjectPtr& o, const plat::LinkPtr&) {
            if (!found) found = std::dynamic_pointer_cast<T>(o);
        });
        return found;
    }
    static void EffectPass() { kw::UpdateEffects(); }
};

class GameTest : public ::testing::Test, public EffectListQueries {
protected:
    void SetUp() override {
        plat::RegisterBuiltInAssets();
        plat::ResizeScreen(640, 480);
        plat::ResetDrawState();
        kw::ResetGameState();
        kw::SetDefaultRecords();
        plat::internal::UseVirtualClock(true);
        plat::backend::ResetInputState();
        kw::SetupControls(0);
        kw::CreateSystemKeys();
    }
    void TearDown() override {
        kw::ResetGameState();
        plat::backend::ResetInputState();
        plat::internal::UseVirtualClock(false);
        plat::ResetDrawState();
    }

    // The controllers of one presented picture, as AppHook advances them.
    static void Present() {
        plat::internal::AdvanceVirtualClock(16);
        if (kw::player_controls) kw::player_controls->Update();
        if (kw::system_keys) kw::system_keys->Update();
        plat::AdvanceSilentAudio(1.0 / 60);
    }
    // A key pressed for one picture and let go before the next.
    static void Tap(int key) {
        plat::input_feed::KeyPress(key);
        Present();
        plat::input_feed::KeyRelease(key);
    }
};

}  // namespace kwtest
