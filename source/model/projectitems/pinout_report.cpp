/*
 * Builds an HTML pinout sheet of the loaded project and opens it in the default browser. The
 * collectors read the project's adapters, the memory map and the connected device into one map
 * from macro name to raw text. fillPinoutTemplate then replaces the "$(name)" macros of the
 * template in a single pass, escaping each text as it goes in. openPinoutReport drives the whole
 * path: read the template, fill it, save the result and show it. It returns the report's path, or
 * an empty string after reporting a warning when reading or saving fails.
 */
#include "model/projectitems/pinout_report.h"

#include "model/memorymap/memory_map.h"
#include "model/memorymap/param_list.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/analog_input_adapter.h"
#include "model/projectitems/canbus_export_adapter.h"
#include "model/projectitems/canbus_keyboard_adapter.h"
#include "model/projectitems/canbus_mob_adapter.h"
#include "model/projectitems/digital_input_adapter.h"
#include "model/projectitems/element_settings.h"
#include "core/communication.h"
#include "core/device_manager.h"
#include "core/device_record.h"
#include "foundation/atomic_file.h"
#include "foundation/build_settings.h"
#include "foundation/build_version.h"
#include "foundation/default_browser.h"
#include "foundation/product.h"
#include "foundation/trace.h"
#include "foundation/xml_sink.h"
#include "platform/folders.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace {

// One CAN line of the sheet; a row that no object takes keeps its empty texts.
struct eCanRow {
    wxString line;
    wxString id;
    wxString name;
};

struct eKeypadRow {
    wxString id;
    wxString type;
    wxString name;
};

// Macro name (without "$(" and ")") to its raw text.
using eMacroTexts = std::unordered_map<std::wstring, wxString>;

// Null when the kind is outside the table, has no adapter, has one of another type or is absent,
// so one test at the caller covers every case. The cast of a null pointer simply gives null.
template <class T> T* adapterOf(int kind)
{
    if (kind >= g_adapterManager.adapters.getCount())
        return nullptr;
    auto* adapter = dynamic_cast<T*>(g_adapterManager.adapters[kind]);
    return adapter && adapter->present ? adapter : nullptr;
}

// A second text for the same name replaces the first.
void put(eMacroTexts& macros, const wxString& name, const wxString& text) { macros[name.ToStdWstring()] = text; }

// Gives "name (min; max; inrush current/inrush time)". The name is taken as Latin-1 bytes by its
// stored length, at most 32, and not up to a terminating zero.
wxString outputText(const eOutputSettings& s)
{
    const wxString name(s.name, wxConvISO8859_1, std::min<size_t>(s.nameLength, 32));
    return name + " (" + formatCurrent(s.minCurrent) + "; " + formatCurrent(s.maxCurrent) + "; " +
           formatCurrent(s.inrushCurrent) + "/" + formatTime(s.inrushTime) + ")";
}

// The next free row of the bus's table, or -1 with a trace line when the object has no room.
int takeRow(std::array<int, 2>& used, uint32_t bus, int rows, const char* what, const wxString& name)
{
    // Has to come before the row test, since used has entries for buses 0 and 1 only. The second
    // message prints the bus number from 1, as the sheet does.
    if (bus > 1) {
        tracePrintf("Pinout: %s '%s' on bus %u left out\n", what, static_cast<const char*>(name.utf8_str()),
                    unsigned(bus));
        return -1;
    }
    if (used[bus] >= rows) {
        tracePrintf("Pinout: %s '%s' left out, CAN%u has %i rows\n", what, static_cast<const char*>(name.utf8_str()),
                    unsigned(bus + 1), rows);
        return -1;
    }
    // Returns the row before counting it, so rows run from 0 and the first object on a bus gets
    // row 0.
    return used[bus]++;
}

