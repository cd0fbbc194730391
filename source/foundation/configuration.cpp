/*
 * Holds the program's settings in memory and moves them to and from config.xml, with the colour
 * tables and a separate key store beside them. toXml writes one element per setting, and load
 * looks for every known attribute on each element, so the order in the file is free. Named options
 * must be registered with addOption before load, which looks up registered ones only. Shortcut
 * bindings live in a table of their own that both directions go through. The key store is opened
 * on first use and is independent of save and load.
 */
#include "foundation/configuration.h"

#include "foundation/atomic_file.h"
#include "foundation/guarded_xml.h"
#include "foundation/number_functions.h"
#include "foundation/product.h"
#include "foundation/shortcut_manager.h"
#include "foundation/trace.h"
#include "foundation/xml_helpers.h"
#include "platform/folders.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cmath>

namespace {

const int fixedCellColours[7][3] = {{255, 255, 255}, {254, 236, 226}, {234, 254, 226}, {226, 247, 254},
                                    {233, 255, 164}, {254, 254, 226}, {254, 226, 252}};
const int fixedRowColours[7][3] = {{255, 255, 255}, {255, 226, 216}, {204, 255, 206}, {226, 231, 255},
                                   {233, 255, 164}, {254, 254, 226}, {254, 226, 252}};
const int defaultGraphColours[8][3] = {{240, 0, 0},   {0, 0, 240},   {0, 160, 0}, {152, 0, 152},
                                       {152, 97, 32}, {32, 64, 128}, {0, 0, 0},   {0, 150, 152}};

// A whole decimal 32-bit integer, or nothing.
bool readDecimal(const wxString& text, int32_t& out)
{
    // On failure out keeps its value, so whatever the caller put there serves as the default.
    int v = 0;
    if (!parseInt(text, v))
        return false;
    out = v;
    return true;
}

wxString formatted(int value) { return wxString::Format("%i", value); }

wxXmlNode* configNode(const wxString& attribute, const wxString& value)
{
    wxXmlNode* node = new wxXmlNode(wxXML_ELEMENT_NODE, "config");
    node->AddAttribute(attribute, value);
    return node;
}

} // namespace

eConfiguration theConfiguration;

eConfiguration::eConfiguration(eShortcutManager* shortcuts) : shortcutTable(shortcuts)
{
    // Gives the ramp and its contrast colour valid contents before any load, which may find no
    // file; it also sets colorScheme.
    buildCellColourRamp(0);
    for (int i = 0; i < 7; ++i) {
        cellColours[i] = wxColour(fixedCellColours[i][0], fixedCellColours[i][1], fixedCellColours[i][2]);
        rowColours[i] = wxColour(fixedRowColours[i][0], fixedRowColours[i][1], fixedRowColours[i][2]);
    }
    resetGraphColours();
}

eConfiguration::~eConfiguration() = default;

eShortcutManager& eConfiguration::shortcuts() const
{
    // The global table is reached on use and not in the constructor, so building theConfiguration
    // does not depend on which global object is constructed first.
    return shortcutTable ? *shortcutTable : theShortcuts;
}

void eConfiguration::addOption(const eConfigOption& option) { options.add(option); }

int32_t eConfiguration::getOption(int32_t id) const
{
    for (const eConfigOption& o : options)
        if (o.id == id)
            return o.value;
    // An unknown id reads as 0, which a caller cannot tell from a stored 0.
    return 0;
}

// Takes the first entry with this id, as getOption does. An unknown id is ignored; entries come
// from addOption alone.
void eConfiguration::setOption(int32_t id, int32_t value)
{
    for (eConfigOption& o : options) {
        if (o.id == id) {
            o.value = value;
            return;
        }
    }
}

// 180 pixels at 96 per inch, scaled in whole numbers: 120 per inch gives 225 and 144 gives 270.
// This overwrites panelSize, so it belongs before load if a saved size is to win.
void eConfiguration::applyScreenDpi(int pixelsPerInch) { panelSize = 180 * pixelsPerInch / 96; }

wxString eConfiguration::configPath() const { return eFolders::join(eFolders::perUserFolder(), "config.xml"); }

wxXmlNode* eConfiguration::makeConfigNode(const wxString& attribute, int value)
{
    return configNode(attribute, formatted(value));
}

