/*
 * Rewrites the boss's weights and shot timings at five hit counts, and turns an attack state into
 * the counter it starts from. AttackCounterFor sizes that counter from the tables, and FireAttack
 * picks the values on which a shot leaves, stopping short of the closing rest. Each rewrite
 * replaces just some fields, so the result depends on the earlier ones having been applied in
 * order.
 */
#include "boss/attacktables.h"

#include <cstdlib>

namespace kw {

void ChangeTablesForHit(AttackTables& t, int hits) {
    switch (hits) {
    case ACK_LEVEL_2:
        // The bomb attack 23 joins.
        t.p_1x = {3, 3, 2, 3};
        t.p_2x = {1, 1, 1, 1};
        break;
    case ACK_LEVEL_3:
        // The bomb rain 24 joins; the streams and sprays thicken.
        t.p_1x = {2, 2, 1, 2};
        t.p_2x = {5, 5, 5, 5, 2};
        t.ack_21_int = 8;
        t.ack_21_freq = 14;
        t.random_fire_int = 4;
        t.random_fire_freq = 45;
        break;
    case ACK_LEVEL_4:
        // The edge state with its meteors and the aimed burst 14 join.
        t.p_status = {0, 2, 2, 0, 1};
        t.p_1x = {1, 1, 0, 1, 1};
        // Just the first weight changes: after level 3 the table becomes {1, 5, 5, 5, 2}.
        t.p_2x[0] = 1;
        t.CF_INT = 9;
        t.cf_f = 15;
        break;
    case ACK_LEVEL_5:
        // The flood sweep joins.
        t.p_status = {0, 8, 8, 0, 5, 1};
        t.p_2x = {0, 3, 3, 3, 1};
        t.ack_21_int = 3;
        t.ack_21_freq = 28;
        t.FBS_INT = 12;
        t.FBS_F = 5;
        break;
    case ACK_LEVEL_6:
        // From here on the edge and flood states dominate.
        t.p_status = {0, 2, 3, 0, 4, 4};
        t.p_1x = {1, 1, 0, 0, 1};
        t.p_2x = {0, 1, 0, 1, 1};
        t.CF_INT = 6;
        t.cf_f = 29;
        break;
    default: break;
    }
}

// Interval 10 with 8 shots and rest 2 gives 110; the multiples below that and above 20 are 100
// down to 30, eight in number.
int CalcAttackCounter(int rest, int interval, int shots) { return interval * (rest + 1) + shots * interval; }

bool FireAttack(int attack_counter, int interval, int rest) {
    // A zero interval would divide by zero in the modulo below.
    if (interval <= 0) return false;
    return attack_counter % interval == 0 && attack_counter > interval * rest;
}

int AttackCounterFor(int status, const AttackTables& t, int side) {
    switch (status) {
    case 10:
    case 11: return CalcAttackCounter(ATTACK_REST, t.CF_INT, t.cf_f);
    case 14: return CalcAttackCounter(ATTACK_REST, 4, 15);
    case 21: return CalcAttackCounter(ATTACK_REST, t.ack_21_int, t.ack_21_freq);
    case 22: return CalcAttackCounter(ATTACK_REST, t.random_fire_int, t.random_fire_freq);
    case 23: return CalcAttackCounter(ATTACK_REST, t.FBS_INT, t.FBS_F);
    case 24: return CalcAttackCounter(ATTACK_REST, 4, 30);
    case 30: return CalcAttackCounter(ATTACK_REST, 20, side % 2 == 0 ? 6 : 5);
    case 31: return 320;
    default: return 40;  // 12, 13 and 20: one volley
    }
}

int FanSpread(int attack, int shot) {
    // Adding 6 starts the 14-shot cycle at its zero: shot 0 gives |6 - 6| = 0, shot 7 gives |13 -
    // 6| = 7, and shot 8 wraps to |0 - 6| = 6.
    if (attack == 10) return std::abs((shot + 6) % 14 - 6);
    return std::abs(shot % 14 - 7);
}

}  // namespace kw
