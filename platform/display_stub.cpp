// Temporary: the back ends replace this file.
#include "platform/display.h"

namespace plat {
namespace {
BackendKind g_kind = BackendKind::Null;
}
void SelectBackend(BackendKind kind, const NullOptions&) { g_kind = kind; }
BackendKind CurrentBackend() { return g_kind; }
void SetScreenSaverInhibited(bool) {}
}  // namespace plat