void collectPins(eMacroTexts& macros)
{
    std::array<wxString, pinoutOutputRows> outputs;
    if (auto* kind = adapterOf<eCustomAdapter>(outputKind)) {
        const int32_t count = int32_t(kind->getCount());
        for (int32_t i = 0; i < count; i++) {
            const eOutputSettings s = getOutputSettings(i);
            const wxString text = outputText(s);
            // Output pins count from 1 and 0 means not used, hence the pin - 1. An output on
            // several pins shows its text in each of their rows; if two outputs name the same pin,
            // the later one stays.
            for (uint8_t pin : {s.output1, s.output2, s.output3})
                if (pin >= 1 && pin <= pinoutOutputRows)
                    outputs[pin - 1] = text;
        }
    }
    std::array<wxString, pinoutAnalogRows> analog;
    if (auto* kind = adapterOf<eAnalogInputAdapter>(analogInputKind)) {
        const int32_t count = int32_t(kind->getCount());
        for (int32_t i = 0; i < count; i++) {
            const int32_t pin = kind->getInputPin(i);
            // Input pins count from 0, unlike output pins, so the pin is the row itself: pin 0
            // ends up in "a1.name".
            if (pin >= 0 && pin < pinoutAnalogRows)
                analog[size_t(pin)] = kind->getName(i);
        }
    }
    std::array<wxString, pinoutDigitalRows> digital;
    if (auto* kind = adapterOf<eDigitalInputAdapter>(digitalInputKind)) {
        const int32_t count = int32_t(kind->getCount());
        for (int32_t i = 0; i < count; i++) {
            const int32_t pin = kind->getInputPin(i);
            if (pin >= 0 && pin < pinoutDigitalRows)
                digital[size_t(pin)] = kind->getName(i);
        }
    }
    // Rows without an element are put in with empty text. Left out of the map, their macros would
    // remain visible in the sheet.
    for (int i = 0; i < pinoutOutputRows; i++)
        put(macros, wxString::Format("o%i.name", i + 1), outputs[size_t(i)]);
    for (int i = 0; i < pinoutAnalogRows; i++)
        put(macros, wxString::Format("a%i.name", i + 1), analog[size_t(i)]);
    for (int i = 0; i < pinoutDigitalRows; i++)
        put(macros, wxString::Format("d%i.name", i + 1), digital[size_t(i)]);
}

// 2^width frames; widths past the identifier's range are held to it.
wxString frameCountText(uint32_t width)
{
    // Width 3 gives 8 frames. The shift is made in 64 bits because the largest width allowed here,
    // 32, gives 4294967296, which needs 33 bits.
    return wxString::Format("%llu", static_cast<unsigned long long>(uint64_t(1) << std::min<uint32_t>(width, 32)));
}

void putCanRows(eMacroTexts& macros, const char* prefix, const std::array<std::array<eCanRow, 50>, 2>& rows,
                int count)
{
    for (int i = 0; i < count; i++)
        for (int bus = 0; bus < 2; bus++) {
            const eCanRow& row = rows[size_t(bus)][size_t(i)];
            // Bus and row are printed from 1: bus 0, row 0 of "mob" makes "can1-mob1.", to which
            // line, id and name are added.
            const wxString base = wxString::Format("can%i-%s%i.", bus + 1, prefix, i + 1);
            put(macros, base + "line", row.line);
            put(macros, base + "id", row.id);
            put(macros, base + "name", row.name);
        }
}