wxString eConfiguration::toXml() const
{
    wxXmlDocument doc;
    doc.SetVersion("1.0");
    doc.SetFileEncoding("UTF-8");
    wxXmlNode* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Configuration");
    root->AddAttribute("version", "1.0");
    doc.SetRoot(root);
    // Children are linked through a tail pointer, in file order.
    wxXmlNode* last = nullptr;
    // The plain link setters do not set a node's parent, so that is done here. Once linked, a node
    // belongs to the document, which frees it.
    auto append = [&](wxXmlNode* node) {
        if (last)
            last->SetNext(node);
        else
            root->SetChildren(node);
        node->SetParent(root);
        last = node;
    };
    // These attribute names are the file format. load looks for the same spellings,
    // tablesApperance included, so a name changed on one side alone loses the saved value.
    append(configNode("colorScheme", formatted(colorScheme)));
    append(configNode("onlyTableOnOpen", formatted(onlyTableOnOpen)));
    append(configNode("squareTables", formatted(squareTables)));
    append(configNode("language", formatted(language)));
    append(makeConfigNode("windowsSnap", windowsSnap));
    append(makeConfigNode("panelAutohide", panelAutohide));
    append(makeConfigNode("panelSize", panelSize));
    append(makeConfigNode("tablesApperance", tablesApperance));
    append(makeConfigNode("tablesDefaultSize", tablesDefaultSize));
    append(configNode("referenceTrackName", referenceTrackName));
    for (const eConfigOption& o : options)
        append(configNode(o.name, formatted(o.value)));
    const eShortcutManager& table = shortcuts();
    for (int32_t i = 0; i < table.getCount(); ++i) {
        int32_t key = 0;
        bool ctrl = false, alt = false, shift = false;
        // A binding goes into a single element with all its attributes, because load takes one
        // only where name and key stand together.
        wxString name = table.getBinding(i, key, ctrl, alt, shift);
        wxXmlNode* node = new wxXmlNode(wxXML_ELEMENT_NODE, "config");
        node->AddAttribute("name", name);
        node->AddAttribute("key", wxString::Format("%d", key));
        node->AddAttribute("isCtrl", wxString::Format("%d", int(ctrl)));
        node->AddAttribute("isAlt", wxString::Format("%d", int(alt)));
        node->AddAttribute("isShift", wxString::Format("%d", int(shift)));
        append(node);
    }
    wxMemoryOutputStream out;
    doc.Save(out, 2);
    // The stream's buffer has no terminating zero, so its length is passed along.
    wxString text = wxString::FromUTF8(static_cast<const char*>(out.GetOutputStreamBuffer()->GetBufferStart()),
                                       size_t(out.GetSize()));
    return text;
}

bool eConfiguration::save()
{
    const wxString xml = toXml();
    const wxScopedCharBuffer utf8 = xml.utf8_str();
    wxString path = configPath();
    // The folder comes first; if it cannot be made, the write is not tried.
    bool ok = eFolders::ensureFolder(eFolders::perUserFolder()) &&
              saveFileAtomically(path, utf8.data(), utf8.length()) == eSaveResult::ok;
    // Traced once per series of failures: the flag silences repeats until a save succeeds and
    // clears it.
    if (!ok && !saveFailureReported) {
        tracePrintf("config.xml: could not save '%s'\n", static_cast<const char*>(path.utf8_str()));
        saveFailureReported = true;
    }
    if (ok)
        saveFailureReported = false;
    return ok;
}

