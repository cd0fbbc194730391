/*
 * Reads and writes the per-channel display and alarm settings as XML and keeps the list of
 * channels whose alarm is on. Loading parses the whole document first, then overlays each
 * "channel" element on the log map entry of the same name and rebuilds the alarm list once at the
 * end. Saving walks the map, builds the document in memory and hands the bytes to an atomic file
 * write. The alarm list and its single listener are globals here, shared by all callers.
 */
#include "model/logview/log_channels_xml.h"

#include "model/logmap/log_map.h"
#include "foundation/guarded_xml.h"
#include "foundation/number_functions.h"
#include "foundation/trace.h"
#include "platform/folders.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

namespace {

std::vector<uint16_t> g_alarmChannels;
std::function<void(const std::vector<uint16_t>&)> g_alarmChannelsListener;

// "%.Nf" with a decimal point whatever the locale.
wxString pointDecimal(double value, int decimals)
{
    wxString text = wxString::Format("%.*f", decimals, value);
    text.Replace(",", ".");
    return text;
}

// Graph limits keep the three decimals the dialog edits for fine dividers.
int rangeDecimals(const eLogMapEntry& e) { return e.getDivider() >= 1000.0f ? 3 : 2; }

// An absent attribute and an empty one count alike as not given. The caller uses out only after
// true, which lets applyChannel reuse one variable for several attributes.
bool readDecimal(const wxXmlNode* node, const char* name, double& out)
{
    const wxString text = node->GetAttribute(name, "");
    return !text.empty() && tryParseDouble(text, out);
}

bool readInteger(const wxXmlNode* node, const char* name, int& out)
{
    const wxString text = node->GetAttribute(name, "");
    return !text.empty() && parseInt(text, out);
}

void applyChannel(eLogMapEntry& e, const wxXmlNode* node)
{
    // Unlike alarmEnabled, where any nonzero integer means on, only the exact texts "0" and "1"
    // count here; anything else keeps the map's setting.
    const wxString autoscale = node->GetAttribute("autoscale", "");
    if (autoscale == "0" || autoscale == "1")
        e.autoscale = autoscale == "1" ? 1 : 0;
    double d = 0;
    if (readDecimal(node, "min", d))
        e.graphMin = d;
    if (readDecimal(node, "max", d))
        e.graphMax = d;
    if (readDecimal(node, "redline", d))
        e.gaugeRedline = float(d);
    if (readDecimal(node, "alarm", d))
        e.alarmValue = float(d);
    int i = 0;
    if (readInteger(node, "alarmEnabled", i))
        e.alarmEnabled = i != 0 ? 1 : 0;
    if (readInteger(node, "alarmCondition", i))
        e.alarmCondition = i;
    if (readInteger(node, "color", i))
        e.color = uint32_t(i);
    if (readInteger(node, "filterSamples", i))
        e.filterSamples = uint16_t(i);
}

bool applyDocument(eLogMap& map, const wxXmlDocument& document)
{
    const wxXmlNode* root = document.GetRoot();
    if (!root)
        return false;
    for (const wxXmlNode* c = root->GetChildren(); c; c = c->GetNext()) {
        // The child list can also hold text and comment nodes, so the node type is tested before
        // the name.
        if (c->GetType() != wxXML_ELEMENT_NODE || c->GetName() != "channel")
            continue;
        if (eLogMapEntry* e = map.findEntry(c->GetAttribute("name", "")))
            applyChannel(*e, c);
    }
    // Done once after the last channel, so that the listener gets one complete list rather than
    // one per changed entry.
    updateAlarmChannelsList(map);
    return true;
}

} // namespace

wxString logChannelsPath() { return eFolders::join(eFolders::perUserFolder(), "logChannels.xml"); }

bool loadLogChannels(eLogMap& map, const void* data, size_t size)
{
    wxXmlDocument document;
    // Parsing goes into a local document, so a failure returns before any entry of the map has
    // changed.
    if (!loadGuardedXml(document, data, size))
        return false;
    return applyDocument(map, document);
}

