// The way into a world's secret room and the screen dimmer.
//
// SecretReveal: a hidden secret block hit from below plays a short animation
// and turns its cell into the secret portal "dd" 46 frames later.
// TeleportPortal: touching the portal starts a 470-frame tunnel of blue
// squares; under it the secret room is loaded (at counter 199) and the tunnel
// glides to the room's start, where the hero is made again (at counter 469).
// fader: a black veil that darkens to about 0.76 and stays until the list is
// cleared (level clear and death use it).
//
// SecretReveal runs in the effect pass; faders and teleports have passes of
// their own in level play (faders first).
#pragma once

#include "platform/image.h"
#include "platform/objlist.h"
#include "core/effects.h"

namespace kw {

class SecretReveal : public eyecandy {
public:
    static constexpr int MAXCOUNTER = 45;

    plat::Image image;  // 4 frames of 32 x 32, centred
    int counter = 0;

    SecretReveal();
    int Update(const plat::LinkPtr& link) override;
    // (x, y) inside the hidden block's cell (its corner + 10).
    static int Create(int x, int y);

    void Step(const plat::LinkPtr& link);
    void Draw() const;
};

class fader : public plat::Object {
public:
    float alphaCounter = 0.0f;

    static int Create();
    virtual int Update(const plat::LinkPtr& link);
};

class TeleportPortal : public plat::Object {
public:
    static constexpr int SPACING = 128;
    static constexpr float SPEED = 2.0f;
    static constexpr float LINERATE = 2.0f;
    static constexpr int OFFSET = 80;
    static constexpr int LOAD_COUNTER = 199;
    static constexpr int LAST_COUNTER = 469;

    int x = 0, y = 0;            // the tunnel's centre now
    int x_dist = 0, y_dist = 0;  // from the start centre to the room's start-cell centre
    int x_start = 0, y_start = 0;
    int counter = 0;             // 0..469; 470 once the hero is made

    // (x, y) the centre of the touched secret portal.
    static int Create(int x, int y);
    virtual int Update(const plat::LinkPtr& link);
    // Reads the world's secret room into level_grid and aims the glide at
    // its start cell. The bumped blocks, prize walkers and reveals of the
    // level left behind go first, so that none of them writes into the room.
    virtual int LoadSecretLevel();

    // Update without drawing.
    void Step(const plat::LinkPtr& link);

private:
    void Advance(const plat::LinkPtr& link, bool draw);
};

}  // namespace kw
