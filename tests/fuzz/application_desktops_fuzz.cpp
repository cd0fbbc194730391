// The desktops element of a desktops file as a disk may hold it, then random window sizes and
// sash drags on every desktop read, under the layout tree's invariants.
#include "full/childrenmanager/desktops_file.h"
#include "support/ui/layout_invariants.h"
#include "foundation/guarded_xml.h"

#include <wx/init.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// A pane without a window: it keeps the rectangle it was last given and counts its destructions,
// so the layout can be checked without a display.
class FuzzPane : public eDockPane {
public:
    FuzzPane(wxString kind, wxString path) : kind(std::move(kind)), path(std::move(path)) {}
    wxString windowTypeName() const override { return kind; }
    wxString itemPath() const override { return path; }
    wxRect paneRect() const override { return rect; }
    // A zero width or height is accepted, a negative one aborts, so the layout has to clamp before
    // it places a pane in a window that is too small.
    void placePane(int x, int y, int width, int height) override
    {
        if (width < 0 || height < 0)
            std::abort();
        rect = wxRect(x, y, width, height);
    }
    void saveSettings(ePaneSettings& settings) override { settings["k"] = kind; }
    void loadSettings(const ePaneSettings&) override {}
    void showPane(bool) override {}
    // Counts and frees nothing: the object stays owned by the vector in the fuzz entry, so the
    // counter can still be read after the layout has let go of the pane.
    void destroyPane() override { ++destroyed; }
    wxString kind, path;
    wxRect rect;
    int destroyed = 0;
};

class FuzzTabs : public eDesktopTabs {
public:
    explicit FuzzTabs(eGridSplitterLayout& layout) : layout(layout) {}
    void removeAllTabs() override {}
    void addTab(const wxString&) override { ++count; }
    // The index must name a desktop already in the layout, so a reader has to add the desktop
    // before it selects its tab. The selection goes straight on to the layout, which then changes
    // its active root.
    void selectTabAt(size_t index) override
    {
        if (index >= layout.desktops.size())
            std::abort();
        layout.activateDesktop(index);
    }
    eGridSplitterLayout& layout;
    size_t count = 0;
};

// The typed readings of every stored value, as the panes make them: no crash, no overflow, and
// what setDouble writes reads back in the same locale.
void readSettings(const eGridSplitterNode* node)
{
    for (const auto& [key, value] : node->settings) {
        ePaneSettings& settings = const_cast<ePaneSettings&>(node->settings);
        (void)settings.getInt(key, 7);
        (void)settings.getBool(key, true);
        (void)settings.getFloat(key, 1.5f);
        (void)settings.getString(key, "d");
        const double reading = settings.getDouble(key, 0.5);
        ePaneSettings copy;
        // The last argument comes from the length of the stored text, giving 0 to 19: a value of
        // 23 characters gives 3.
        copy.setDouble("v", reading, uint8_t(value.length() % 20));
        // A comma would mean that a locale's decimal separator got into the stored text.
        if (copy.get("v").Find(',') != wxNOT_FOUND)
            std::abort();
    }
    for (const eGridSplitterNode* child : node->children)
        readSettings(child);
}

// An empty string means the invariant held. Otherwise the text is printed before the abort, so the
// crash output names the broken rule.
void check(const std::string& violation)
{
    if (!violation.empty()) {
        std::fprintf(stderr, "%s\n", violation.c_str());
        std::abort();
    }
}

