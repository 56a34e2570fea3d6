// The record check and the retry rules of a world run: the score a retry
// starts with, how many records of the worlds reached so far beat the
// built-in defaults, the retries a world run gets, and the promotion of a save
// file to "*GAME COMPLETED*" once all fifteen worlds are cleared with every
// record beaten.
#pragma once

namespace kw {

// Three quarters of the attempt's start score, rounded up to a multiple of 5,
// and at least 100.
int RetryScore();
// Records (best score and best total) above the defaults in the worlds cleared
// and the next one; 0 once all fifteen worlds are cleared.
int CountBeatenRecords();
// Sets `retries` (1..3) for a run of current_world. Returns 0.
int ComputeRetries();
// With fifteen worlds cleared and every world's best score and best total
// above the defaults: worlds_cleared becomes 16, return_frame remembers
// frame_number and frame 13 (the congratulations) is selected; answers 1.
// Otherwise nothing changes and it answers 0.
int CheckScoreMaster();

}  // namespace kw
