/*
 * Turns a list of names into bitmaps and icons held in memory and hands them out by name.
 * Registration walks one of two fixed lists and builds an entry for each name, which reads its PNG
 * in its constructor; lookups afterwards touch no files. Bitmap and icon requests go through one
 * search that falls back to the first entry, so registration has to run before pictures are asked
 * for. The disabled variant is not cached: it is computed from the normal bitmap on each request.
 */
#include "foundation/icon_registry.h"

#include "foundation/build_settings.h"
#include "platform/folders.h"

#include <wx/filename.h>
#include <wx/log.h>

eIconRegistry theIconRegistry;

namespace {

// "undefined" has to stay first: lookup falls back to whichever entry was registered first, not to
// an entry of that name.
const std::vector<const char*> compactList = {
    "undefined", "vrn_add", "vrn_delete", "vrn_edit", "vrn_start", "vrn_pause",
    "dots",      "new",     "open",       "save",     "vrn_active",
};

// Shares names such as "vrn_add" and "open" with the compact list, but not all of them: "vrn_edit"
// is absent here, so after a full registration alone it shows the "undefined" picture.
const std::vector<const char*> fullList = {
    "undefined", "undo", "redo", "table", "build", "tableView", "constans", "start", "enrichment", "vertical",
    "horizontal", "diagonal", "wizard", "table3d", "table2d", "structure", "splitHorizontal", "splitVertical",
    "listView", "generalSetup", "sensor", "variableView", "new", "open", "save", "saveCanx", "help",
    "configuration", "config", "log", "logGraph", "logCategory", "compare", "gauge", "graph", "loggedChannels",
    "zoomIn", "zoomOut", "zoomExtent", "clearLog", "startLog", "stopLog", "logList", "spark", "knock", "sport",
    "fuel", "outputs", "nitrous", "boost", "idle", "mkPerm", "default", "saveDesktops", "openDesktops", "addPane",
    "jqtIcon", "3dGraphView", "etc", "scope", "blueArrowDown", "extensionPort", "vvti", "presetList",
    "followCursor", "dyno", "flexFuel", "puls", "copyIcon", "pasteIcon", "tc", "exportCSV", "exportPNG", "home",
    "back", "forward", "varmelo", "automodify", "group", "group_locked", "group_unlocked", "switch", "function",
    "graphView", "kogenerator", "quickTune", "timers", "availableStrategies", "keyboard", "outputList",
    "inputsList", "logBook", "autotune", "sum", "ve", "diff", "veDiff", "equalize", "applyVe50", "applyVe100",
    "lambda", "condition", "hamburger", "kvq_inputAnalog", "kvq_inputDigital", "kvq_inputCAN", "kvq_mob",
    "kvq_table", "kvq_fn", "kvq_counter", "kvq_sw", "kvq_output", "kvq_outputCAN", "kvq_timer", "kvq_enumeration",
    "dash_page", "dash_alarm", "kvq_greenLight", "kvq_redLight", "kvq_brokenLight", "kvq_bug", "kvq_tool",
    "kvq_blinkers", "kvq_wipers", "kvq_mono_hold", "kvq_mono_press", "kvq_keyboard", "kvq_symbolView",
    "kvq_pinView", "zdx_setup", "kvq_setup", "kvq_variables", "kvq_compact", "kvq_large", "kvq_keyboardButton",
    "kvq_canxFile", "dots", "kvq_emulator", "lock", "tuningGroup", "dash_custom", "dash_BarGraph", "dash_Circle",
    "dash_ClassicGauge", "dash_Gauge", "dash_Group", "dash_Image", "dash_Line", "dash_Rect", "dash_Text",
    "dash_SimpleIndicator", "dash_Time", "editTrack", "track", "trackDisabled", "vrn_add", "vrn_delete", "warning",
    "overlay", "exportText", "clickStart", "centerOnTrack", "arrow", "arrowAndFlag",
};

// Returned by reference while the registry has no entries, so they must outlive the call and
// cannot be locals.
const wxBitmap emptyBitmap;
const wxIcon emptyIcon;

wxImage loadPng(const wxString& path)
{
    wxImage image;
    // A missing file gives an invalid image without reaching the PNG loader; callers test IsOk.
    if (wxFileName::FileExists(path))
        image.LoadFile(path, wxBITMAP_TYPE_PNG);
    return image;
}

} // namespace

wxString eIconEntry::fileFor(const wxString& name)
{
    // Resolved against the data folder rather than the working folder, which file dialogs move.
    return eFolders::join(eFolders::dataFolder(), "Resources/Bitmaps/Icons/" + name + ".png");
}