// The graph tabs, simulator values, colours and custom groups beside the desktops: what is
// read keeps the reader's rules, and writing it reads back the same.
void readExtras(const wxXmlNode* root)
{
    std::vector<std::unique_ptr<eGraphTabRecord>> tabs;
    std::map<wxString, wxString> values;
    std::vector<wxColour> colours;
    std::array<std::vector<eChannelReference>, 3> groups;
    readCustomGroups(root, groups);
    readGraphTabs(root, tabs);
    readSimulatorValues(root, values);
    // Colours go through the toolkit's colour database, which needs a display: not read here.
    if (tabs.empty() || tabs.size() > eDesktopsBounds::graphTabs)
        std::abort();
    for (const auto& tab : tabs) {
        if (tab->name.length() > eDesktopsBounds::nameLength)
            std::abort();
        // Fewer positions than graphs is accepted, more is not.
        if (tab->positions.size() > tab->graphs.size())
            std::abort();
        // Written as !(p > 0) so that NaN fails too, since p <= 0 would be false for it; isfinite
        // then catches infinity.
        for (double p : tab->positions)
            if (!(p > 0) || !std::isfinite(p))
                std::abort();
    }
    // An empty name passes, and testing for it first keeps the [0] from reading past the end.
    for (const auto& group : groups)
        for (const eChannelReference& r : group)
            if (!r.getName().empty() && r.getName()[0] >= '0' && r.getName()[0] <= '9')
                std::abort();
    for (const auto& [name, value] : values)
        if (name.empty() || value.empty())
            std::abort();

    wxXmlDocument written;
    written.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "layout"));
    writeDesktopsExtras(written.GetRoot(), {tabs, values, colours, groups});
    wxMemoryOutputStream out;
    if (!written.Save(out))
        std::abort();
    // The written bytes go back through the same guarded loader as the input, so output which that
    // loader refuses counts as a failure too.
    std::string bytes(size_t(out.GetLength()), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    wxXmlDocument again;
    if (!loadGuardedXml(again, bytes.data(), bytes.size()))
        std::abort();
    std::vector<std::unique_ptr<eGraphTabRecord>> tabs2;
    std::map<wxString, wxString> values2;
    std::array<std::vector<eChannelReference>, 3> groups2;
    readCustomGroups(again.GetRoot(), groups2);
    readGraphTabs(again.GetRoot(), tabs2);
    readSimulatorValues(again.GetRoot(), values2);
    // Compares the numbers of entries, not their contents.
    if (tabs2.size() != tabs.size() || values2.size() != values.size())
        std::abort();
    for (size_t g = 0; g < groups.size(); ++g)
        if (groups2[g].size() != groups[g].size())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so the toolkit is started once and stays up for all inputs of the process.
    static wxInitializer init;
    wxLogNull quiet;
    wxXmlDocument document;
    if (!loadGuardedXml(document, data, size))
        return 0;
    // Runs before the search for the desktops element, so an input without one still exercises
    // these readers.
    readExtras(document.GetRoot());
    const wxXmlNode* desktops = document.GetRoot()->GetChildren();
    while (desktops && desktops->GetName() != "desktops")
        desktops = desktops->GetNext();
    if (!desktops)
        return 0;

    // Declared before the layout, so the panes outlive it on every return. Holding them by pointer
    // keeps their addresses stable while the vector grows.
    std::vector<std::unique_ptr<FuzzPane>> panes;
    eGridSplitterLayout layout;
    layout.setMinimumPaneSize(20);
    FuzzTabs tabs(layout);
    readDesktopsElement(desktops, layout, tabs, [&](const wxString& kind, const wxString& path) -> eDockPane* {
        if (kind.empty() || kind == "Unknown")
            return nullptr;
        panes.push_back(std::make_unique<FuzzPane>(kind, path));
        return panes.back().get();
    });
    if (layout.desktops.empty() || tabs.count != layout.desktops.size() || !layout.activeRoot)
        std::abort();
    // No more than the frame shows, however much the file holds.
    if (layout.desktops.size() > eDesktopsBounds::desktops || panes.size() > eDesktopsBounds::panes)
        std::abort();
    for (const eGridSplitterDesktop* desktop : layout.desktops) {
        std::map<const eDockPane*, int> shown;
        layout_invariants::countPanes(desktop, shown);
        if (desktop->name.length() > eDesktopsBounds::nameLength || shown.size() > eDesktopsBounds::panesPerDesktop)
            std::abort();
    }

    // Seeded from the input's own bytes, so a crashing input replays the same sizes and drags.
    std::mt19937 random(uint32_t(std::hash<std::string>()(std::string((const char*)data, size))));
    for (size_t d = 0; d < layout.desktops.size(); ++d) {
        readSettings(layout.desktops[d]);
        layout.activateDesktop(d);
        eGridSplitterDesktop* root = layout.activeRoot;
        check(layout_invariants::parents(root));
        check(layout_invariants::noThinLists(root));
        std::map<const eDockPane*, int> counts;
        layout_invariants::countPanes(root, counts);
        // A pane found twice in the tree would be placed twice and later destroyed twice.
        for (const auto& [pane, count] : counts)
            if (count != 1)
                std::abort();
        for (int round = 0; round < 8; ++round) {
            // Zero is a possible size, and both stay below the 2000 passed to the length check.
            const int width = int(random() % 2000), height = int(random() % 1500);
            layout.layout(width, height);
            check(layout_invariants::lengths(root, 2000));
            // The + 1 lets the point fall on the far edge and keeps the divisor from being zero
            // when the width or height is 0.
            const int x = int(random() % unsigned(width + 1)), y = int(random() % unsigned(height + 1));
            if (layout.hitTest(layout.dragRecord, x, y) && layout.dragRecord.kind != hitCaption) {
                // Moves the sash by -1000 to +1000, so an offset of 300 asks for -700 to 1300,
                // often outside the window. A result of -1 means there is no length to apply.
                const int length = layout.clampSashSize(layout.dragRecord.offset + int(random() % 2001) - 1000);
                if (length != -1)
                    layout.applySashDrag(length);
            }
            eGridSplitterDrop drop;
            layout.startDropHitTest(drop, x, y);
            if (!layout_invariants::validZone(drop.zone))
                std::abort();
            // Clears the drag before the next round, then lays out at the same size again to check
            // the lengths the drag left behind.
            layout.dragRecord = eGridSplitterHit();
            layout.layout(width, height);
            check(layout_invariants::lengths(root, 2000));
        }
    }
    // A name typed by the user may hold any character: the written file still reads back.
    layout.desktops[0]->name = wxString(reinterpret_cast<const char*>(data), wxConvISO8859_1, std::min<size_t>(size, 24));
    wxXmlDocument written;
    buildDesktopsDocument(written, layout);
    wxMemoryOutputStream out;
    written.Save(out, 2);
    {
        wxMemoryInputStream in(out);
        wxXmlDocument again;
        if (!again.Load(in))
            std::abort();
    }
    // Must destroy all panes the factory handed out exactly once: a count of 0 is a pane the
    // layout lost, 2 is one it released twice.
    layout.removeAllDesktops();
    for (const auto& pane : panes)
        if (pane->destroyed != 1)
            std::abort();
    return 0;
}
