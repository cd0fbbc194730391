/*
 * Turns the splitter layout and its companion data into XML elements and back. Writing walks each
 * desktop's pane tree recursively; reading rebuilds the tree through Reader, which carries the
 * counters that hold a file to eDesktopsBounds. What does not fit is counted, not reported as an
 * error, so a read always ends with a usable result. Layout desktops and strip tabs are added in
 * pairs, so one index names both. The remaining parts (graph tabs, simulator values, colours,
 * custom groups) are read by separate functions that each start from the root and do not depend on
 * one another.
 */
#include "full/childrenmanager/desktops_file.h"

#include "foundation/number_functions.h"
#include "foundation/xml_helpers.h"

#include <wx/xml/xml.h>

#include <cmath>

namespace {

// Deeper list nesting than any layout needs is not followed, so that a broken file cannot
// exhaust the stack.
constexpr int maximumDepth = 64;

// The toolkit writes texts as they are, and its own reader refuses characters XML 1.0 cannot
// hold (every desktop would be lost on the next start): those become U+FFFD.
wxString xmlText(const wxString& text)
{
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        const uint32_t v = c.GetValue();
        // A vertical tab (0xB) lies between the allowed 0xA and 0xD and is replaced. The gap from
        // 0xD800 to 0xDFFF holds the surrogates, and 0xFFFE and 0xFFFF are excluded as
        // noncharacters.
        const bool allowed = v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) ||
                             (v >= 0xE000 && v <= 0xFFFD) || (v >= 0x10000 && v <= 0x10FFFF);
        out += allowed ? c : wxUniChar(0xFFFD);
    }
    return out;
}

// A node with a window becomes a leaf element; one without becomes a list named after its
// direction and is descended into. The node passed in is not written itself, so a desktop's
// children land directly in its `desktop` element.
void writeChildren(wxXmlNode* element, const eGridSplitterNode* node)
{
    for (const eGridSplitterNode* child : node->children) {
        wxXmlNode* written = nullptr;
        if (child->window) {
            written = new wxXmlNode(wxXML_ELEMENT_NODE, "window");
            written->AddAttribute("type", xmlText(child->window->windowTypeName()));
            // The attribute is left out for an empty path; the reader's default for a missing one
            // is the same empty string.
            const wxString path = child->window->itemPath();
            if (!path.empty())
                written->AddAttribute("path", xmlText(path));
            written->AddAttribute("w", wxString::Format("%d", child->size));
            written->AddAttribute("p", wxString::Format("%d", child->weight));
            // The prefix keeps a setting apart from the fixed attributes: one called "w" is stored
            // as "s.w" and cannot collide with the size. readWindow strips these two characters
            // again.
            for (const auto& [key, value] : child->settings)
                written->AddAttribute("s." + xmlText(key), xmlText(value));
        } else {
            written = new wxXmlNode(wxXML_ELEMENT_NODE, child->horizontal ? "x-list" : "y-list");
            written->AddAttribute("w", wxString::Format("%d", child->size));
            written->AddAttribute("p", wxString::Format("%d", child->weight));
            writeChildren(written, child);
        }
        element->AddChild(written);
    }
}

// A name the strip shows: longer ones are cut and counted.
wxString boundedName(const wxString& name, eDesktopsLeftOut& leftOut)
{
    // A name of exactly 64 characters passes uncounted; one of 65 loses its last character and
    // adds one to the count.
    if (name.length() <= eDesktopsBounds::nameLength)
        return name;
    ++leftOut.names;
    return name.Left(eDesktopsBounds::nameLength);
}

// State of one readDesktopsElement call. The caller sets desktop and clears leaves before each
// desktop, while panesMade runs on because its bound covers all desktops together.
struct Reader {
    eGridSplitterLayout& layout;
    const ePaneFactory& factory;
    eDesktopsLeftOut& leftOut;
    eGridSplitterDesktop* desktop = nullptr;
    size_t leaves = 0;      // of the desktop being read
    size_t panesMade = 0;   // by the factory, over all desktops

