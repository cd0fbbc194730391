#pragma once
// A working copy of a run of consecutive elements of one array variable: their bytes in the
// configuration image and their names, taken before an editor changes them and stored back to
// undo the change.
#include <cstdint>
#include <string>

class eVariableArrayCopy {
public:
    static constexpr int32_t maxBytes = 2048;
    static constexpr int32_t maxNames = 64;

    // Takes count elements from the variable entry firstEntry on. A run past the variables or
    // the image, over maxBytes or over maxNames elements is refused (traced) and leaves the copy
    // empty.
    bool load(int32_t firstEntry, int32_t count);
    // Writes the copy back; only into the run it was taken from (anything else is refused).
    bool store(int32_t firstEntry, int32_t count) const;

    bool isEmpty() const { return byteCount < 0; }

    int32_t byteCount = -1;  // -1 while empty
    int32_t nameCount = 0;   // 0 when the elements carry no names
    uint8_t data[maxBytes] = {};
    std::string names[maxNames];  // as the names block holds them

private:
    int32_t first = -1;
    int32_t elements = 0;
};
