// kipwren-run: the real game code with options for tests, tools and benchmarks.
#include "frame/startup.h"
#include "platform/display.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    plat::SelectBackend(plat::BackendKind::Null);
    return plat::RunProgram(kw::ProgramEntry);
}
