/*
 * Sets planet_count to what PlanetSelectScreen::PlanetCount returns for 0.
 */
#include "screens/screens_state.h"

#include "screens/hub.h"

namespace kw {

void ResetScreensState() { planet_count = PlanetSelectScreen::PlanetCount(0); }

}  // namespace kw
