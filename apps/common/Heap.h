#pragma once
// Process-wide settings of the C library's heap, made once at the start of each program's
// main (the desktop player and the headless runner), before anything allocates much. The
// phone library leaves them alone: its process is the host's.
namespace apps {

// The C library's heap keeps memory flat across games. By default glibc raises its mmap
// threshold each time a large block is freed, so later pictures, sounds and photographs
// come from the heap, whose holes are seldom given back, and each game's peak lands a
// little higher; and each thread that allocates may get an arena of its own. A fixed
// threshold (large blocks mapped, and unmapped when freed) and two arenas keep the peak
// of game 1 the peak of every game (bench/memory_games.sh). Does nothing off glibc.
void keepHeapFlat();

}  // namespace apps
