#pragma once
// What the test prompt was asked so far, by kind: the texts of the message boxes and how many
// prompts of a kind ("progress", "modal", ...) were shown.
#include "support/scripted_prompt.h"

#include <algorithm>
#include <vector>

inline std::vector<wxString> promptMessages()
{
    std::vector<wxString> out;
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "message")
            out.push_back(r.message);
    return out;
}

inline size_t promptCount(const wxString& kind)
{
    const auto records = testPrompt().records();
    return size_t(std::count_if(records.begin(), records.end(), [&](const ePromptRecord& r) { return r.kind == kind; }));
}

// Answers the next labelled box (a "Launch browser" box, say) with button and keeps its record:
// message, caption, style, and the button labels in choices.
inline void answerLabelledBox(int button, ePromptRecord& shown)
{
    ePromptAnswer answer;
    answer.button = button;
    answer.during = [&shown] { shown = testPrompt().last(); };
    testPrompt().push(answer);
}
