// The game: takes no options, opens its window and runs.
#include "app/startup.h"
#include "platform/display.h"
#include "platform/system.h"

int main() {
    plat::SelectBackend(plat::BackendKind::Sdl);
    return plat::RunProgram(kw::ProgramEntry);
}
