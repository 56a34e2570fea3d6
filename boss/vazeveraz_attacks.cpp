// The Vazeveraz's choice of attack when it arrives where its travel state
// took it, and the attacks themselves: fans, spreads, rings, streams and
// sprays of fireballs, fire bombs at the hero or raining over the arena,
// meteors across it from an edge, and the flood sweep that sets row after row
// alight.
#include <algorithm>
#include <numeric>

#include "boss/bossmath.h"
#include "boss/vazeveraz.h"
#include "core/power.h"
#include "core/sound.h"
#include "platform/system.h"

namespace kw {

int Vazeveraz::CalcAttackCounter(int rest, int interval, int shots) {
    attack_counter = kw::CalcAttackCounter(rest, interval, shots);
    return 0;
}

int Vazeveraz::FireAttack(int interval, int rest) { return kw::FireAttack(attack_counter, interval, rest) ? 1 : 0; }

int Vazeveraz::PrepareForAttack() {
    switch (status) {
    case BOSS_FLANK:
        if (suggested_attack >= 0) {
            status = 10 + suggested_attack;
            suggested_attack = -1;
        } else {
            status = 10 + WeightedPick(tables.p_1x);
        }
        if (status < 10) plat::RuntimeError("there is a problem! (10)");
        break;
    case BOSS_CENTRE:
        if (suggested_attack >= 0) {
            status = 20 + suggested_attack;
            suggested_attack = -1;
        } else {
            status = 20 + WeightedPick(tables.p_2x);
        }
        if (status < 20) plat::RuntimeError("there is a problem! (20)");
        break;
    case BOSS_EDGE:
        status = BOSS_METEOR_ATTACK;
        shuffler.resize(side_selector % 2 == 0 ? 6 : 5);
        std::iota(shuffler.begin(), shuffler.end(), 0);
        ShuffleInts(shuffler);
        break;
    case BOSS_TOP_OR_BOTTOM: status = BOSS_FLOOD_ATTACK; break;
    default: return 0;
    }
    attack_counter = AttackCounterFor(status, tables, side_selector);
    // The boss hangs still while it attacks, its mouth opening.
    turn_speed = 0;
    travel_speed = 0;
    face_attack_status = 3;
    return 0;
}

int Vazeveraz::Attack() {
    const int side = side_selector;
    switch (status) {
    case 10:
    case 11:
        if (FireAttack(tables.CF_INT, ATTACK_REST)) {
            const int spread = FanSpread(status, FanShot(attack_counter, tables));
            FireBall(float(90 * side + 180), spread);
            SoundFX::Play(SFX_BOSS_FIREBALLS);
        }
        break;
    case 14:
        if (FireAttack(ACK_14_INT, ACK_14_REST)) {
            const float b = GetBearings(float(GetXAiming()), float(GetYAiming()), float(x_suggestion), float(y_suggestion));
            FireBall(b + 2.0f * float(plat::Rand(0, 8) - 4), 0);
            SoundFX::Play(SFX_BOSS_FIREBALLS);
        }
        break;
    case 21:
        if (FireAttack(tables.ack_21_int, ATTACK_REST)) {
            FireBall(GetBearings(float(GetXAiming()), float(GetYAiming()), float(x_suggestion), float(y_suggestion)), 0);
            SoundFX::Play(SFX_BOSS_FIREBALLS);
        }
        break;
    case 22:
        if (FireAttack(tables.random_fire_int, ATTACK_REST)) {
            FireBall(float(12 * plat::Rand(0, 29)), 0);
            SoundFX::Play(SFX_BOSS_FIREBALLS);
        }
        break;
    case 23:
        if (FireAttack(tables.FBS_INT, ATTACK_REST)) {
            FireBomb(float(x_suggestion), float(y_suggestion), hits >= ACK_LEVEL_3 ? 1 : 0);
            SoundFX::Play(SFX_BURN);
        }
        break;
    case 24:
        if (FireAttack(ACK_24_INT, ACK_24_REST)) {
            // The centre of a random cell of columns 1..38 and rows 4..26.
            const int ty = 16 * (plat::Rand(0, 22) + 4) + 8;
            const int tx = 16 * (plat::Rand(0, 37) + 1) + 8;
            FireBomb(float(tx), float(ty), hits >= ACK_LEVEL_6 ? 2 : hits >= ACK_LEVEL_5 ? 1 : 0);
            SoundFX::Play(SFX_BURN);
        }
        break;
    case BOSS_METEOR_ATTACK:
        if (FireAttack(ACK_30_INT, ACK_30_REST)) {
            // Each shuffled entry once: six columns from the top and bottom
            // edges, five rows from the sides, in random order.
            const int start = side % 2 == 0 ? 180 : 160;
            const int i = (start - attack_counter) / ACK_30_INT - 1;
            if (i < 0 || i >= int(shuffler.size())) break;
            const float s = float(shuffler[std::size_t(i)]);
            switch (side) {
            case 0: Meteor(24 + 118.4f * s, 384, 8); break;
            case 1: Meteor(32, 88 + 76 * s, 10); break;
            case 2: Meteor(24 + 118.4f * s, 96, 8); break;
            case 3: Meteor(608, 88 + 76 * s, 10); break;
            default: break;
            }
            SoundFX::Play(SFX_IMPACT);
        }
        break;
    case BOSS_FLOOD_ATTACK:
        if (attack_counter > 64) {
            // Every multiple of 11 from 308 down to 88: 21 floods, one for
            // each row from the boss's edge to the other (the counter's first
            // reading, 319, would be a 22nd in the wall row: not laid).
            if (attack_counter % 11 == 0 && attack_counter >= 78 && attack_counter <= 308) {
                const int n = (attack_counter - 78) / 11;
                const int row_index = 21 * (side / 2) + n * (1 - side);
                projectile_list.push_back(
                    BossFloodScreen::Create(GetXAiming(), GetYAiming(), row_index, hits >= ACK_LEVEL_6 ? 1 : 0));
                SoundFX::Play(SFX_ACID);
            }
            // Rising from the bottom (side 0) or sinking from the top (side 2).
            y += float(side + 0.4 * (side / 2) - 1 + 0.25 * ((side - 2) / 2));
        } else if (attack_counter == 64) {
            face_attack_status = -3;
        }
        break;
    case 12:
    case 13:
    case 20:
        if (FireAttack(10, ATTACK_REST)) {
            if (status == 13) {
                FireBomb(float(x_suggestion), float(y_suggestion),
                         hits >= ACK_LEVEL_5 ? 2 : hits >= ACK_LEVEL_3 ? 1 : 0);
                SoundFX::Play(SFX_BURN);
            } else if (status == 12) {
                const float a = float(90 * side + 180);
                FireBall(a, 0);
                FireBall(a, 3);
                FireBall(a, 6);
                SoundFX::Play(SFX_BOSS_FIREBALLS);
            } else {
                for (int i = 0; i < 12; ++i) FireBall(float(30 * i), 0);
                SoundFX::Play(SFX_BOSS_FIREBALLS);
            }
        }
        break;
    default: break;
    }
    return 0;
}

int Vazeveraz::FireBall(float angle, int spread) {
    if (angle > 360) angle -= 360;
    const int ax = GetXAiming(), ay = GetYAiming();
    if (spread == 0) {
        projectile_list.push_back(BossFire::Create(ax, ay, Trunc(angle)));
    } else {
        projectile_list.push_back(BossFire::Create(ax, ay, Trunc(angle + 11.25 * spread)));
        projectile_list.push_back(BossFire::Create(ax, ay, Trunc(angle - 11.25 * spread)));
    }
    return 0;
}

int Vazeveraz::FireBomb(float tx, float ty, int severity) {
    const int ax = GetXAiming(), ay = GetYAiming();
    const int x2 = Trunc(tx), y2 = Trunc(ty);
    projectile_list.push_back(FireBombProjectile::Create(
        ax, ay, x2, y2, Trunc(GetBearings(float(ax), float(ay), float(x2), float(y2))), severity));
    return 0;
}

int Vazeveraz::Meteor(float tx, float ty, int speed) {
    const int ax = GetXAiming(), ay = GetYAiming();
    const int x2 = Trunc(tx), y2 = Trunc(ty);
    projectile_list.push_back(
        MeteorBlast::Create(ax, ay, x2, y2, Trunc(GetBearings(float(ax), float(ay), float(x2), float(y2))), speed));
    return 0;
}

}  // namespace kw