void collectCan(eMacroTexts& macros)
{
    // Rows past the allowed objects per bus stay empty; the template's rows all get a text.
    std::array<std::array<eCanRow, 50>, 2> mobRows;
    // The row arrays hold 50 entries per bus and putCanRows indexes them up to the count passed,
    // so neither row constant may grow past 50 without the arrays growing too.
    static_assert(pinoutMobRowsPerBus == 50 && pinoutExportRowsPerBus <= 50);
    if (auto* kind = adapterOf<eCanbusMobAdapter>(mobKind)) {
        // The stricter limit wins: the objects the adapter allows per bus or the rows the sheet
        // has.
        const int rows = int(std::min<uint32_t>(kind->getMaxPerBus(), pinoutMobRowsPerBus));
        std::array<int, 2> used{};
        const int32_t count = int32_t(kind->getCount());
        for (int32_t i = 0; i < count; i++) {
            const wxString name = kind->getName(i);
            const int row = takeRow(used, kind->getCanifChannel(i), rows, "message object", name);
            if (row < 0)
                continue;
            // A row of 0 or more also proves that the channel is 0 or 1, so it can index the
            // array.
            eCanRow& r = mobRows[kind->getCanifChannel(i)][size_t(row)];
            r.line = wxString::Format("%i", row + 1);
            // The identifier is followed by the number of frames the object covers, for example
            // "/8" for width 3.
            r.id = formatCanId(kind->getCanbusId(i)) + "/" + frameCountText(kind->getWidth(i));
            r.name = name;
        }
    }
    putCanRows(macros, "mob", mobRows, pinoutMobRowsPerBus);

    std::array<std::array<eCanRow, 50>, 2> exportRows;
    if (auto* kind = adapterOf<eCanbusExportAdapter>(canExportKind)) {
        std::array<int, 2> used{};
        const int32_t count = int32_t(kind->getCount());
        for (int32_t i = 0; i < count; i++) {
            const wxString name = kind->getName(i);
            const uint32_t bus = uint32_t(kind->getCanifChannel(i));
            const int row = takeRow(used, bus, pinoutExportRowsPerBus, "CAN export", name);
            if (row < 0)
                continue;
            eCanRow& r = exportRows[bus][size_t(row)];
            r.line = wxString::Format("%i", row + 1);
            r.id = formatCanId(kind->getCanbusId(i));
            r.name = name;
        }
    }
    putCanRows(macros, "Xmob", exportRows, pinoutExportRowsPerBus);

    std::array<eKeypadRow, pinoutKeypadRows> keypads;
    if (auto* kind = adapterOf<eCanbusKeyboardAdapter>(keypadKind)) {
        const int32_t count = int32_t(kind->getCount());
        for (int32_t k = 0; k < count; k++) {
            if (k >= pinoutKeypadRows) {
                tracePrintf("Pinout: keypad '%s' left out, the sheet has %i keypad rows\n",
                            static_cast<const char*>(kind->getName(k).utf8_str()), pinoutKeypadRows);
                // Goes on instead of leaving the loop, so every keypad without a row gets its
                // trace line.
                continue;
            }
            eKeypadRow& r = keypads[size_t(k)];
            // Set before the id, which begins with this text.
            r.type = kind->getFormulaText(k);
            r.id = wxString::Format("%s, CAN%u, ", r.type, unsigned(kind->getCanifChannel(k) + 1)) +
                   formatCanId(kind->getCanbusId(k));
            r.name = kind->getName(k);
        }
    }
    for (int k = 0; k < pinoutKeypadRows; k++) {
        const wxString base = wxString::Format("keyboard%i.", k + 1);
        put(macros, base + "id", keypads[size_t(k)].id);
        put(macros, base + "type", keypads[size_t(k)].type);
        put(macros, base + "name", keypads[size_t(k)].name);
    }
}

void collectBusSettings(eMacroTexts& macros)
{
    wxString speed = "500 Kbps";
    if (const eMemoryMapVarEntry* v = g_memoryMap.getVar("general", "speedCAN2")) {
        const eParamList* list = v->getParamList();
        speed = list ? list->getItemName(v->getRaw(), "???") : wxString("???");
    }
    wxString terminator = "???";
    if (const eMemoryMapVarEntry* v = g_memoryMap.getVar("general", "terminatorCAN2"))
        terminator = v->getRaw() != 0 ? "yes" : "no";
    // The speed of the first bus is a fixed text; only the second bus has its settings read from
    // the memory map.
    put(macros, "can1.speed", "1 Mbps");
    put(macros, "can2.speed", speed);
    put(macros, "can2.terminator", terminator);
}

void collectIdentity(eMacroTexts& macros, const wxDateTime& now)
{
    put(macros, "timeCreated",
        wxString::Format("%d/%02d/%02d %02d:%02d", now.GetYear(), int(now.GetMonth()) + 1, int(now.GetDay()),
                         int(now.GetHour()), int(now.GetMinute())));
    put(macros, "clientVersion", formatProgramVersion());

    // The record is asked for only while connected. Without a record, or with an empty name,
    // serial, model and firmware all stay "n/a".
    const eDeviceRecord* record = theCommunication.isConnected() ? theCommunication.currentDeviceRecord() : nullptr;
    const wxString name = record ? record->getNameText() : wxString();
    wxString serial = "n/a", model = "n/a", firmware = "n/a";
    if (!name.empty()) {
        // The device's name text is what the sheet shows as its serial.
        serial = name;
        firmware = theCommunication.getVersionText();
        if (kvqFamilyBuild)
            model = (theCommunication.flags & 2) ? "KVQ16-DL" : "KVQ16";
        else
            model = productShortName;
    }
    put(macros, "serial", serial);
    put(macros, "model", model);
    put(macros, "firmwareVersion", firmware);
}

wxString htmlEscaped(const wxString& text)
{
    // Names typed by the user can contain characters such as "<" or "&", which would otherwise be
    // read as markup in the sheet.
    std::string out;
    eXmlTextWriter::appendEscaped(out, text);
    return wxString::FromUTF8(out);
}

} // namespace

