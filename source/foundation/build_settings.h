#pragma once
// Build settings of the full front end: constant bytes compiled into the program, never
// changed at run time, both off in the delivered configuration.
#include <cstdint>

// Built for the KVQ device family: the start dialog is offered and the splash names the
// device's hardware version and board.
constexpr uint8_t kvqFamilyBuild = 0;
// Board-revision build: the splash names the device's revision and board, and every help
// request opens the welcome page.
constexpr uint8_t revisionBuild = 0;
