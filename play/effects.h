// The effect list and the base classes of what lives in it.
#pragma once

#include "platform/objlist.h"

namespace kw {

// The live objects of the current screen: effects, transitions, the hero and
// a few other per-frame objects.
extern plat::ObjList effect_list;

// Base of the visual effects. Update advances one frame, draws, and removes
// the object through its own link when it is over.
class eyecandy : public plat::Object {
public:
    float x = 0;
    float y = 0;
    int direction = 0;
    virtual int Update(const plat::LinkPtr& link) = 0;
};

// The per-frame walk over every eyecandy in effect_list.
void UpdateEffects();

}  // namespace kw