void fillPinoutTemplate(wxString& text, const wxDateTime& now)
{
    eMacroTexts macros;
    collectPins(macros);
    collectCan(macros);
    collectBusSettings(macros);
    collectIdentity(macros, now);

    // One pass over the template: what is put in is never looked at again.
    const std::wstring in = text.ToStdWstring();
    std::wstring out;
    out.reserve(in.size());
    // Macro names are short; a longer parenthesis is text.
    constexpr size_t longestName = 40;
    size_t at = 0;
    while (at < in.size()) {
        // From here, at is the first character not yet copied, and each branch moves it past what
        // it has copied or replaced, so the loop ends. For "$(o1.name)", open is 0, close is 9 and
        // the name is 7 characters long.
        const size_t open = in.find(L"$(", at);
        if (open == std::wstring::npos)
            break;
        const size_t close = in.find(L')', open + 2);
        if (close == std::wstring::npos || close - open - 2 > longestName) {
            // Copies the text up to and including "$(" and searches on right behind it, so a macro
            // that begins inside a long or unclosed parenthesis is still found.
            out.append(in, at, open + 2 - at);
            at = open + 2;
            continue;
        }
        out.append(in, at, open - at);
        const auto found = macros.find(in.substr(open + 2, close - open - 2));
        // An unknown name stays in the sheet as written: only its "$(" is copied here, and the
        // rest follows as ordinary text.
        if (found == macros.end()) {
            out.append(in, open, 2);
            at = open + 2;
            continue;
        }
        out += htmlEscaped(found->second).ToStdWstring();
        at = close + 1;
    }
    // Copies the text after the last macro, or the whole template when it has none. With at equal
    // to the size this adds nothing.
    out.append(in, at, std::wstring::npos);
    text = wxString(out);
}

void fillPinoutTemplate(wxString& text) { fillPinoutTemplate(text, wxDateTime::Now()); }

wxString pinoutTemplatePath() { return eFolders::join(eFolders::dataFolder(), "Xml/KestrelDesk/pinoutTemplate.html"); }

wxString pinoutReportPath() { return theDeviceManager.getCurrentDeviceDirectory() + "pinout.html"; }

namespace {

// The template as text; false when it cannot be read, is too large or is not UTF-8.
bool readTemplate(const wxString& path, wxString& text)
{
    FILE* file = std::fopen(pathToNative(path).c_str(), "rb");
    if (!file)
        return false;
    std::string bytes;
    char buffer[65536];
    bool ok = true;
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Tested before the block is added, so bytes does not grow past the limit; a file of
        // exactly the limit is still accepted.
        if (bytes.size() + n > pinoutTemplateLimit) {
            ok = false;
            break;
        }
        bytes.append(buffer, n);
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells a complete
    // read from a broken one.
    if (std::ferror(file))
        ok = false;
    std::fclose(file);
    if (!ok)
        return false;
    text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for invalid bytes, so an empty text from a file with content
    // means it was not UTF-8. An empty file is accepted as an empty template.
    return bytes.empty() || !text.empty();
}

} // namespace

wxString openPinoutReport()
{
    const wxString templatePath = pinoutTemplatePath();
    wxString text;
    if (!readTemplate(templatePath, text)) {
        reportWarningW(L"Cannot open file '%ls'", templatePath.wc_str());
        return wxString();
    }
    fillPinoutTemplate(text);
    const wxString path = pinoutReportPath();
    // Done before saving, because the device's directory may not exist yet.
    eFolders::ensureFolder(wxFileName(path).GetPath());
    // Held in a local so that the bytes last through the save, which gets only a pointer and a
    // length.
    const wxScopedCharBuffer bytes = text.utf8_str();
    // A folder with the report's name is treated as a file that cannot be created, and no save is
    // tried.
    const eSaveResult result = wxDirExists(path) ? eSaveResult::cannotCreate
                                                 : saveFileAtomically(path, bytes.data(), bytes.length());
    if (result == eSaveResult::cannotCreate) {
        reportWarningW(L"Cannot open file '%ls' for writing", path.wc_str());
        return wxString();
    }
    if (result != eSaveResult::ok) {
        reportWarningW(L"Cannot write file '%ls'", path.wc_str());
        return wxString();
    }
    // Shows the busy cursor until the function returns, which covers the start of the browser.
    wxBusyCursor busy;
    openFileInDefaultBrowser(path);
    return path;
}
