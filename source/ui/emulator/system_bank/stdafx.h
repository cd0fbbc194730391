#pragma once
// The generated system bank source includes the firmware's precompiled header first.
#include <cstdint>
