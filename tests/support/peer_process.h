#pragma once
// Starts a peer program with pipes on its standard input and output.
#include <string>
#include <vector>

// args[0] is the program. Returns the child's pid (-1 on failure); toPeer and fromPeer
// receive our ends of the pipes (-1 on failure).
int spawnPeer(std::vector<std::string> args, int& toPeer, int& fromPeer);
