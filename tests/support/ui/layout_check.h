#pragma once
// One layout check for every window the tests show: a visible control must lie inside its
// parent's client area and be at least as wide as its best size (a one-line entry: as wide as
// its text needs; a list scrolls its columns), or a user cannot see it whole.
#include <string>
#include <vector>

class wxWindow;

namespace layout_check {

// One line per visible control of `top` (children at every depth) that lies outside its
// parent's client area or is narrower than its best width (an entry: than its text). Empty
// when the layout is sound.
// Call it after the window is shown and laid out (yield to the event loop first).
std::vector<std::string> problems(wxWindow* top);

// The problems joined one per line, for an assertion's message.
std::string describe(const std::vector<std::string>& found);

} // namespace layout_check

// Passes when `window` has no layout problem; names every one otherwise.
#define EXPECT_LAYOUT_OK(window)                                                               \
    do {                                                                                       \
        const std::vector<std::string> layoutFound_ = layout_check::problems(window);          \
        EXPECT_TRUE(layoutFound_.empty()) << layout_check::describe(layoutFound_);             \
    } while (0)
