/*
 * ProgramEntry passes control to GameMain, which only calls plat::End(0).
 */
#include "frame/startup.h"

#include "platform/system.h"

namespace kw {

void ProgramEntry() { GameMain(); }

void GameMain() { plat::End(0); }

}  // namespace kw
