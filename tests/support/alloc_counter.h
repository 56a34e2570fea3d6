// Counts the heap allocations of the test program, each thread on its own
// count, for tests that prove a per-frame path allocates nothing.
#pragma once

namespace kwtest {

// Allocations made so far by the calling thread.
long AllocationsOnThisThread();

}  // namespace kwtest
