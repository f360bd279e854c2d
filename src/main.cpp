// The client program.
#include "shell/main_entry.h"

#if defined(CLIENT_SANITIZE)
// As in the tests: unloading the GL and sound drivers at exit would leave their kept
// allocations without a known library, so the leak check could not tell them from ours.
extern "C" int dlclose(void *) { return 0; }
#endif

int main(int argc, char **argv) { return shell::RunClient(argc, argv); }
