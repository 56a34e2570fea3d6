// How the Vazeveraz hurts the hero by touching him and flies over a lying
// attack item, how it takes the hits of the attack items (each stuns it; some
// make it screech and harden its attacks), and its destruction after the
// twentieth: 32 power items fly at it, the power-item ring closes on it,
// stars burst around it, it turns cold, shrinks, freezes, cracks and breaks.
#include <cmath>

#include "boss/attackitems.h"
#include "boss/bosseffects.h"
#include "boss/bossmath.h"
#include "boss/vazeveraz.h"
#include "core/sound.h"
#include "platform/system.h"
#include "play/stars.h"

namespace kw {

namespace {

// The sparkles of the freezing body, one every second frame from k 965.
constexpr int FREEZE_SPARKLES[19][2] = {{-46, 17}, {-33, 5}, {-24, 4}, {-11, -16}, {-28, 30}, {-17, 18}, {-8, 7},
                                        {0, 0},    {11, -11}, {-8, 30}, {3, 19},   {12, 9},    {23, -1}, {14, 32},
                                        {23, 20},  {35, 7},   {28, 33}, {38, 22},  {48, 12}};

}  // namespace

int Vazeveraz::OverlapsTarget(int px, int py) {
    return TouchesBody(status, side_selector, anim_counter, x, y, float(px), float(py)) ? 1 : 0;
}

int Vazeveraz::CheckTargets() {
    if (OverlapsTarget(x_suggestion, y_suggestion)) player_damage = 2;
    int c = 0, r = 0;
    if (AttackItemInPlay(c, r) && OverlapsTarget(16 * c + 8, 16 * r + 8)) DestroyLyingAttackItem(c, r);
    return 0;
}

int Vazeveraz::Hurt() {
    if (idle_counter != 0) return 0;
    if (status == BOSS_ROAM && attack_counter > 0) {
        // A roaming taunt or throw is cut short.
        attack_counter = 0;
        face_attack_status = -3;
    }
    ++hits;
    idle_counter = INIT_IDLE_TIMER;
    SoundFX::Stop(SFX_BOSS_TAUNT);
    SoundFX::Play(SFX_BOSS_HURT);
    SoundFX::Play(SFX_BOSS_CRY);
    ChangeTablesForHit(tables, hits);
    if (hits == ACK_LEVEL_3 || hits == ACK_LEVEL_5) status = BOSS_SCREECH;  // when the stun ends
    if (hits == FIGHT_END) {
        // Everything in flight vanishes; the destruction starts.
        projectile_list.clear();
        idle_counter = 1;
    }
    return 0;
}

int Vazeveraz::FireAttackItem(float angle) {
    AttackItemAttacking::Create(Trunc(x + SinDeg(angle) * 320), Trunc(y - CosDeg(angle) * 320), 0);
    return 0;
}

int Vazeveraz::BossDestroying() {
    ++idle_counter;
    if (idle_counter < DESTRUCTION_START) return 0;
    const int k = idle_counter - DESTRUCTION_START;
    if (k % 4 == 0 && k / 4 < 32) {
        // 32 power items, each from a direction 160 degrees on from the one
        // before, with 45 more after every fourth.
        FireAttackItem(float(double(k) / 16.0 * 640.0 + 45.0 * (k / 16)));
    } else if (k == 190) {
        status = BOSS_ROAM;
        side_selector = -1;
        screech_counter = 150;
        face_attack_status = 3;
        SoundFX::Play(SFX_RUBBLE);
    }
    if (k == 100) PowerItemFinalMove::Create(Trunc(x), Trunc(y));
    if (k >= 300 && k < 880 && k % 4 == 0) {
        const int ry = plat::Rand(0, 240) - 120;
        const int rx = plat::Rand(0, 240) - 120;
        itemstar::Create(Trunc(x + rx), Trunc(y + ry));
    }
    if (k >= 965 && k < 1003) {
        if (k == 965) SoundFX::Play(SFX_POWER_ITEM);
        if ((k - 965) % 2 == 0) {
            const int* d = FREEZE_SPARKLES[(k - 965) / 2];
            itemstarsingle::Create(Trunc(x + d[0]), Trunc(y + d[1]));
        }
    }
    if (k == 1100) {
        SoundFX::Play(SFX_BOSS_DESTROYED);
        screech_counter = 450;
    }
    if (k >= 1150 && k < 1500 && (k - 1150) % 50 == 0) SoundFX::Play(SFX_BIG_BURST);
    if (k > 1100 && screech_counter == 0 && !defeated) {
        defeated = 1;
        SoundFX::Stop(SFX_BOSS_DESTROYED);
        BossDefeated::Create(Trunc(x), Trunc(y));
        shake_screen = 150;
    }
    if (screech_counter > 0) --screech_counter;
    return 0;
}

}  // namespace kw