// Both objects are allocated even when no picture loads, so the getters can dereference them
// without a null check. A registered name whose file is missing therefore yields its own empty
// bitmap, not the picture of entry 0.
eIconEntry::eIconEntry(const wxString& entryName) : name(entryName), bitmap(new wxBitmap), icon(new wxIcon)
{
    wxImage image = loadPng(fileFor(name));
    if (image.IsOk()) {
        *bitmap = wxBitmap(image, wxBITMAP_SCREEN_DEPTH);
        if (bitmap->IsOk())
            icon->CopyFromBitmap(*bitmap);
    }
}

eIconEntry::~eIconEntry()
{
    delete bitmap;
    delete icon;
}

eIconRegistry::eIconRegistry() = default;
eIconRegistry::~eIconRegistry() = default;

const std::vector<const char*>& eIconRegistry::compactNames() { return compactList; }
const std::vector<const char*>& eIconRegistry::fullNames() { return fullList; }

// Called by the compact front end (and its tests) only; the full front end registers its own.
void eIconRegistry::registerAll() { registerFrontEnd(true); }

// Appends to what is already registered. After a second call the earlier entries still win,
// because find stops at the first match.
void eIconRegistry::registerFrontEnd(bool compact)
{
    // Only fatal errors pass while files load, so a missing picture produces no message.
    wxLog::SetLogLevel(wxLOG_FatalError);
    for (const char* name : compact ? compactList : fullList)
        add(new eIconEntry(name));
    // These two are kept outside the entries and cannot be found by name; with the compact list
    // they stay invalid images.
    if (!compact) {
        addImage = loadPng(eFolders::join(eFolders::dataFolder(), "Resources/Bitmaps/Media/ZDX/add64.png"));
        clearImage = loadPng(eFolders::join(eFolders::dataFolder(), "Resources/Bitmaps/Media/ZDX/clear64.png"));
    }
    // The log level is global to wxLog, so leaving it at fatal would mute later errors of the
    // whole program.
    wxLog::SetLogLevel(0xFFFF);
}

int eIconRegistry::add(eIconEntry* entry)
{
    // The vector holds pointers, so entries stay at their address when it grows, and pictures
    // handed out earlier remain valid.
    entries.emplace_back(entry);
    return int(entries.size()) - 1;
}

const eIconEntry* eIconRegistry::find(const char* name) const
{
    // A null name is searched as an empty one.
    wxString wanted = wxString::FromUTF8(name ? name : "");
    for (const auto& e : entries)
        if (e->name.CmpNoCase(wanted) == 0)
            return e.get();
    return nullptr;
}

bool eIconRegistry::contains(const char* name) const { return find(name) != nullptr; }

const eIconEntry* eIconRegistry::lookup(const char* name) const
{
    if (const eIconEntry* e = find(name))
        return e;
    // Null only while nothing is registered.
    return entries.empty() ? nullptr : entries.front().get();
}

const wxBitmap& eIconRegistry::getBitmap(const char* name) const
{
    const eIconEntry* e = lookup(name);
    return e ? *e->bitmap : emptyBitmap;
}

const wxIcon& eIconRegistry::getIcon(const char* name) const
{
    const eIconEntry* e = lookup(name);
    return e ? *e->icon : emptyIcon;
}

wxImage makeDisabledImage(const wxImage& source)
{
    // wxImage shares its pixels between plain copies; Copy makes separate ones, so the writes
    // below leave the source as it was.
    wxImage image = source.Copy();
    if (!image.IsOk())
        return image;
    // GetAlpha returns null without an alpha channel, so one has to exist before the loop.
    if (!image.HasAlpha())
        image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    const long pixels = long(image.GetWidth()) * image.GetHeight();
    for (long i = 0; i < pixels; ++i) {
        // The weights add up to 255, so the result fits a byte: white gives 255 * 255 / 256 = 254,
        // pure red 54 * 255 / 256 = 53. An opaque pixel's alpha drops from 255 to 85.
        unsigned grey = (54u * rgb[3 * i] + 183u * rgb[3 * i + 1] + 18u * rgb[3 * i + 2]) / 256u;
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = (unsigned char)grey;
        alpha[i] = (unsigned char)(alpha[i] / 3);
    }
    return image;
}

wxBitmap* eIconRegistry::getDisabledBitmap(const char* name) const
{
    // An unregistered name gives the greyed picture of entry 0.
    const wxBitmap& source = getBitmap(name);
    if (!source.IsOk())
        return new wxBitmap;
    return new wxBitmap(makeDisabledImage(source.ConvertToImage()), wxBITMAP_SCREEN_DEPTH);
}