bool loadLogChannels(eLogMap& map, const wxString& path)
{
    wxXmlDocument document;
    if (!loadGuardedXmlFile(document, path))
        return false;
    return applyDocument(map, document);
}

// The result is dropped on purpose of the overlay: without a readable file the map simply keeps
// the settings it has.
void loadLogChannels() { loadLogChannels(g_logMap, logChannelsPath()); }

std::string formatLogChannels(const eLogMap& map)
{
    wxXmlDocument document;
    // The nodes are not deleted here: SetRoot gives the root to the document and AddChild gives
    // each channel node to the root, and the document frees the whole tree.
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "LogChannelsConfiuguration");
    root->AddAttribute("version", "1.0");
    document.SetRoot(root);
    for (int i = 1; i < map.getChannelCount(); ++i) {
        const eLogMapEntry& e = map.entries[i];
        if (e.name.StartsWith("placeholder"))
            continue;
        auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, "channel");
        node->AddAttribute("name", e.name);
        node->AddAttribute("autoscale", wxString::Format("%i", e.autoscale ? 1 : 0));
        // With a divider of 1000 or more a limit of 0.125 is written as "0.125"; with a smaller
        // divider 0.5 is written as "0.50".
        node->AddAttribute("min", pointDecimal(e.graphMin, rangeDecimals(e)));
        node->AddAttribute("max", pointDecimal(e.graphMax, rangeDecimals(e)));
        node->AddAttribute("redline", pointDecimal(e.gaugeRedline, 2));
        node->AddAttribute("alarm", pointDecimal(e.alarmValue, 2));
        node->AddAttribute("alarmEnabled", wxString::Format("%d", e.alarmEnabled ? 1 : 0));
        node->AddAttribute("alarmCondition", wxString::Format("%d", int(e.alarmCondition)));
        // Written as a signed number because applyChannel reads it through an int and casts back
        // to uint32_t: 0xFF0000FF goes out as -16776961.
        node->AddAttribute("color", wxString::Format("%d", int(e.color)));
        node->AddAttribute("filterSamples", wxString::Format("%i", int(e.filterSamples)));
        root->AddChild(node);
    }
    wxMemoryOutputStream out;
    document.Save(out, 2);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

eSaveResult saveLogChannels(const eLogMap& map, const wxString& path)
{
    const std::string bytes = formatLogChannels(map);
    return saveFileAtomically(path, bytes.data(), bytes.size());
}

bool saveLogChannels()
{
    // The folder may not exist yet, and the file is created inside it, so this comes before the
    // save.
    eFolders::ensureFolder(eFolders::perUserFolder());
    const wxString path = logChannelsPath();
    if (saveLogChannels(g_logMap, path) == eSaveResult::ok)
        return true;
    reportWarningW(L"Cannot save the channel settings to %ls.", path.wc_str());
    return false;
}

// The reference is to the live list, which the next rebuild clears and refills; copy it to keep a
// list across an update.
const std::vector<uint16_t>& alarmChannels() { return g_alarmChannels; }

void updateAlarmChannelsList(const eLogMap& map)
{
    g_alarmChannels.clear();
    wxLogStatus("ALARMS LIST");
    for (int i = 1; i < map.getChannelCount(); ++i) {
        const eLogMapEntry& e = map.entries[i];
        if (!e.alarmEnabled)
            continue;
        // The position in the map's entries is itself the channel code, so the list comes out in
        // ascending order without duplicates.
        g_alarmChannels.push_back(uint16_t(i));
        wxLogStatus("Alarm for channel = %d  %s", i, e.userName);
    }
    // Called after every rebuild, even when the list is the same as before or empty.
    if (g_alarmChannelsListener)
        g_alarmChannelsListener(g_alarmChannels);
}

void setAlarmChannelsListener(std::function<void(const std::vector<uint16_t>&)> listener)
{
    // Setting a listener does not call it; it first hears of the list at the next rebuild.
    g_alarmChannelsListener = std::move(listener);
}

void updateAlarmChannelsList() { updateAlarmChannelsList(g_logMap); }
