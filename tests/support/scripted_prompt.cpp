/*
 * Answers prompts from a queue and keeps a record of them. A prompt method that asks something
 * first calls record(), then take(), which hands over the oldest answer or files the prompt as
 * unanswered; the method then turns the answer, or a default, into its result. Progress dialogs
 * bypass the queue and report their steps into the prompt's shared update list. One mutex guards
 * the shared state and is held only inside the small helpers, never while a test's callback runs.
 */
#include "support/scripted_prompt.h"

// Holds a reference to the prompt that made it, so it must not outlive that prompt.
class eScriptedProgress final : public eIProgress {
public:
    explicit eScriptedProgress(eScriptedPrompt& owner) : owner(owner) {}
    bool update(int value, const wxString& message) override { return note(value, message); }
    bool pulse(const wxString& message) override { return note(-1, message); }
    void setRange(int) override {}

private:
    // The count is per dialog, while cancelAfter is read afresh at each step, so a change also
    // reaches a dialog already open. With cancelAfter 2, steps 1 and 2 return true and the third
    // returns false; with 0 the first is already refused. A pulse counts as a step and is stored
    // with value -1.
    bool note(int value, const wxString& message)
    {
        std::lock_guard<std::mutex> lock(owner.mutex);
        owner.updates.emplace_back(value, message);
        ++count;
        return owner.cancelAfter < 0 || count <= owner.cancelAfter;
    }
    eScriptedPrompt& owner;
    int count = 0;
};

// Answers are matched by order alone, not by kind: if a text is pushed first and a message box
// comes first, the box uses up that answer and returns its default button, wxOK.
void eScriptedPrompt::push(ePromptAnswer answer)
{
    std::lock_guard<std::mutex> lock(mutex);
    script.push_back(std::move(answer));
}

void eScriptedPrompt::pushButton(int button)
{
    ePromptAnswer a;
    a.button = button;
    push(a);
}

void eScriptedPrompt::pushText(const wxString& text)
{
    ePromptAnswer a;
    a.text = text;
    push(a);
}

void eScriptedPrompt::pushModal(std::function<int(wxDialog&)> handler)
{
    ePromptAnswer a;
    a.onModal = std::move(handler);
    push(a);
}

// Reading the records is what marks notices as read, which is why unreadNotices is mutable and
// emptied in a const method.
std::vector<ePromptRecord> eScriptedPrompt::records() const
{
    std::lock_guard<std::mutex> lock(mutex);
    unreadNotices.clear();
    return seen;
}

size_t eScriptedPrompt::count() const
{
    std::lock_guard<std::mutex> lock(mutex);
    unreadNotices.clear();
    return seen.size();
}

ePromptRecord eScriptedPrompt::last() const
{
    std::lock_guard<std::mutex> lock(mutex);
    unreadNotices.clear();
    return seen.empty() ? ePromptRecord{} : seen.back();
}

size_t eScriptedPrompt::pending() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return script.size();
}

size_t eScriptedPrompt::leftOver() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return dropped + script.size();
}

std::vector<ePromptRecord> eScriptedPrompt::unscripted() const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<ePromptRecord> all = missed;
    all.insert(all.end(), unreadNotices.begin(), unreadNotices.end());
    return all;
}

void eScriptedPrompt::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Unused answers are counted before they are thrown away: push three, use one, clear, and
    // leftOver() still gives 2.
    dropped += script.size();
    script.clear();
    seen.clear();
    updates.clear();
    cancelAfter = -1;
}

void eScriptedPrompt::reset()
{
    // clear() locks the mutex itself and std::mutex is not recursive, so the lock here may only be
    // taken after it returns. dropped is zeroed last because clear() adds to it.
    clear();
    std::lock_guard<std::mutex> lock(mutex);
    missed.clear();
    unreadNotices.clear();
    dropped = 0;
}

// Called right after the prompt was recorded: without an answer, that prompt is noted.
bool eScriptedPrompt::take(ePromptAnswer& answer)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (script.empty()) {
        if (!seen.empty()) {
            const ePromptRecord& r = seen.back();
            // A box with neither Cancel nor Yes/No offers no choice, so it counts as a notice that
            // reading the records settles. Other unanswered prompts go to missed, which only
            // reset() empties.
            const bool notice = (r.kind == "message" || r.kind == "labelled") && !(r.style & (wxCANCEL | wxYES_NO));
            (notice ? unreadNotices : missed).push_back(r);
        }
        return false;
    }
    answer = std::move(script.front());
    script.pop_front();
    return true;
}

// Must come before take(), which looks at the last record to know which prompt went unanswered.
void eScriptedPrompt::record(ePromptRecord r)
{
    std::lock_guard<std::mutex> lock(mutex);
    seen.push_back(std::move(r));
}

