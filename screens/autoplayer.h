// The demo's hero: Kip moved by a recording ("move.dat") instead of the
// controller. He is the hero's own code (player) with its input source set
// to a recording, so he walks, jumps, falls and collides exactly as the
// player does; what he touches only shows its effects (no score, no sound,
// no message, no secret), and nothing can hurt him.
//
// The recording is a sequence of two-byte records with no header: the
// buttons held (bit 0 right, bit 1 left, bit 2 jump) and how many frames
// they are held (0 and 1 both one frame). A file of odd length is the
// runtime error "Improper Playback File".
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "play/hero.h"

namespace kw {

// One record in memory.
class ControlObject {
public:
    std::uint8_t id = 0;  // the buttons
    int timer = 0;        // frames

    static ControlObject Create(int id, int timer);
};

constexpr int RECORD_RIGHT = 1;
constexpr int RECORD_LEFT = 2;
constexpr int RECORD_JUMP = 4;

class AutoPlayer : public player {
public:
    std::deque<ControlObject> controller;  // the records not yet played
    bool loaded = false;                   // the recording was read
    std::uint8_t controlID = 0;            // the buttons of the record being played
    int controlTimer = 0;                  // frames left of it
    int automoveover = 0;                  // 1 once the recording has ended

    explicit AutoPlayer(HeroImages images = HeroImages::Load);

    // A demo hero at (x, y), owned by the caller (not put into effect_list).
    static std::shared_ptr<AutoPlayer> CreateAuto(int x, int y, HeroImages images = HeroImages::Load);

    // Reads the recording first time round, then plays one frame of it
    // (unless stunned: then the recording stands still) and moves.
    int Movement() override;
    int ItemCollect(int col, int row) override;
    // A block hit from below turns the cell above the head's centre into a
    // used block, whatever kind it was and wherever it was found.
    std::string ActivateHitBlock(const Struct_HitBlock& block) override;
    // The buttons of the record being played.
    void ReadInput() override;

    // Reads "incbin::move.dat" (or the recording set by UseRecording).
    void SetupAutoplay();
    void UpdateController();

    // The recording played by every AutoPlayer made afterwards: the bytes of
    // a move.dat (tests and the recording tool); empty goes back to the
    // embedded one.
    static void UseRecording(std::vector<std::uint8_t> bytes);
    static void UseEmbeddedRecording();
};

// Parses a recording; false (and no records) for an odd length.
bool ParseRecording(const std::vector<std::uint8_t>& bytes, std::deque<ControlObject>& out);
// The frames a recording lasts (a record of 0 or 1 frames lasts one).
long RecordingFrames(const std::deque<ControlObject>& records);

}  // namespace kw
