/*
 * Records every call the import makes on the chooser in a Seen that the test owns, and answers
 * from fields the test sets beforehand. choose applies the tick rule to the recorded lines, and
 * the checked queries then read those same flags, so before choose they report only lines that
 * were added as checked. The factory builds a chooser on a given Seen, which must outlive both.
 */
#pragma once
// The CANX import's chooser for headless tests: keeps what the import put in, ticks the lines
// a rule picks and answers as a user who then pressed OK (or Cancel).
#include "model/candatabase/canx_import.h"

#include <functional>
#include <memory>
#include <vector>

struct eScriptedChooser : eICanxChooser {
    struct Line {
        int mob;
        int frame;
        wxString label;
        wxString name;
        wxString display;
        wxString details;
        bool checked;
    };
    // What the import told the chooser; outlives it.
    struct Seen {
        wxString title;
        std::vector<Line> lines;
        std::vector<wxString> names;
        std::vector<int> buses;
        uint32_t offered = 0;
        uint32_t shown = 0;
        // The values stored here come from uint8_t, so -1 means that setBaseId was never called.
        int rangeBits = -1, minShift = -1, maxShift = -1;
        bool locked = false;
        int shows = 0;
    };

    explicit eScriptedChooser(Seen& s) : seen(s) {}

    void addInput(int mob, int frame, const wxString& label, const wxString& name, const wxString& display,
                  const wxString& details, bool checked) override
    {
        seen.lines.push_back({mob, frame, label, name, display, details, checked});
    }
    void lockSelection() override { seen.locked = true; }
    void setName(const wxString& name) override { seen.names.push_back(name); }
    void setCanbus(int bus) override { seen.buses.push_back(bus); }
    // Accepts the offered identifier unchanged; the range is recorded but not applied.
    uint32_t setBaseId(uint32_t id, uint8_t bits, uint8_t low, uint8_t high) override
    {
        seen.offered = id;
        seen.rangeBits = bits;
        seen.minShift = low;
        seen.maxShift = high;
        seen.shown = id;
        return id;
    }
    bool choose() override
    {
        seen.shows++;
        // The rule can only add ticks: a line that came in checked stays checked, and the rule is
        // not called for it. This happens even when confirm is false.
        for (Line& l : seen.lines)
            l.checked = l.checked || tick(l);
        return confirm;
    }
    uint32_t getBaseId() const override { return baseId ? *baseId : seen.shown; }
    // Answers with the test's own choice; what setCanbus was told goes only to Seen.
    int getCanbus() const override { return bus; }
    bool isAnyInputChecked() const override
    {
        for (const Line& l : seen.lines)
            if (l.checked)
                return true;
        return false;
    }
    bool isMobChecked(int mob) const override
    {
        for (const Line& l : seen.lines)
            if (l.checked && l.mob == mob)
                return true;
        return false;
    }
    // Searches from the back, so the line added last decides when a name occurs twice; an unknown
    // name counts as unchecked.
    bool isInputChecked(const wxString& name) const override
    {
        for (auto l = seen.lines.rbegin(); l != seen.lines.rend(); ++l)
            if (l->name == name)
                return l->checked;
        return false;
    }

    Seen& seen;
    std::function<bool(const Line&)> tick = [](const Line&) { return true; };
    bool confirm = true;
    int bus = 0;
    // Null stands for a user who leaves the identifier as shown.
    std::shared_ptr<uint32_t> baseId;
};

// A factory that makes such a chooser with the rule and answers given.
inline eCanxChooserFactory scriptedChooser(eScriptedChooser::Seen& seen, std::function<void(eScriptedChooser&)> setUp = {})
{
    // Captures seen by reference but setUp by copy, so a temporary rule may be passed in. Each
    // call makes a new chooser and adds to the same Seen.
    return [&seen, setUp](const wxString& title) -> std::unique_ptr<eICanxChooser> {
        seen.title = title;
        auto c = std::make_unique<eScriptedChooser>(seen);
        if (setUp)
            setUp(*c);
        return c;
    };
}
