// The Vazeveraz, the end boss of world 15 level 10: a great winged fire demon
// that flies over the arena, attacks the hero with fireballs, fire bombs,
// meteors and fire floods, and is beaten by twenty hits of the attack items.
//
// Level play owns the one boss of the level through the LevelBoss interface:
// it passes the hero's centre, calls Update and Draw, and applies the damage
// and shake the boss reports. The class is split over three files: this
// header and vazeveraz.cpp (states, steering, animation, drawing),
// vazeveraz_attacks.cpp (the weighted choice of attacks and the attacks) and
// vazeveraz_hits.cpp (contact, hits taken and the destruction).
#pragma once

#include <memory>
#include <vector>

#include "boss/attacktables.h"
#include "boss/projectiles.h"
#include "platform/image.h"
#include "play/boss_api.h"

namespace kw {

class BossAppearing;

class Vazeveraz : public LevelBoss, public std::enable_shared_from_this<Vazeveraz> {
public:
    static constexpr int INIT_DIRECTION_TIMER = 30;
    static constexpr int INIT_TURN_SPEED = 3;
    static constexpr int INIT_TRAVEL_TIMER = 300;
    static constexpr int ANIM_SPEED = 50;
    static constexpr int INIT_IDLE_TIMER = 50;
    static constexpr int ACK_14_INT = 4, ACK_14_FREQ = 15, ACK_14_REST = 2;
    static constexpr int ACK_24_INT = 4, ACK_24_FREQ = 30, ACK_24_REST = 2;
    static constexpr int ACK_30_INT = 20, ACK_30_FREQ = 6, ACK_30_REST = 2;
    static constexpr int MAX_TRAVEL_SPEED = 400;  // hundredths of a pixel a frame
    // Frames of the destruction sequence after which the boss reports its
    // defeat (counted by idle_counter from the twentieth hit).
    static constexpr int DESTRUCTION_START = 50;

    // The weighted tables and the timing of the attacks (p_status, p_1x,
    // p_2x, CF_INT, cf_f, FBS_INT, FBS_F, random_fire_int, random_fire_freq,
    // ack_21_int, ack_21_freq).
    AttackTables tables;

    // The pictures, shared with every other boss of the level.
    plat::Image body_front_img, body_side_img, body_down_img, body_up_img;
    plat::Image head_front_img, head_side_img, head_down_img, head_up_img;
    plat::Image head_front_hurt_img, head_side_hurt_img, head_down_hurt_img, head_up_hurt_img;
    plat::Image body_vanishing, body_freezing, body_breaking;

    // status, juststarted, player_damage, shake_screen and defeated are
    // LevelBoss's.
    int x_suggestion = 639;  // the hero's centre as level play last passed it
    int y_suggestion = 479;
    int x_destination = 0;  // the travel target
    int y_destination = 0;
    float x = 320;  // the boss's centre
    float y = 240;
    float direction = 0;  // the heading, kept in (-180, 180]
    float destDeg = 0;    // the bearing to the travel target
    int directDiff = 0;   // the signed turn still needed
    float compMoveSpeed = 0;
    int speed_counter = 0;
    int target_travel_speed = 0;
    int travel_speed = 0;  // hundredths of a pixel a frame
    int direction_timer = INIT_DIRECTION_TIMER;
    int turn_speed = INIT_TURN_SPEED;
    int travel_counter = INIT_TRAVEL_TIMER;
    int idle_counter = 0;    // stun frames after a hit; counts up during the destruction
    int side_selector = -1;  // the side of the current state; -1 none chosen
    int attack_counter = 0;
    std::vector<BossProjectilePtr> projectile_list;
    int hits = 0;
    int anim_counter = 0;  // the wing-beat phase, 0..299
    int anim_intervals = 12;
    int anim_intervals_target = 12;
    int anim_frame_calc = 1;     // the body frame 0..3
    int face_attack_status = 0;  // the mouth: 3 opening, -3 closing, 0 still
    int face_anim_counter = 0;   // the mouth's opening 0..29; the head frame is this div 10
    int screech_counter = 0;
    int suggested_attack = -1;
    std::vector<int> shuffler;  // the meteor order of attack 30
    std::unique_ptr<BossAppearing> appearing;

    Vazeveraz();
    ~Vazeveraz() override;

    // LevelBoss.
    int SuggestDestination(int x, int y) override;
    int Update() override;
    int Draw() override;
    int IsFightOver() override;

    int SetDestination(int x, int y);
    int UpdateAnimation();
    int GetXAiming();
    int GetYAiming();
    int DrawBoss();
    int FindShortestPath();
    int SideOutOfBounds(int side);
    int NewTravelTarget();
    // The first lying attack item "Ia" in the grid, row by row from the top.
    int AttackItemInPlay(int& column, int& row);

    // vazeveraz_attacks.cpp
    int FireBall(float angle, int spread);
    int FireBomb(float x, float y, int severity);
    int Meteor(float x, float y, int speed);
    int Attack();
    int PrepareForAttack();
    int FireAttack(int interval, int rest);
    int CalcAttackCounter(int rest, int interval, int shots);

    // vazeveraz_hits.cpp
    int OverlapsTarget(int x, int y);
    int CheckTargets();
    // One hit of an attack item; nothing while the boss is stunned.
    int Hurt();
    int BossDestroying();
    int FireAttackItem(float angle);

private:
    void StateCode();
    void Steer();
    void MoveOrArrive();
    void SpeedUp();
    void Roam();
    void Flank();
    void Screech();
    void Edge();
    void TopOrBottom();
    void Appear();
    void Roar();
    void AttackState();
    void UpdateProjectiles();
    void DrawSidePose();
    void DrawDestruction();
};

// Loads every picture of the boss and its fight ahead of time.
void PreloadBossImages();

}  // namespace kw