    void readChildren(const wxXmlNode* element, eGridSplitterNode* node, int depth)
    {
        for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            const wxString name = child->GetName();
            if (name == "x-list" || name == "y-list") {
                // A desktop's direct children are read at depth 0, so lists are followed down to
                // the 64th level; one nested below that is skipped with everything in it.
                if (depth < maximumDepth)
                    readList(child, node, name == "x-list", depth + 1);
            } else if (name == "window") {
                readWindow(child, node);
            }
        }
    }

    void readList(const wxXmlNode* element, eGridSplitterNode* node, bool horizontal, int depth)
    {
        // An element without any content gets no node at all.
        if (!element->GetChildren())
            return;
        // The list must be in the tree before its children are read, since they are attached to
        // it. A missing or unreadable size becomes 200, a missing weight 1.
        eGridSplitterNode* list = layout.appendChild(node, parseIntOrDefault(element->GetAttribute("w", ""), 200));
        list->horizontal = horizontal;
        list->weight = parseIntOrDefault(element->GetAttribute("p", ""), 1);
        readChildren(element, list, depth);
        // Having child elements does not guarantee panes: they may be of unknown kind, repeated or
        // over a bound. An inner list is cleaned up before its outer one is tested, so a nest of
        // empty lists disappears completely.
        if (list->children.empty()) {
            layout.removeChild(node, list);
            delete list;
        }
    }

    void readWindow(const wxXmlNode* element, eGridSplitterNode* node)
    {
        const int length = parseIntOrDefault(element->GetAttribute("w", ""), 800);
        const int weight = parseIntOrDefault(element->GetAttribute("p", ""), 1);
        wxString kind = element->GetAttribute("type", "");
        const wxString path = element->GetAttribute("path", "");
        // Renamed before any lookup, so that the duplicate test, the search for an open pane and
        // the factory all see the same kind.
        if (kind == "Scope")
            kind = "LoggedChannels";
        // Tested before anything is looked up or made. With 32 leaves placed, the next window is
        // counted as left out, even if it repeats an earlier one.
        if (leaves >= eDesktopsBounds::panesPerDesktop || path.length() > eDesktopsBounds::pathLength) {
            ++leftOut.panes;
            return;
        }
        // Within one desktop a pane of the same kind and path appears once; a repeat is dropped
        // without being counted.
        if (desktop->findPane(kind, path))
            return;
        // A pane the layout already holds is used again, so desktops can share it, and only
        // windows newly made by the factory use up the overall bound of 64.
        eDockPane* pane = layout.findPane(kind, path);
        if (!pane && factory) {
            if (panesMade >= eDesktopsBounds::panes) {
                ++leftOut.panes;
                return;
            }
            pane = factory(kind, path);
            if (pane)
                ++panesMade;
        }
        // Without a factory, or for a kind it does not know, no leaf is made. The leaf counter is
        // raised only after this test, so such elements take no place from later ones.
        if (!pane)
            return;
        ++leaves;
        eGridSplitterNode* leaf = layout.insertPaneAt(node, pane, length);
        leaf->weight = weight;
        for (const wxXmlAttribute* attribute = element->GetAttributes(); attribute; attribute = attribute->GetNext())
            if (attribute->GetName().StartsWith("s."))
                leaf->settings[attribute->GetName().Mid(2)] = attribute->GetValue();
    }
};

} // namespace

void writeDesktopsElement(wxXmlNode* parent, const eGridSplitterLayout& layout)
{
    auto* desktopsElement = new wxXmlNode(wxXML_ELEMENT_NODE, "desktops");
    parent->AddChild(desktopsElement);
    for (const eGridSplitterDesktop* desktop : layout.desktops) {
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "desktop");
        element->AddAttribute("name", xmlText(desktop->name));
        element->AddAttribute("w", wxString::Format("%d", desktop->layoutWidth));
        element->AddAttribute("h", wxString::Format("%d", desktop->layoutHeight));
        // Only the active desktop carries the attribute; the reader takes its absence as false.
        if (desktop == layout.activeRoot)
            element->AddAttribute("active", "1");
        writeChildren(element, desktop);
        desktopsElement->AddChild(element);
    }
}

// The document takes ownership of the root and, through it, of every element added below. The
// version is only written: the readers here do not look at it.
void buildDesktopsDocument(wxXmlDocument& document, const eGridSplitterLayout& layout)
{
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "layout");
    root->AddAttribute("version", "2.1");
    document.SetRoot(root);
    writeDesktopsElement(root, layout);
}

