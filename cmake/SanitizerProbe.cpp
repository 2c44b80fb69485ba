// Leaks one block from inside GLib, which the leak suppressions cover: the leak check then reads
// the suppression file named in LSAN_OPTIONS, and fails the program when it cannot.
#include <glib.h>

int main() {
  static void* volatile kept;
  kept = g_strdup("left for the leak check");
  kept = nullptr;
  return 0;
}
