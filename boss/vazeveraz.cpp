/*
 * Runs the boss as a state machine, one step per Update call. The hero's position arrives through
 * SuggestDestination, and the states turn it into a destination, a travel speed and a mouth
 * movement. Steer and MoveOrArrive then carry the boss to that destination, where arriving in a
 * travel state leads on to an attack. The counters link the parts: idle_counter suspends the
 * states while the boss is stunned or dying, attack_counter times throws and taunts, and
 * screech_counter times the screech and the roar and also drives the trembling in the drawing
 * code. Projectiles are updated after the boss, whatever it is doing, and are drawn over it.
 */
#include "boss/vazeveraz.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "boss/appearance.h"
#include "boss/bossmath.h"
#include "core/power.h"
#include "core/sound.h"
#include "platform/draw.h"
#include "platform/system.h"
#include "play/levelgrid.h"

namespace kw {

namespace {

// One sheet with its drawing handle. The entries with zeros for their numbers are drawn with frame
// 0 alone, while the others are indexed by a wing, mouth or destruction frame.
struct BossPicture {
    EffectPicture picture;
    float hx, hy;  // the handle; -1: centred
};

constexpr BossPicture BODY_FRONT{{"vazeveraz_body_front.png", 300, 241, 4}, -1, -1};
constexpr BossPicture BODY_SIDE{{"vazeveraz_body_side.png", 284, 270, 4}, 126, 135};
constexpr BossPicture BODY_DOWN{{"vazeveraz_body_down.png", 256, 194, 4}, 128, 85};
constexpr BossPicture BODY_UP{{"vazeveraz_body_up.png", 276, 169, 4}, -1, -1};
constexpr BossPicture HEAD_FRONT{{"vazeveraz_head_front.png", 92, 119, 3}, 46, 84};
constexpr BossPicture HEAD_SIDE{{"vazeveraz_head_side.png", 96, 113, 3}, 36, 81};
constexpr BossPicture HEAD_DOWN{{"vazeveraz_head_down.png", 92, 99, 3}, 46, 74};
constexpr BossPicture HEAD_UP{{"vazeveraz_head_up.png", 130, 80, 3}, 65, 54};
constexpr BossPicture HEAD_FRONT_HURT{{"vazeveraz_head_front_hurt.png", 0, 0, 0}, 70, 57};
constexpr BossPicture HEAD_SIDE_HURT{{"vazeveraz_head_side_hurt.png", 0, 0, 0}, 66, 77};
constexpr BossPicture HEAD_DOWN_HURT{{"vazeveraz_head_down_hurt.png", 0, 0, 0}, 84, 86};
constexpr BossPicture HEAD_UP_HURT{{"vazeveraz_head_up_hurt.png", 0, 0, 0}, 64, 60};
constexpr BossPicture VANISHING{{"vazeveraz_vanishing.png", 0, 0, 0}, 136, 60};
constexpr BossPicture FROZEN{{"vazeveraz_frozen.png", 126, 77, 5}, 63, 31};
constexpr BossPicture BREAKING{{"vazeveraz_break.png", 126, 77, 7}, 63, 31};

plat::Image Load(const BossPicture& p) { return SharedImageWithHandle(p.picture, p.hx, p.hy); }

// Covers 10..19, wider than the 10..14 that IsAttackState accepts, so a status of 15..19 is drawn
// and aimed as a side pose but runs no attack code.
bool IsFlankAttack(int status) { return status >= 10 && status <= 19; }
bool IsSidePose(int status) { return IsFlankAttack(status) || status == 30 || status == 31; }
bool IsTravelState(int status) { return status == 1 || status == 2 || status == 4 || status == 5; }
bool IsAttackState(int status) {
    return (status >= 10 && status <= 14) || (status >= 20 && status <= 24) || status == 30 || status == 31;
}

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// Loads each picture and drops the result, relying on the pictures being shared with the
// constructor's later loads. A picture added to the table above belongs in this list too, or its
// first load waits for the constructor.
void PreloadBossImages() {
    for (const BossPicture* p : {&BODY_FRONT, &BODY_SIDE, &BODY_DOWN, &BODY_UP, &HEAD_FRONT, &HEAD_SIDE, &HEAD_DOWN,
                                 &HEAD_UP, &HEAD_FRONT_HURT, &HEAD_SIDE_HURT, &HEAD_DOWN_HURT, &HEAD_UP_HURT,
                                 &VANISHING, &FROZEN, &BREAKING})
        Load(*p);
    PreloadProjectileImages();
    PreloadAppearanceImages();
}

Vazeveraz::Vazeveraz()
    : body_front_img(Load(BODY_FRONT)),
      body_side_img(Load(BODY_SIDE)),
      body_down_img(Load(BODY_DOWN)),
      body_up_img(Load(BODY_UP)),
      head_front_img(Load(HEAD_FRONT)),
      head_side_img(Load(HEAD_SIDE)),
      head_down_img(Load(HEAD_DOWN)),
      head_up_img(Load(HEAD_UP)),
      head_front_hurt_img(Load(HEAD_FRONT_HURT)),
      head_side_hurt_img(Load(HEAD_SIDE_HURT)),
      head_down_hurt_img(Load(HEAD_DOWN_HURT)),
      head_up_hurt_img(Load(HEAD_UP_HURT)),
      body_vanishing(Load(VANISHING)),
      body_freezing(Load(FROZEN)),
      body_breaking(Load(BREAKING)) {
    // StateCode does nothing in this state, so the boss stays in it until something else changes
    // the status.
    status = BOSS_WAIT;
    x_destination = plat::Rand(80, 560);
    y_destination = plat::Rand(200, 320);
    projectile_list.reserve(64);
}

Vazeveraz::~Vazeveraz() = default;

// Stores the point that aiming, flanking and the projectile hit tests use. It has to be refreshed
// before Update, or these work with the hero's previous position.
int Vazeveraz::SuggestDestination(int px, int py) {
    x_suggestion = px;
    y_suggestion = py;
    return 0;
}

int Vazeveraz::SetDestination(int px, int py) {
    x_destination = px;
    y_destination = py;
    return 0;
}

int Vazeveraz::IsFightOver() { return hits >= FIGHT_END ? 1 : 0; }

// ---- the frame ---------------------------------------------------------------------

int Vazeveraz::Update() {
    // Damage and shake are reported for one frame (a shake of -1 stays until
    // something sets it again).
    if (player_damage > 0) player_damage = 0;
    if (shake_screen > 0) shake_screen = 0;

    // The state code comes first so that a destination or speed it sets already counts for this
    // frame's steering and movement. attack_counter drops only afterwards, so the states compare
    // against the value before the decrement. A stun skips all of this and thereby freezes the
    // attack timing too.
    if (idle_counter <= 0 && hits < FIGHT_END) {
        StateCode();
        Steer();
        MoveOrArrive();
        if (attack_counter > 0) --attack_counter;
        CheckTargets();
    } else if (hits < FIGHT_END) {
        // Stunned after a hit.
        --idle_counter;
        // The destination is redrawn just before the stun runs out, so a roaming boss does not
        // resume its old course.
        if (status == BOSS_ROAM && idle_counter == 1) NewTravelTarget();
    } else {
        BossDestroying();
    }

    // The mouth opens or closes.
    if (face_attack_status != 0) {
        // With a step of 3 the mouth needs ten frames to open: 0, 3, up to 27, then 30, clamped to
        // 29. The clamp matters because the head frame is the counter divided by 10, and 30 would
        // ask for a fourth frame where the sheets have three. Closing runs 29, 26, down to 2, then
        // -1, clamped to 0.
        if ((face_attack_status > 0 && face_anim_counter < 30) || (face_attack_status < 0 && face_anim_counter > 0))
            face_anim_counter += face_attack_status;
        face_anim_counter = std::clamp(face_anim_counter, 0, 29);
    }
    // Brings the heading back into the range above -180 up to 180; exactly -180 becomes 180. One
    // correction is enough for the small turn made in a frame.
    if (!(direction > -180)) direction += 360;
    if (direction > 180) direction -= 360;
    if (status < BOSS_WAIT || status > BOSS_ROAR) UpdateAnimation();
    UpdateProjectiles();
    return 0;
}

void Vazeveraz::UpdateProjectiles() {
    // Damage is not summed: when several projectiles touch the hero in one frame, the last one in
    // the list decides the kind. The shake is overwritten in the same way.
    for (auto& p : projectile_list) {
        p->update();
        if (p->HitsTarget(x_suggestion, y_suggestion)) player_damage = p->DamageKind();
        if (p->shake_screen > 0) shake_screen = p->shake_screen;
    }
    // Erasing waits until the loop is over, so a projectile that finishes in this frame still gets
    // its hit test and reports its shake.
    projectile_list.erase(std::remove_if(projectile_list.begin(), projectile_list.end(),
                                         [](const BossProjectilePtr& p) { return p->remove != 0; }),
                          projectile_list.end());
}

void Vazeveraz::StateCode() {
    switch (status) {
    case BOSS_ROAM: Roam(); break;
    case BOSS_FLANK: Flank(); break;
    case BOSS_CENTRE:
        SetDestination(320, 240);
        SpeedUp();
        break;
    case BOSS_SCREECH: Screech(); break;
    case BOSS_EDGE: Edge(); break;
    case BOSS_TOP_OR_BOTTOM: TopOrBottom(); break;
    case BOSS_APPEAR: Appear(); break;
    case BOSS_ROAR: Roar(); break;
    default:
        if (IsAttackState(status)) AttackState();
        break;  // BOSS_WAIT: nothing
    }
}

// ---- steering ----------------------------------------------------------------------

void Vazeveraz::Steer() {
    destDeg = GetBearings(float(Trunc(x)), float(Trunc(y)), float(x_destination), float(y_destination));
    const int d = Trunc(destDeg - direction);
    // The shorter turn, -180..180.
    directDiff = d - (d / 181) * 360;
    // Whole degrees are compared, so once the difference truncates to 0 the heading takes over the
    // exact bearing, fraction included. Otherwise it turns by a full turn_speed.
    if (directDiff == 0) direction = destDeg;
    if (directDiff != 0) {
        compMoveSpeed = float(Sign(directDiff) * turn_speed);
        direction += compMoveSpeed;
    } else {
        compMoveSpeed = 0;
    }
}

void Vazeveraz::MoveOrArrive() {
    const int tx = Trunc(x), ty = Trunc(y);
    // Arrival means being within 8 pixels on both axes. A tolerance is needed because the boss
    // moves in steps and along curves and would seldom land on the exact point.
    if (tx < x_destination - 8 || tx > x_destination + 8 || ty < y_destination - 8 || ty > y_destination + 8) {
        // Heading 0 points up the screen and 90 to the right, hence the minus on y. travel_speed
        // is in hundredths of a pixel per frame, so 250 moves the boss 2.5 pixels.
        y = float(y - CosDeg(direction) * travel_speed / 100.0);
        x = float(x + SinDeg(direction) * travel_speed / 100.0);
        return;
    }
    // The next destination is drawn before the attack is prepared, so whatever PrepareForAttack
    // sets is not overwritten here.
    NewTravelTarget();
    if (IsTravelState(status)) PrepareForAttack();
}

// Five times in six the target is a random point of the middle area. Otherwise it is the hero's
// position, or, on a further one in four chance, the centre of a cell holding "Ia"; when no such
// cell exists the hero is the target after all. The grid is searched only if that second roll
// succeeds.
int Vazeveraz::NewTravelTarget() {
    if (plat::Rand(0, 5) == 0) {
        int c = 0, r = 0;
        if (plat::Rand(0, 3) == 1 && AttackItemInPlay(c, r)) SetDestination(16 * c + 8, 16 * r + 8);
        else SetDestination(x_suggestion, y_suggestion);
    } else {
        const int ty = plat::Rand(200, 320);
        const int tx = plat::Rand(80, 560);
        SetDestination(tx, ty);
    }
    direction_timer = INIT_DIRECTION_TIMER;
    turn_speed = INIT_TURN_SPEED;
    return 0;
}

int Vazeveraz::AttackItemInPlay(int& column, int& row) {
    // Scans row by row from the top, so the topmost match wins, and the leftmost within its row.
    // The outputs stay untouched when nothing is found.
    for (int r = 0; r < GRID_ROWS; ++r)
        for (int c = 0; c < GRID_COLUMNS; ++c)
            if (level_grid[c][r][0] == "Ia") {
                column = c;
                row = r;
                return 1;
            }
    return 0;
}

// Called once a frame by the states that fly to a set place, so the speed builds up gradually. The
// turn speed is set only while the boss is still accelerating.
void Vazeveraz::SpeedUp() {
    if (travel_speed < MAX_TRAVEL_SPEED) {
        travel_speed += 5;
        turn_speed = 10;
    }
}

// The kw:: prefix is required here and below: inside the class the member's name hides the free
// function of the same name.
int Vazeveraz::SideOutOfBounds(int side) { return kw::SideOutOfBounds(side, x_suggestion, y_suggestion) ? 1 : 0; }

int Vazeveraz::FindShortestPath() { return kw::FindShortestPath(x, y, x_suggestion, y_suggestion); }

// ---- the states ----------------------------------------------------------------------

void Vazeveraz::Roam() {
    // Roaming lasts as long as travel_counter. Until then the speed drifts by 5 a frame toward a
    // target of 200 to 300, redrawn after 50 to 200 frames; afterwards the boss brakes to a
    // standstill, which from 300 takes 60 frames.
    if (travel_counter > 0) --travel_counter;
    if (speed_counter > 0) {
        --speed_counter;
    } else {
        speed_counter = 50 * plat::Rand(1, 4);
        target_travel_speed = 25 * plat::Rand(0, 4) + 200;
    }
    if (travel_counter > 0) {
        if (travel_speed < target_travel_speed) travel_speed = std::min(target_travel_speed, travel_speed + 5);
        else if (travel_speed > target_travel_speed) travel_speed = std::max(target_travel_speed, travel_speed - 5);
    } else {
        travel_speed = std::max(0, travel_speed - 5);
    }
    // Each time the timer runs out without a new target the boss turns 2 degrees a frame faster,
    // up to about 20, so a target it keeps circling comes within reach. NewTravelTarget resets
    // both values.
    if (direction_timer > 0) {
        --direction_timer;
    } else if (turn_speed < 20) {
        direction_timer += INIT_DIRECTION_TIMER;
        turn_speed += 2;
    }
    // Now and then a taunt (the mouth opens and the boss cries out), and once
    // it has been hit, a fire bomb thrown at the hero.
    if (travel_counter > 0 && travel_counter % 20 == 0) {
        // The roll happens every twentieth frame and succeeds once in 51 times. A taunt started
        // here makes attack_counter nonzero, which rules out the throw below in the same frame.
        if (plat::Rand(0, 50) == 0 && attack_counter == 0) {
            attack_counter = 92;
            face_attack_status = 3;
            SoundFX::Play(SFX_BOSS_TAUNT);
        }
        if (hits > 0 && plat::Rand(0, 75) == 0 && attack_counter == 0) {
            attack_counter = 30;
            face_attack_status = 3;
        }
    }
    // Both actions share one countdown. A throw starts at 30, releases its bomb at 24 and closes
    // the mouth from 9 down. A taunt starts at 92 and would pass 24 as well, so at 31 it jumps to
    // 11, past the throw and straight to the closing.
    if (attack_counter == 31) {
        attack_counter = 11;  // the taunt ends without a throw
    } else if (attack_counter == 24) {
        FireBomb(float(x_suggestion), float(y_suggestion), hits >= ACK_LEVEL_3 ? 1 : 0);
        SoundFX::Play(SFX_BURN);
    } else if (attack_counter >= 1 && attack_counter <= 9) {
        face_attack_status = -3;
    }
    // The next state is picked only at a full stop. For a flank the side has to be chosen now,
    // because Flank reads side_selector before doing anything else.
    if (travel_speed == 0 && travel_counter == 0) {
        status = WeightedPick(tables.p_status);
        if (status == BOSS_FLANK) side_selector = FindShortestPath();
    }
}

void Vazeveraz::Flank() {
    // The point is worked out anew each frame, so the boss follows a hero who moves while it is
    // approaching.
    int fx = 0, fy = 0;
    FlankPoint(side_selector, x_suggestion, y_suggestion, fx, fy);
    // A hero inside the screen always has a side in bounds (the top and the
    // bottom cannot both be out); the bound keeps a hero off the screen from
    // turning this into an endless search.
    for (int tries = 0; SideOutOfBounds(side_selector) && tries < 4; ++tries) {
        side_selector = FindShortestPath();
        FlankPoint(side_selector, x_suggestion, y_suggestion, fx, fy);
    }
    SetDestination(fx, fy);
    SpeedUp();
}

void Vazeveraz::Screech() {
    if (screech_counter == 0) {
        screech_counter = 190;
        attack_counter = 0;
        travel_counter = 0;
        face_attack_status = 3;
        // Marks the side as not chosen, so that Edge or TopOrBottom draws a fresh one when its
        // state begins.
        side_selector = -1;
        travel_speed = 0;
        SoundFX::Play(SFX_BOSS_ROAR);
    }
    if (screech_counter > 0) {
        --screech_counter;
        shake_screen = 2;
    }
    if (screech_counter == 0 && (hits == ACK_LEVEL_3 || hits == ACK_LEVEL_5)) {
        // Must come after the countdown block, which has just set the shake to 2. Update clears
        // only positive values, so -1 persists.
        shake_screen = -1;
        if (hits < ACK_LEVEL_5) {
            status = BOSS_CENTRE;
            SetDestination(320, 240);
            suggested_attack = 4;  // the next centre attack is the bomb rain
        } else {
            status = BOSS_TOP_OR_BOTTOM;
            SetDestination(320, 0);  // replaced in the state's first frame
        }
        face_attack_status = -3;
    }
}

void Vazeveraz::Edge() {
    // The side and the point along it are drawn once, on the state's first frame; after that
    // side_selector is no longer -1 and the destination holds while the boss speeds up.
    if (side_selector == -1) {
        side_selector = plat::Rand(0, 3);
        switch (side_selector) {
        case 0:
            y_destination = 104;
            x_destination = 16 * plat::Rand(0, 32) + 64;
            break;
        case 1:
            x_destination = 557;
            y_destination = 16 * plat::Rand(0, 16) + 128;
            break;
        case 2:
            y_destination = 376;
            x_destination = 16 * plat::Rand(0, 32) + 64;
            break;
        default:
            x_destination = 83;
            y_destination = 16 * plat::Rand(0, 16) + 128;
            break;
        }
    }
    SpeedUp();
}

void Vazeveraz::TopOrBottom() {
    if (side_selector == -1) {
        side_selector = 2 * plat::Rand(0, 1);
        SetDestination(320, side_selector == 0 ? 376 : 104);
    }
    SpeedUp();
}

void Vazeveraz::Appear() {
    // The entrance object is created on the state's first frame and released once it reports done.
    if (!appearing) appearing = BossAppearing::Create(x, y);
    appearing->Update();
    if (appearing->done) {
        appearing.reset();
        // The status has to change before the Draw call, since Draw leaves the boss out during
        // BOSS_APPEAR.
        status = BOSS_ROAR;
        Draw();  // the entrance drew nothing in this frame
        BossAppeared::Create(Trunc(x), Trunc(y));
        SoundFX::Play(SFX_BOSS_SNARL);
    }
}

void Vazeveraz::Roar() {
    // Zero means the roar has not begun. The counter is set and lowered in the same frame, so the
    // roar lasts 130 updates, and the check for zero below can only succeed at its end.
    if (screech_counter == 0) {
        screech_counter = 130;
        face_attack_status = 3;
    }
    if (screech_counter > 0) {
        --screech_counter;
        shake_screen = 2;
    }
    if (screech_counter == 0) {
        shake_screen = -1;
        status = BOSS_ROAM;
        juststarted = 1;  // level play opens the fight in its next frame
        face_attack_status = -3;
    }
}

void Vazeveraz::AttackState() {
    if (attack_counter > 0) {
        // The test for a positive value starts the closing once, ten frames before the attack
        // ends.
        if (face_attack_status > 0 && attack_counter <= 10) face_attack_status = -3;
    } else {
        side_selector = -1;
        status = BOSS_ROAM;
        travel_counter = INIT_TRAVEL_TIMER;
    }
    // Also runs in the frame that ends the attack, when the status is already BOSS_ROAM.
    Attack();
}

// ---- the wing beat -------------------------------------------------------------------

int Vazeveraz::UpdateAnimation() {
    // The wing rate moves toward its target by 1 a frame, so changes of pace are smooth; a stun
    // sets it at once instead. Half the rate is added to a cycle of 300, so a rate of 20 gives a
    // beat of 30 frames and 60 one of 10.
    if (idle_counter == 0) {
        if (status == BOSS_ROAM) anim_intervals_target = travel_counter > 5 ? 20 : 12;
        else if (IsTravelState(status) || (status >= 10 && status <= 31)) anim_intervals_target = 30;
        else if (status == BOSS_SCREECH) anim_intervals_target = 50;
    } else if (idle_counter > 0) {
        anim_intervals_target = hits >= FIGHT_END && idle_counter >= DESTRUCTION_START ? 60 : 40;
        anim_intervals = anim_intervals_target;
    }
    anim_intervals += Sign(anim_intervals_target - anim_intervals);
    anim_counter += anim_intervals / 2;
    while (anim_counter >= 300) anim_counter -= 300;
    // Folds the cycle into a forward and backward run: quotients 0, 1, 2, 3, 4, 5 give frames 0,
    // 1, 2, 3, 2, 1.
    anim_frame_calc = 3 - std::abs(anim_counter / ANIM_SPEED - 3);
    return 0;
}

// ---- the aiming point -----------------------------------------------------------------

int Vazeveraz::GetXAiming() {
    // Sides 1 and 3 shift the point by the same amount in opposite directions, matching the side
    // view, which is mirrored for side 3.
    if (IsSidePose(status)) {
        if (side_selector == 1) return Trunc(x - 8);
        if (side_selector == 3) return Trunc(x + 8);
    }
    return Trunc(x);
}

int Vazeveraz::GetYAiming() {
    if (IsSidePose(status)) {
        switch (side_selector) {
        case 0: return Trunc(y + 4);
        case 1:
        case 3: return Trunc(y - 14);
        case 2: return Trunc(y - 10);
        default: break;
        }
    }
    return Trunc(y - 16);
}

// ---- drawing -------------------------------------------------------------------------

int Vazeveraz::Draw() {
    if (status != BOSS_WAIT && status != BOSS_APPEAR) DrawBoss();
    for (auto& p : projectile_list) p->draw();
    return 0;
}

int Vazeveraz::DrawBoss() {
    // Order matters: a side pose takes precedence over the destruction pictures, and the front
    // view also covers the first 400 counts of the destruction.
    if (IsSidePose(status)) {
        DrawSidePose();
    } else if (hits >= FIGHT_END && idle_counter - DESTRUCTION_START > 400) {
        DrawDestruction();
    } else {
        // Facing the viewer, shaken while it screeches or roars.
        const int bob = std::abs(anim_counter / ANIM_SPEED - 3);
        // The angle jumps 100 degrees with each count, so a running screech_counter throws the
        // picture about on a circle one pixel in radius. The 3 - bob term lowers the body by 0 to
        // 3 pixels in step with the wing frame.
        const double j = 100.0 * screech_counter;
        const float bx = float(x - CosDeg(j)), by = float(y + SinDeg(j) + 3 - bob);
        DrawImageFrame(body_front_img, bx, by, anim_frame_calc);
        const bool hurt = idle_counter < 240 && (hits >= FIGHT_END || (idle_counter > 0 && hits < FIGHT_END));
        if (hurt) DrawImageFrame(head_front_hurt_img, bx, by, 0);
        else DrawImageFrame(head_front_img, bx, by, face_anim_counter / 10);
    }
    return 0;
}

void Vazeveraz::DrawSidePose() {
    const int bob = std::abs(anim_counter / ANIM_SPEED - 3);
    const float bx = x, by = y + 3 - float(bob);
    const bool hurt = idle_counter > 0;
    const int mouth = face_anim_counter / 10;
    // A side_selector outside 0..3 draws nothing, so a side must be set before a side pose begins.
    switch (side_selector) {
    case 0:
        DrawImageFrame(body_down_img, bx, by, anim_frame_calc);
        if (hurt) DrawImageFrame(head_down_hurt_img, bx, by, 0);
        else DrawImageFrame(head_down_img, bx, by, mouth);
        break;
    case 1:
    case 3:
        if (side_selector == 3) plat::SetScale(-1, 1);
        DrawImageFrame(body_side_img, bx, by, anim_frame_calc);
        if (hurt) DrawImageFrame(head_side_hurt_img, bx, by, 0);
        else DrawImageFrame(head_side_img, bx, by, mouth);
        // The scale stays in force for later drawing, so without this reset the projectiles drawn
        // next would be mirrored as well.
        plat::SetScale(1, 1);
        break;
    case 2:
        DrawImageFrame(body_up_img, bx, by, anim_frame_calc);
        if (hurt) DrawImageFrame(head_up_hurt_img, bx, by, 0);
        else DrawImageFrame(head_up_img, bx, by, mouth);
        break;
    default: break;
    }
}

void Vazeveraz::DrawDestruction() {
    // Replaced by its cold picture, it shrinks, freezes, trembles, cracks in
    // seven steps and shakes hard for its last 50 frames.
    const int k = idle_counter - DESTRUCTION_START;
    const double j = 100.0 * screech_counter;
    if (k < 904) {
        float s = 1;
        // Shrinks from full size at 496 to 0.4 at 880, where the fixed value takes over without a
        // jump; at 688 the scale is 448 / 640 = 0.7.
        if (k >= 496 && k < 880) s = float(640 - (k - 496)) / 640.0f;
        else if (k >= 880) s = 0.4f;
        plat::SetScale(s, s);
        DrawImageFrame(body_vanishing, x, y, 0);
    } else if (k < 954) {
        // Ten counts per frame: 904..953 runs through frames 0 to 4, and the next branch holds
        // frame 4 while trembling.
        DrawImageFrame(body_freezing, x, y, (k - 904) / 10);
    } else if (k < 1150) {
        DrawImageFrame(body_freezing, float(x - CosDeg(j)), float(y + SinDeg(j)), 4);
    } else if (k < 1500) {
        // Fifty counts per frame: 1150..1499 gives frames 0 to 6, the whole sheet. The last branch
        // stays on frame 6 with a wider shake, 4 pixels across and 2 down.
        DrawImageFrame(body_breaking, float(x - CosDeg(j)), float(y + SinDeg(j)), (k - 1150) / 50);
    } else {
        DrawImageFrame(body_breaking, float(x - 4 * CosDeg(j)), float(y + 2 * SinDeg(j)), 6);
    }
    plat::SetScale(1, 1);
}

}  // namespace kw