// The element must not be null, as its children are read at once. Without any usable desktop in
// it, one default desktop is made, so the strip does not stay empty.
void readDesktopsElement(const wxXmlNode* desktops, eGridSplitterLayout& layout, eDesktopTabs& tabs,
                         const ePaneFactory& factory, eDesktopsLeftOut* leftOut)
{
    // Stands in when the caller wants no counts, so the code below can count without testing for
    // null.
    eDesktopsLeftOut uncounted;
    eDesktopsLeftOut& counted = leftOut ? *leftOut : uncounted;
    tabs.removeAllTabs();
    Reader reader{layout, factory, counted};
    size_t index = 0, active = 0;
    for (const wxXmlNode* element = desktops->GetChildren(); element; element = element->GetNext()) {
        if (element->GetType() != wxXML_ELEMENT_NODE || element->GetName() != "desktop")
            continue;
        // Desktops past the twentieth are counted but not parsed, so an active mark on one of them
        // has no effect.
        if (index >= eDesktopsBounds::desktops) {
            ++counted.desktops;
            continue;
        }
        auto* desktop = new eGridSplitterDesktop();
        desktop->name = boundedName(element->GetAttribute("name", "Unnamed"), counted);
        desktop->layoutWidth = parseIntOrDefault(element->GetAttribute("w", ""), 800);
        desktop->layoutHeight = parseIntOrDefault(element->GetAttribute("h", ""), 600);
        // If several desktops are marked, the last one wins; if none is, active stays 0 and the
        // first is selected.
        if (parseBoolOrDefault(element->GetAttribute("active", ""), false))
            active = index;
        // Must be set before reading the children: readWindow searches this desktop for duplicates
        // and checks its leaf count.
        reader.desktop = desktop;
        reader.leaves = 0;
        reader.readChildren(element, desktop, 0);
        desktop->normalize();
        layout.addDesktop(desktop);
        tabs.addTab(desktop->name);
        ++index;
    }
    // The default desktop gets index 0, which is also what active holds when nothing was read.
    if (layout.desktops.empty()) {
        auto* desktop = new eGridSplitterDesktop();
        desktop->name = "Desktop 1";
        desktop->layoutWidth = 800;
        desktop->layoutHeight = 600;
        layout.addDesktop(desktop);
        tabs.addTab(desktop->name);
    }
    // Comes last because selecting notifies: the desktop at that index has to be in the layout,
    // and its tab in the strip, by then.
    tabs.selectTabAt(active);
}

// Both readers that count add to the structure without resetting it, so passing the same one to
// readDesktopsElement and readGraphTabs gives a single note for the whole file.
wxString eDesktopsLeftOut::note(const wxString& fileName) const
{
    if (!any())
        return wxString();
    return wxString::Format("Desktops file %s holds more than the frame shows: left out %zu desktops, %zu graph tabs "
                            "and %zu panes; %zu names shortened to %zu characters.",
                            fileName, desktops, tabs, panes, names, eDesktopsBounds::nameLength);
}

// Looks at direct children only. A null parent gives null, so the callers need no test of their
// own for the root.
const wxXmlNode* findChildElement(const wxXmlNode* parent, const wxString& name)
{
    for (const wxXmlNode* child = parent ? parent->GetChildren() : nullptr; child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == name)
            return child;
    return nullptr;
}

namespace {

// Six decimals and a point, whatever the locale's separator.
wxString positionText(double position)
{
    wxString text = wxString::Format("%f", position);
    text.Replace(",", ".");
    return text;
}

wxXmlNode* appendElement(wxXmlNode* parent, const wxString& name)
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(element);
    return element;
}

} // namespace

void writeDesktopsExtras(wxXmlNode* root, const eDesktopsExtras& extras)
{
    wxXmlNode* graphLog = appendElement(root, "graphLog");
    for (const auto& record : extras.graphTabs) {
        wxXmlNode* tab = appendElement(graphLog, "tab");
        tab->AddAttribute("name", xmlText(record->name));
        for (size_t i = 0; i < record->graphs.size(); ++i) {
            wxXmlNode* graph = appendElement(tab, "graph");
            graph->AddAttribute("name", xmlText(record->graphs[i].getName()));
            // Positions hold the dividers between graphs, one fewer than the graphs: graph i takes
            // entry i - 1 and the first takes 0.0. Three graphs with positions 0.3 and 0.6 are
            // written at 0.0, 0.3 and 0.6. A graph without an entry gets 0.0 instead of a read
            // past the end.
            graph->AddAttribute("position", i == 0 ? wxString("0.0")
                                                   : positionText(i - 1 < record->positions.size()
                                                                      ? record->positions[i - 1]
                                                                      : 0.0));
        }
    }
    wxXmlNode* simulator = appendElement(root, "channelSimulator");
    for (const auto& [name, value] : extras.simulatorValues) {
        wxXmlNode* channel = appendElement(simulator, "channel");
        channel->AddAttribute("name", xmlText(name));
        channel->AddAttribute("value", xmlText(value));
    }
    wxXmlNode* colours = appendElement(root, "graphColors");
    // An invalid colour has no text form, so it is stored as black, which is also the reader's
    // default for a missing value.
    for (const wxColour& colour : extras.graphColours)
        appendElement(colours, "color")
            ->AddAttribute("value", colour.IsOk() ? colour.GetAsString(wxC2S_NAME | wxC2S_CSS_SYNTAX) : "black");
    wxXmlNode* groups = appendElement(root, "customLogGroupWindows");
    // An empty group still gets its element, since the reader assigns groups by their order;
    // leaving one out would shift the later groups forward.
    for (const auto& group : extras.customGroups) {
        wxXmlNode* window = appendElement(groups, "customLogGroupWindow");
        for (const eChannelReference& reference : group)
            appendElement(window, "item")->AddAttribute("id", xmlText(reference.getName()));
    }
}