void eConfiguration::load()
{
    wxXmlDocument doc;
    bool loaded = false;
    loaded = loadGuardedXmlFile(doc, configPath());
    // Without a readable file the other members keep the values they had, which at a first start
    // are the built-in ones.
    if (!loaded) {
        colorScheme = 0;
        return;
    }
    // Cleared up front because an empty attribute is skipped below: a file saved with no track
    // name would otherwise leave the previous name in place on a second load.
    referenceTrackName.clear();
    // An element normally carries one setting, so most lookups give an empty string, which means
    // absent and changes nothing.
    for (wxXmlNode* node = doc.GetRoot()->GetChildren(); node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE || node->GetName() != "config")
            continue;
        auto attr = [node](const char* name) { return getXmlAttribute(node, name, wxString()); };
        wxString track = attr("referenceTrackName");
        wxString scheme = attr("colorScheme"), onlyTable = attr("onlyTableOnOpen"), square = attr("squareTables");
        wxString lang = attr("language"), key = attr("key"), name = attr("name");
        wxString snap = attr("windowsSnap"), autohide = attr("panelAutohide"), panel = attr("panelSize");
        wxString appearance = attr("tablesApperance"), tableSize = attr("tablesDefaultSize");

        if (!track.empty())
            referenceTrackName = track;
        if (!key.empty() && !name.empty()) {
            // Unreadable numbers count as 0: no key, no modifier.
            int32_t keyCode = 0, ctrl = 0, alt = 0, shift = 0;
            readDecimal(key, keyCode);
            readDecimal(attr("isCtrl"), ctrl);
            readDecimal(attr("isAlt"), alt);
            readDecimal(attr("isShift"), shift);
            shortcuts().setBinding(name, keyCode, ctrl != 0, alt != 0, shift != 0);
        }
        if (!lang.empty()) {
            // Unreadable text keeps the current language, while a number above 1 falls back to 0.
            readDecimal(lang, language);
            if (language > 1)
                language = 0;
        }
        for (auto [text, member] : {std::pair{&scheme, &colorScheme}, std::pair{&panel, &panelSize},
                                    std::pair{&appearance, &tablesApperance}, std::pair{&tableSize, &tablesDefaultSize}})
            if (!text->empty())
                readDecimal(*text, *member);
        // Any number other than 0 switches a flag on; unreadable text leaves it as it was.
        for (auto [text, member] : {std::pair{&onlyTable, &onlyTableOnOpen}, std::pair{&square, &squareTables},
                                    std::pair{&snap, &windowsSnap}, std::pair{&autohide, &panelAutohide}}) {
            int32_t v = 0;
            if (!text->empty() && readDecimal(*text, v))
                *member = v != 0;
        }
        // Options are looked up on the same elements as the fixed settings, so an option must not
        // take the name of one of those or of a shortcut attribute.
        for (eConfigOption& o : options) {
            wxString v = getXmlAttribute(node, o.name, wxString());
            if (!v.empty())
                readDecimal(v, o.value);
        }
    }
    // The ramp is derived from the scheme and not saved, so it is rebuilt once all elements have
    // been read.
    buildCellColourRamp(colorScheme);
}

// The reference is good only until closeRegConfig or deleteRegEntry drops the object; callers
// should fetch it anew rather than keep it.
wxConfigBase& eConfiguration::regConfig()
{
    if (!regConfigObject) {
        const wxString folder = eFolders::settingsFolder();  // already the maker's folder
        eFolders::ensureFolder(folder);
        auto* config = new wxFileConfig(productShortName, "ZENTRAVOL", eFolders::join(folder, "KESTREL.conf"),
                                        wxString(), wxCONFIG_USE_LOCAL_FILE);
        // It holds keys such as the encryption key: private to the user.
        config->SetUmask(0077);
        regConfigObject.reset(config);
    }
    return *regConfigObject;
}

void eConfiguration::deleteRegEntry(const wxString& key)
{
    wxConfigBase& config = regConfig();
    // The false keeps a group that has become empty. If nothing was deleted, there is nothing to
    // write.
    if (!config.DeleteEntry(key, false))
        return;
    // The deletion must be on disk before the reset below, since the next regConfig call reads the
    // file again.
    config.Flush();
    // The toolkit's file configuration breaks its line list when the root group loses its last
    // entry: the next write would crash. Read the saved file again instead.
    if (config.GetNumberOfEntries(false) == 0)
        regConfigObject.reset();
}

void eConfiguration::closeRegConfig()
{
    if (!regConfigObject)
        return;
    regConfigObject->Flush();
    regConfigObject.reset();
}

void eConfiguration::buildCellColourRamp(int32_t scheme)
{
    if (scheme == 0) {
        // Filled from the top down: i = 0 puts red (255, 0, 0) at index 255, i = 128 puts yellow
        // (255, 255, 0) at 127, because 256 % 256 is 0, and i = 255 puts (1, 255, 0), almost pure
        // green, at index 0.
        for (int i = 0; i <= 255; ++i)
            cellColourRamp[255 - i] = i <= 127 ? wxColour(255, 2 * i, 0) : wxColour(255 - (2 * i % 256), 255, 0);
        rampContrastColour = wxColour(0, 32, 255);
    } else if (scheme == 1) {
        for (int i = 0; i <= 255; ++i)
            cellColourRamp[i] = wxColour(i, 100, 255);
        rampContrastColour = wxColour(255, 255, 25);
    } else {
        // Every scheme other than 0 and 1 lands here. Index 0 asks for -127 and index 255 for 128,
        // which the function limits to 127, so the last two entries are equal.
        for (int i = 0; i <= 255; ++i)
            cellColourRamp[i] = blueGreenRedColour(i - 127);
        rampContrastColour = wxColour(255, 255, 25);
    }
    // Stored here so that the scheme number and the ramp change together.
    colorScheme = scheme;
}

