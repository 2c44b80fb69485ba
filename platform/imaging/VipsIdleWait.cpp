// libvips 8.14 (Debian 12's) lets a worker thread that waited 15 s for a task leave its thread
// set, but the thread takes itself off the set's free list only after its wait ran out: a task
// handed to it in that moment is lost with the thread, and the picture call that handed it
// (a save, a copy to memory) waits for it for ever, as a seller's picture job would. That
// wait is the only one libvips makes with a time limit, and it reaches it through the dynamic
// linker: this stand-in, compiled into every program that links the picture layer, waits until
// a task or the set's end comes, so an idle worker stays in the set (as libvips' workers did
// before 8.14) and no task goes to a leaving one.
//
// No libvips header here, and names of our own bound to libvips' symbols: the file is compiled
// into programs without libvips' include path, and may share a unity batch with a file that
// has libvips' own declarations.
#include <cstdint>

extern "C" {
int MerchoraVipsSemaphoreDown(void* semaphore) __asm__("vips_semaphore_down");
int MerchoraVipsIdleWait(void* semaphore, int64_t timeout) __asm__("vips_semaphore_down_timeout");
}

int MerchoraVipsIdleWait(void* semaphore, int64_t) { return MerchoraVipsSemaphoreDown(semaphore); }
