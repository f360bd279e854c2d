#pragma once
/// The client program's entry: parses the command line and runs the game until it quits.

namespace shell {

int RunClient(int argc, char **argv);

}  // namespace shell
