// The client program.
#include "shell/main_entry.h"

int main(int argc, char **argv) { return shell::RunClient(argc, argv); }
