#include "full/tables/child_table_file.h"

#include "model/configtreestructure/param_block.h"
#include "model/configtreestructure/subtables.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "foundation/guarded_xml.h"
#include "foundation/trace.h"
#include "ui/table3d/table_uploader.h"

#include <wx/ffile.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <cstring>
#include <vector>

const char* const tableFileExtension = ".kvqt";

namespace {

constexpr const char* openLabel = "Open 3D Table";

wxXmlNode* childNamed(wxXmlNode* node, const wxString& name)
{
    for (wxXmlNode* c = node ? node->GetChildren() : nullptr; c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == name)
            return c;
    return nullptr;
}

// The leading decimal number of a size attribute as the project reader takes it; -1 when it
// is too long to be a size at all.
int64_t leadingSize(const wxString& text, int64_t fallback)
{
    if (text.empty())
        return fallback;
    int64_t n = 0;
    size_t i = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; i++) {
        n = n * 10 + (text[i] - '0');
        if (n > 1000000)
            return -1;
    }
    return i == 0 ? 0 : n;
}

// The tables area as it was, its records attached again.
void restoreTables(const std::vector<uint8_t>& copy)
{
    std::memcpy(g_memoryMap.working().tables(), copy.data(), copy.size());
    wxString errors;
    g_memoryMap.unpackTables(errors);
    if (!errors.empty())
        tracePrintf("table file: restore: %s", static_cast<const char*>(errors.utf8_str()));
}

// Every matching element into the record; false at the first that does not read clean.
bool applyElements(const std::vector<wxXmlNode*>& elements, eMemoryMapTblEntry& table, bool resize,
                   eMigrationReport& report)
{
    for (wxXmlNode* e : elements) {
        const int errorsBefore = report.errorCount;
        if (!g_memoryMap.parseTable(table, e, &report, false, resize) || report.errorCount != errorsBefore)
            return false;
    }
    return true;
}

} // namespace

std::string tableFileText(const eMemoryMapTblEntry& table)
{
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "project");
    root->AddAttribute("version", "1.0");
    auto* tables = new wxXmlNode(wxXML_ELEMENT_NODE, "tables");
    tables->AddChild(table.toXML());
    root->AddChild(tables);
    document.SetRoot(root);
    document.SetFileEncoding("UTF-8");
    wxMemoryOutputStream out;
    if (!document.Save(out, 2))
        return std::string();
    std::string text(size_t(out.GetLength()), '\0');
    out.CopyTo(text.data(), text.size());
    return text;
}

eSaveResult saveTableFile(const wxString& path, const eMemoryMapTblEntry& table)
{
    const std::string text = tableFileText(table);
    if (text.empty())
        return eSaveResult::writeFailed;
    return saveFileAtomically(path, text.data(), text.size());
}

eTableFileResult readTableFile(const void* data, size_t size, eParamBlock& group, int32_t index,
                               eTableUploader* uploader)
{
    eTableFileResult result;
    eMemoryMapTblEntry* table = subtableRecord(group, index);
    wxXmlDocument document;
    if (!loadGuardedXml(document, data, size)) {
        result.outcome = eTableFileResult::unreadable;
        result.report = "The file is not a 3D table file.";
        return result;
    }
    wxXmlNode* tables = childNamed(document.GetRoot(), "tables");
    if (!tables) {
        result.outcome = eTableFileResult::noTables;
        result.report = "The file holds no tables.";
        return result;
    }
    if (!table)
        return result;
    std::vector<wxXmlNode*> matching;
    for (wxXmlNode* c = tables->GetChildren(); c; c = c->GetNext())
        if (c->GetType() == wxXML_ELEMENT_NODE && c->GetName() == "table" &&
            c->GetAttribute("id", "undefined id") == table->id)
            matching.push_back(c);
    if (matching.empty())
        return result;

    const bool resize = table->hasAxisChannels();
    if (resize) {
        // The sizes the file asks for must be sizes a table can have and fit the memory.
        for (wxXmlNode* e : matching) {
            wxXmlNode* x = childNamed(e, "x");
            wxXmlNode* y = childNamed(e, "y");
            const int64_t columns = x ? leadingSize(x->GetAttribute("size", "2"), 2) : 0;
            const int64_t rows = y ? leadingSize(y->GetAttribute("size", "2"), 2) : 0;
            if (columns < 0 || rows < 0 || columns > maxTableDimension || rows > maxTableDimension) {
                result.outcome = eTableFileResult::refused;
                result.report = wxString::Format("Table '%s' has a size out of range. Not opened.", table->name);
                return result;
            }
            if (!checkTableMemory(*table, int32_t(columns), int32_t(rows), table->getUserName(), openLabel)) {
                result.outcome = eTableFileResult::refused;
                result.report = wxString::Format("Table '%s' does not fit into the free table memory. Not opened.",
                                                 table->name);
                return result;
            }
        }
    }

    // A trial on the image first: a file applies whole or not at all.
    const uint8_t* area = g_memoryMap.working().tables();
    const std::vector<uint8_t> before(area, area + imageLayout::tablesSize);
    eMigrationReport trial(25, 2);
    const bool clean = applyElements(matching, *table, resize, trial);
    restoreTables(before);
    table = subtableRecord(group, index);
    if (!clean || !table) {
        result.outcome = eTableFileResult::refused;
        result.report = trial.reportText.empty() ? wxString("The table in the file could not be read.") : trial.reportText;
        return result;
    }

    g_memoryMap.undoManager.record("Open 3D table", nullptr);
    eMigrationReport report(25, 2);
    applyElements(matching, *table, resize, report);
    table = subtableRecord(group, index);
    g_memoryMap.showFreeTableBytes();
    if (uploader && table)
        uploader->writeWholeTable(*table);
    result.outcome = eTableFileResult::applied;
    result.tablesRead = int(matching.size());
    result.report = report.reportText;
    return result;
}

eTableFileResult openTableFile(const wxString& path, eParamBlock& group, int32_t index, eTableUploader* uploader)
{
    std::vector<char> bytes;
    {
        wxFFile in(path, "rb");
        if (in.IsOpened()) {
            const wxFileOffset length = in.Length();
            // A table file is a few kilobytes; the XML guard bounds what is parsed.
            if (length >= 0 && length <= (wxFileOffset(16) << 20)) {
                bytes.resize(size_t(length));
                if (length > 0 && in.Read(bytes.data(), bytes.size()) != bytes.size())
                    bytes.clear();
            }
        }
    }
    if (bytes.empty()) {
        eTableFileResult result;
        result.outcome = eTableFileResult::unreadable;
        result.report = wxString::Format("Could not read '%s'.", path);
        return result;
    }
    return readTableFile(bytes.data(), bytes.size(), group, index, uploader);
}