wxColour eConfiguration::blueGreenRedColour(int v)
{
    if (v < -127)
        v = -127;
    if (v > 127)
        v = 127;
    // Maps the limited range onto 0 to 1. The lower half fades from blue to green and the upper
    // half from green to red: -127 is nearly pure blue, 0 nearly pure green and 127 exactly (255,
    // 0, 0).
    float t = float(v + 128) / 255.0f;
    if (t < 0.5f) {
        float u = 2.0f * t;
        return wxColour(0, (unsigned char)int(255.0f * u), (unsigned char)int(255.0f * (1.0f - u)));
    }
    float u = 2.0f * (t - 0.5f);
    return wxColour((unsigned char)int(255.0f * u), (unsigned char)int(255.0f * (1.0f - u)), 0);
}

wxColour eConfiguration::getPaletteColour(float position, float blend, float brightness) const
{
    // NaN and out-of-range positions land on the nearest end of the ramp.
    float scaled = std::isnan(position) ? 0.0f : position * 255.0f;
    // The limits are tested on the float, because converting one that does not fit an int is
    // undefined. Position 0.5 gives 127.5 and so index 127.
    int index = scaled <= 0.0f ? 0 : (scaled >= 255.0f ? 255 : int(scaled));
    const wxColour& c = cellColourRamp[index];
    // The share of white mixed in: blend 1 keeps the ramp colour and 0 gives white. A component of
    // 100 with blend 0.25 becomes 25 + 191.25 = 216.25, is cut to 216, and brightness 0.5 then
    // makes it 108.
    float w = 255.0f * (1.0f - blend);
    auto component = [&](unsigned char value) {
        float c1f = float(value) * blend + w;
        // Written as a negation so that NaN is caught too: a NaN blend or brightness ends as 0 and
        // never reaches the integer conversion.
        if (!(c1f >= 0.0f))
            c1f = 0.0f;
        if (c1f > 255.0f)
            c1f = 255.0f;
        float c2f = float(int(c1f)) * brightness;
        if (!(c2f >= 0.0f))
            c2f = 0.0f;
        if (c2f > 255.0f)
            c2f = 255.0f;
        return (unsigned char)int(c2f);
    };
    return wxColour(component(c.Red()), component(c.Green()), component(c.Blue()), 255);
}

wxColour eConfiguration::getCellColour(int index) const
{
    // An index outside 0 to 6 gives entry 0, which is white; getRowColour does the same.
    return cellColours[index >= 0 && index < 7 ? index : 0];
}

wxColour eConfiguration::getRowColour(int index) const
{
    return rowColours[index >= 0 && index < 7 ? index : 0];
}

wxColour eConfiguration::getGraphColour(size_t index) const
{
    // The fallback to entry 0 below needs a list that is not empty.
    if (graphColourList.empty())
        return wxColour(defaultGraphColours[0][0], defaultGraphColours[0][1], defaultGraphColours[0][2]);
    return graphColourList[index < graphColourList.size() ? index : 0];
}

void eConfiguration::setGraphColour(size_t index, const wxColour& colour)
{
    // An index past the end is ignored; the list does not grow here.
    if (index < graphColourList.size())
        graphColourList[index] = colour;
}

void eConfiguration::resetGraphColours()
{
    // Emptied first, so that a reset after changes gives the eight defaults again instead of
    // appending them.
    graphColourList.clear();
    for (const auto& c : defaultGraphColours)
        graphColourList.emplace_back(c[0], c[1], c[2]);
}

wxColour eConfiguration::getTableFocusColour() { return wxColour(150, 150, 255); }

wxColour eConfiguration::getTableSelectionColour(bool selected)
{
    return selected ? wxColour(200, 150, 255) : wxColour(240, 220, 255);
}

void registerMainFrameOptions(eConfiguration& configuration)
{
    // The id is what getOption and setOption take, the name is the attribute in config.xml, and
    // the value holds until a file supplies another. Names must keep their exact spelling,
    // displaySystemTIme included, or values in existing files are no longer found.
    static const struct {
        int32_t id;
        const char* name;
        int32_t value;
    } mainFrameOptions[] = {{0, "autopositionWindows", 1},  {11, "skipProjectSaveDialog", 0},
                            {1, "autosaveLog", 0},          {2, "gaugesSize", 1},
                            {3, "gaugesStyle", 1},          {4, "table2dColour", 255},
                            {5, "table2dDefaultSize", 1},   {6, "displaySystemTIme", 0},
                            {7, "stopLoggingWhenPaused", 0}, {8, "logShowDiagnosticInformation", 0},
                            {9, "graphLogAllowMouseWheel", 1}};
    for (const auto& o : mainFrameOptions)
        configuration.addOption(eConfigOption{o.id, o.name, o.value});
}

namespace {
// Runs after theConfiguration above (same translation unit).
const bool mainFrameOptionsRegistered = (registerMainFrameOptions(theConfiguration), true);
} // namespace
