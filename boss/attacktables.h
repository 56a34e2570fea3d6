// The Vazeveraz's choice of what to do next and the timing of its attacks,
// free of any drawing or game state: the weighted tables it draws its next
// travel state and its attacks from, the shot intervals and counts, how its
// 3rd, 5th, 8th, 10th and 17th hits rewrite them (the fight grows harder in
// steps), and the counter arithmetic of an attack.
#pragma once

#include <vector>

namespace kw {

// Hit counts at which the tables change, and the hit that ends the fight.
inline constexpr int ACK_LEVEL_2 = 3;
inline constexpr int ACK_LEVEL_3 = 5;
inline constexpr int ACK_LEVEL_4 = 8;
inline constexpr int ACK_LEVEL_5 = 10;
inline constexpr int ACK_LEVEL_6 = 17;
inline constexpr int FIGHT_END = 20;

// The rest of every attack: the quiet intervals after its last shot.
inline constexpr int ATTACK_REST = 2;

struct AttackTables {
    // The travel state that follows roaming, by status (0 roam, 1 flank,
    // 2 centre, 3 screech, 4 edge, 5 top or bottom).
    std::vector<int> p_status{0, 1, 1};
    // The attack after the flank state: index i is attack 10 + i.
    std::vector<int> p_1x{1, 1, 1, 1};
    // The attack after the centre state: index i is attack 20 + i.
    std::vector<int> p_2x{1, 1, 1};
    int CF_INT = 10;            // shot interval of attacks 10 and 11
    int cf_f = 8;               // their shots
    int FBS_INT = 12;           // bomb interval of attack 23
    int FBS_F = 3;              // its bombs
    int random_fire_int = 6;    // shot interval of attack 22
    int random_fire_freq = 25;  // its shots
    int ack_21_int = 10;        // shot interval of attack 21
    int ack_21_freq = 7;        // its shots
};

// The changes that the hit bringing the count to `hits` makes (nothing for
// counts other than 3, 5, 8, 10 and 17).
void ChangeTablesForHit(AttackTables& t, int hits);

// attack_counter for an attack: interval * (rest + 1) + shots * interval.
int CalcAttackCounter(int rest, int interval, int shots);
// Whether an attack fires at this counter: a multiple of the interval above
// interval * rest.
bool FireAttack(int attack_counter, int interval, int rest);

// The starting counter of an attack state (10..14, 20..24, 30, 31); side is
// the side the boss attacks from (attack 30 fires 6 meteors from the top and
// bottom edges, 5 from the left and right).
int AttackCounterFor(int status, const AttackTables& t, int side);

// The spread of shot j of the fan attacks: attack 10 widens 0, 1, ..., 7,
// narrows 6, ..., 0 and repeats every 14 shots; attack 11 starts at 7 and
// narrows first.
int FanSpread(int attack, int shot);

// The shot number (0, 1, ...) of a fan attack at this counter.
inline int FanShot(int attack_counter, const AttackTables& t) { return t.cf_f + 2 - attack_counter / t.CF_INT; }

}  // namespace kw