void readCustomGroups(const wxXmlNode* root, std::array<std::vector<eChannelReference>, 3>& groups)
{
    const wxXmlNode* windows = findChildElement(root, "customLogGroupWindows");
    size_t next = 0;
    // Stops after three groups, so further elements are ignored. Only a matching element advances
    // next; a comment or foreign element between two windows does not use up a group.
    for (const wxXmlNode* window = windows ? windows->GetChildren() : nullptr; window && next < groups.size();
         window = window->GetNext()) {
        if (window->GetType() != wxXML_ELEMENT_NODE || window->GetName() != "customLogGroupWindow")
            continue;
        std::vector<eChannelReference>& group = groups[next++];
        // Cleared only once its element is found, so an element without items empties the group.
        group.clear();
        for (const wxXmlNode* item = window->GetChildren(); item; item = item->GetNext()) {
            if (item->GetType() != wxXML_ELEMENT_NODE || item->GetName() != "item")
                continue;
            const wxString id = item->GetAttribute("id", "");
            // A channel number of an older file: numbers no longer name the same channel.
            if (!id.empty() && id[0] >= '0' && id[0] <= '9')
                continue;
            // An empty id is appended as well, which keeps the following items at their places.
            group.emplace_back(id);
        }
    }
}

void readGraphTabs(const wxXmlNode* root, std::vector<std::unique_ptr<eGraphTabRecord>>& tabs,
                   eDesktopsLeftOut* leftOut)
{
    eDesktopsLeftOut uncounted;
    eDesktopsLeftOut& counted = leftOut ? *leftOut : uncounted;
    tabs.clear();
    const wxXmlNode* graphLog = findChildElement(root, "graphLog");
    for (const wxXmlNode* tab = graphLog ? graphLog->GetChildren() : nullptr; tab; tab = tab->GetNext()) {
        if (tab->GetType() != wxXML_ELEMENT_NODE || tab->GetName() != "tab")
            continue;
        if (tabs.size() >= eDesktopsBounds::graphTabs) {
            ++counted.tabs;
            continue;
        }
        auto record = std::make_unique<eGraphTabRecord>(boundedName(tab->GetAttribute("name", ""), counted));
        for (const wxXmlNode* graph = tab->GetChildren(); graph; graph = graph->GetNext()) {
            if (graph->GetType() != wxXML_ELEMENT_NODE || graph->GetName() != "graph")
                continue;
            const wxString text = graph->GetAttribute("position", "0.0");
            double position = 0;
            // A missing attribute defaults to 0.0 and is accepted, but one that is present and
            // empty, not a number, or infinite drops the graph.
            if (text.empty() || !tryParseDouble(text, position) || !std::isfinite(position))
                continue;
            record->appendChannelByName(graph->GetAttribute("name", ""), position);
        }
        // The positions were checked only for being finite, so the dividers are repaired once the
        // tab's whole list is in.
        record->repairDividers();
        tabs.push_back(std::move(record));
    }
    if (tabs.empty())
        tabs.push_back(std::make_unique<eGraphTabRecord>("Tab 1"));
}

void readSimulatorValues(const wxXmlNode* root, std::map<wxString, wxString>& values)
{
    // Cleared even when the file has no simulator element: old values do not survive a read,
    // unlike the colours in readGraphColours.
    values.clear();
    const wxXmlNode* simulator = findChildElement(root, "channelSimulator");
    for (const wxXmlNode* channel = simulator ? simulator->GetChildren() : nullptr; channel;
         channel = channel->GetNext()) {
        if (channel->GetType() != wxXML_ELEMENT_NODE || channel->GetName() != "channel")
            continue;
        const wxString name = channel->GetAttribute("name", "");
        const wxString value = channel->GetAttribute("value", "");
        // Entries lacking a name or a value are skipped; for a repeated name the last value stays.
        if (!name.empty() && !value.empty())
            values[name] = value;
    }
}

bool readGraphColours(const wxXmlNode* root, std::vector<wxColour>& colours)
{
    const wxXmlNode* element = findChildElement(root, "graphColors");
    if (!element)
        return false;
    // Reached only when the element exists. An element without colours therefore returns true with
    // an empty list, which differs from returning false with the old colours kept.
    colours.clear();
    for (const wxXmlNode* colour = element->GetChildren(); colour; colour = colour->GetNext())
        if (colour->GetType() == wxXML_ELEMENT_NODE && colour->GetName() == "color")
            colours.push_back(wxColour(colour->GetAttribute("value", "black")));
    return true;
}
