#pragma once

// Before the application object is made: the window's updates go to the X server inside the requests
// themselves instead of through a shared memory segment. The idle window's updates are a few small
// patches twice a second, and each shared-memory update costs a round trip to the server (and a wake-up
// of the event reader thread) before the next one may be drawn.
void preferUpdatesWithoutSharedMemory();