int eScriptedPrompt::answered(const ePromptAnswer& a)
{
    // The mutex is free by now, so the callback may call last() or records() on this same prompt;
    // under the lock it would deadlock.
    if (a.during)
        a.during();
    return a.button;
}

int eScriptedPrompt::messageBox(const wxString& message, const wxString& caption, long style, wxWindow*)
{
    record({"message", caption, message, style, {}, {}, 0, nullptr});
    ePromptAnswer a;
    if (take(a))
        return answered(a);
    // Cancel wins over the other buttons: wxYES_NO | wxCANCEL gives wxCANCEL, while wxYES_NO |
    // wxNO_DEFAULT gives wxNO.
    if (style & wxCANCEL)
        return wxCANCEL;
    if (style & wxYES_NO)
        return (style & wxNO_DEFAULT) ? wxNO : wxYES;
    return wxOK;
}

wxString eScriptedPrompt::fileDialog(const wxString& message, const wxString& defaultDir,
                                     const wxString& defaultFile, const wxString& wildcard, long style, wxWindow*)
{
    wxArrayString defaults;  // the folder and the file name the dialog starts with
    defaults.Add(defaultDir);
    defaults.Add(defaultFile);
    // For a file dialog the caption field carries the wildcard.
    record({"file", wildcard, message, style, defaults, {}, 0, nullptr});
    ePromptAnswer a;
    return take(a) ? a.text : wxString();
}

wxString eScriptedPrompt::dirDialog(const wxString& message, const wxString&, long style, wxWindow*)
{
    record({"dir", wxString(), message, style, {}, {}, 0, nullptr});
    ePromptAnswer a;
    return take(a) ? a.text : wxString();
}

bool eScriptedPrompt::textEntry(const wxString& message, const wxString& caption, wxString& value, long style,
                                wxWindow*)
{
    record({"text", caption, message, style, {}, {}, 0, nullptr});
    ePromptAnswer a;
    // On refusal the caller's value is left untouched; the multiple choice and colour prompts do
    // the same.
    if (!take(a) || !a.accept)
        return false;
    value = a.text;
    return true;
}

int eScriptedPrompt::singleChoice(const wxString& message, const wxString& caption, const wxArrayString& choices,
                                  int initial, wxWindow*)
{
    record({"single", caption, message, 0, choices, {}, initial, nullptr});
    ePromptAnswer a;
    return take(a) ? a.index : -1;
}

bool eScriptedPrompt::multiChoice(const wxString& message, const wxString& caption, const wxArrayString& choices,
                                  wxArrayInt& selections, wxWindow*)
{
    record({"multi", caption, message, 0, choices, {}, 0, nullptr});
    ePromptAnswer a;
    if (!take(a) || !a.accept)
        return false;
    selections = a.selections;
    return true;
}

bool eScriptedPrompt::colourDialog(wxColour& colour, wxWindow*)
{
    record({"colour", wxString(), wxString(), 0, {}, {}, 0, nullptr});
    ePromptAnswer a;
    if (!take(a) || !a.accept)
        return false;
    colour = a.colour;
    return true;
}

std::unique_ptr<eIProgress> eScriptedPrompt::progress(const wxString& title, const wxString& message, int, long style,
                                                      wxWindow*)
{
    record({"progress", title, message, style, {}, {}, 0, nullptr});
    return std::make_unique<eScriptedProgress>(*this);
}

int eScriptedPrompt::showModal(wxDialog& dialog, const wxString& name)
{
    // The name is stored as the caption and the dialog's title as the message.
    record({"modal", name, dialog.GetTitle(), 0, {}, {}, 0, nullptr});
    ePromptAnswer a;
    if (!take(a))
        return wxID_CANCEL;
    // The handler's return value becomes the result and button is ignored.
    if (a.onModal)
        return a.onModal(dialog);
    return a.button;
}

int eScriptedPrompt::labelledMessage(const wxString& name, const wxString& message, const wxString& caption,
                                     long style, const wxArrayString& labels, int defaultButton,
                                     wxWindow* parent)
{
    record({"labelled", caption, message, style, labels, name, defaultButton, parent});
    ePromptAnswer a;
    if (take(a))
        return answered(a);
    if (style & wxCANCEL)
        return wxCANCEL;
    // Unlike messageBox(), an unscripted Yes/No box answers No here whatever its default button.
    return (style & wxYES_NO) ? wxNO : wxOK;
}

std::vector<std::pair<int, wxString>> eScriptedPrompt::progressUpdates() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return updates;
}

void eScriptedPrompt::cancelProgressAfter(int n)
{
    std::lock_guard<std::mutex> lock(mutex);
    cancelAfter = n;
}

eScriptedPrompt& testPrompt()
{
    // Built on the first call and shared by all callers, so state stays until clear() or reset().
    static eScriptedPrompt prompt;
    return prompt;
}
