// The project XML document: writing the working image as "variables", "tables",
// "loggedChannels" and "loggedGroups", and reading the first two back.
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "model/projectfiles/project_parts.h"
#include "model/projectitems/adapter_manager.h"
#include "foundation/string_functions.h"
#include "foundation/xml_sink.h"

#include <wx/stream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
const wxString platformName = "KESTREL";

bool isPasswordVariable(const wxString& id) { return id == "passwordStr" || id == "passwordEnabled"; }

wxXmlNode* element(wxXmlNode* parent, const wxString& name)
{
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    parent->AddChild(node);
    return node;
}

// An array's "id": its first variable's name without the element number.
wxString arrayId(const eMemoryMapEntry& first) { return first.id.Left(first.id.length() - 1); }

bool isElementNode(const wxXmlNode* node, const char* name)
{
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

// A number, hexadecimal after "0x"; the default when the whole text is none.
int32_t subNumber(const wxString& text)
{
    long value = 0;
    if (text.StartsWith("0x") || text.StartsWith("0X")) {
        const wxString digits = text.Mid(2);
        return !digits.empty() && digits.ToLong(&value, 16) && value >= INT32_MIN && value <= INT32_MAX
                   ? int32_t(value)
                   : 0;
    }
    return !text.empty() && text.ToLong(&value, 10) && value >= INT32_MIN && value <= INT32_MAX ? int32_t(value)
                                                                                                 : 0;
}

// Items whose kind writes its content into the document's text as the writer reaches them.
struct eSinkItem {
    wxXmlNode* item;
    const eCustomAdapter* adapter;
    int32_t index;
};
using eSinkItems = std::vector<eSinkItem>;

// False when the tree holds anything but elements (then the toolkit writes it).
bool onlyElements(const wxXmlNode* node)
{
    for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
        if (c->GetType() != wxXML_ELEMENT_NODE || !onlyElements(c))
            return false;
    return true;
}

// The toolkit's own writer converts every string through the system's converter one by one,
// which took most of a save; this writes the same layout straight into UTF-8 (eXmlTextWriter).
bool writeElement(wxOutputStream& stream, std::string& out, eXmlTextWriter& writer, const wxXmlNode* node,
                  const eSinkItems& sinkItems, size_t& nextSinkItem)
{
    writer.open(node->GetName());
    for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext())
        writer.attribute(a->GetName(), a->GetValue());
    for (const wxXmlNode* c = node->GetChildren(); c; c = c->GetNext())
        if (!writeElement(stream, out, writer, c, sinkItems, nextSinkItem))
            return false;
    // Met in the order they were made, which is the document's.
    if (nextSinkItem < sinkItems.size() && sinkItems[nextSinkItem].item == node) {
        const eSinkItem& s = sinkItems[nextSinkItem++];
        s.adapter->writeItemsToSink(writer, s.index);
    }
    writer.close();
    // Written in pieces of about a megabyte.
    if (out.size() >= (size_t(1) << 20)) {
        stream.Write(out.data(), out.size());
        out.clear();
        return stream.IsOk();
    }
    return true;
}

bool writeDocument(wxXmlDocument& document, wxOutputStream& stream, const eSinkItems& sinkItems)
{
    const wxXmlNode* root = document.GetRoot();
    if (!root || !onlyElements(root)) {
        for (const eSinkItem& s : sinkItems) {
            eXmlNodeSink sink(s.item);
            s.adapter->writeItemsToSink(sink, s.index);
        }
        return document.Save(stream, 2) && stream.IsOk();
    }
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out.reserve(size_t(1) << 20);
    eXmlTextWriter writer(out);
    size_t nextSinkItem = 0;
    if (!writeElement(stream, out, writer, root, sinkItems, nextSinkItem))
        return false;
    stream.Write(out.data(), out.size());
    return stream.IsOk();
}

void writeKindArrays(eChildAppender& scopeChildren, eMemoryMap& map, eSinkItems& sinkItems)
{
    for (const eCustomAdapter* a : g_adapterManager.adapters) {
        if (!a->present || a->firstVariableIndex < 0)
            continue;
        const eMemoryMapVarEntry& first = map.variables[a->firstVariableIndex];
        auto* array = new wxXmlNode(wxXML_ELEMENT_NODE, "array");
        scopeChildren.add(array);
        array->AddAttribute("id", arrayId(first));
        array->AddAttribute("type", first.typeName);
        eChildAppender items(array);
        const int32_t used = int32_t(a->getCount());
        for (int32_t e = 0; e < used; e++) {
            wxXmlNode* item = map.variables[a->firstVariableIndex + e].toItemXml();
            if (a->writesItemsToSink())
                sinkItems.push_back({item, a, e});
            else
                a->writeItemsXml(item, e);
            items.add(item);
        }
    }
}
} // namespace

bool eMemoryMap::writeProjectXML(wxOutputStream& stream)
{
    wxXmlDocument document;
    document.SetFileEncoding("UTF-8");
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "project");
    document.SetRoot(root);
    writeVersionNode(root);
    root->AddAttribute("platform", platformName);
    if (powerDistributionFamily) {
        root->AddAttribute("AS", wxString::Format("%i", int(convertedFlag)));
        root->AddAttribute("highSides", "16");
        root->AddAttribute("lowSides", convertedFlag ? "6" : "0");
    }

    wxXmlNode* variablesNode = element(root, "variables");
    eSinkItems sinkItems;
    for (const eMemoryMapScope& scope : scopes) {
        const int32_t end = std::min(scope.end, variables.getCount());
        if (scope.first >= end || scope.first < 0)
            continue;
        wxXmlNode* scopeNode = element(variablesNode, "scope");
        scopeNode->AddAttribute("id", scope.name);
        eChildAppender children(scopeNode);
        for (int32_t i = scope.first; i < end;) {
            const eMemoryMapVarEntry& v = variables[i];
            const int32_t count = std::clamp<int32_t>(v.arrayCount, 0, end - i);
            const int32_t step = std::max(count, 1);
            if (isPasswordVariable(v.id) || v.transient || (count > 0 && g_adapterManager.ownsVariable(i))) {
                i += step;
                continue;
            }
            if (count == 0) {
                children.add(v.toXML());
            } else {
                auto* array = new wxXmlNode(wxXML_ELEMENT_NODE, "array");
                children.add(array);
                array->AddAttribute("id", arrayId(v));
                array->AddAttribute("type", v.typeName);
                eChildAppender items(array);
                const int32_t used = std::min(countUsedElements(i), count);
                for (int32_t e = 0; e < used; e++)
                    items.add(variables[i + e].toItemXml());
            }
            i += step;
        }
        if (scope.name == "functions")
            writeKindArrays(children, *this, sinkItems);
    }

    wxXmlNode* tablesNode = element(root, "tables");
    eChildAppender tableChildren(tablesNode);
    for (const eMemoryMapTblEntry& table : tables)
        tableChildren.add(table.toXML());
    root->AddChild(loggedChannelsXml());
    root->AddChild(loggedGroupsXml());
    return writeDocument(document, stream, sinkItems);
}

int32_t eMemoryMap::loadArrayItems(int32_t firstIndex, wxXmlNode* arrayNode, uint8_t* imageBase,
                                   eMigrationReport* report)
{
    if (!arrayNode || firstIndex < 0 || firstIndex >= variables.getCount())
        return 0;
    const int32_t count =
        std::min<int32_t>(std::max<int32_t>(variables[firstIndex].arrayCount, 1), variables.getCount() - firstIndex);
    // Entries point into the working image; another image is reached by the distance.
    const int32_t displacement = imageBase ? int32_t(imageBase - workingImage.bytes) : 0;
    int32_t e = 0;
    int32_t surplus = 0;
    for (wxXmlNode* item = arrayNode->GetChildren(); item; item = item->GetNext()) {
        if (!isElementNode(item, "item"))
            continue;
        if (e < count)
            parseEntryValue(variables[firstIndex + e++], item, displacement, report);
        else
            surplus++;
    }
    return surplus;
}

namespace {
// Settings a project holds that the loaded configuration has no place for: noted one by one
// at the current version, silently during an upgrade, and always counted once in the end so
// that the summary shows them.
void noteSettingsNotCarriedOver(eMigrationReport* report, int32_t count)
{
    if (report && count > 0)
        report->addNote(wxString::Format("%i settings of the project are not known to this firmware configuration "
                                         "and were not carried over",
                                         int(count)));
}

// A table group whose sizes do not apply: a size in the document other than the table's own
// is noted, since the cells written for it cannot be read into the table as it stands.
void noteIgnoredSize(const eMemoryMapTblEntry& table, wxXmlNode* node, int32_t sub, eMigrationReport& report)
{
    wxXmlNode* x = nullptr;
    wxXmlNode* y = nullptr;
    for (wxXmlNode* c = node->GetChildren(); c; c = c->GetNext()) {
        if (!x && isElementNode(c, "x"))
            x = c;
        else if (!y && isElementNode(c, "y"))
            y = c;
    }
    long width = 0;
    long height = 0;
    if (!x || !x->GetAttribute("size", "").ToLong(&width) || (y && !y->GetAttribute("size", "").ToLong(&height)))
        return;
    if (width != table.width() || height != table.height())
        report.addNote(wxString::Format("Size %li x %li of table '%s' sub=%i is not applied: the table keeps %i x %i.",
                                        width, height, table.name, int(sub), int(table.width()),
                                        int(table.height())));
}
} // namespace

void eMemoryMap::loadProjectVariables(wxXmlNode* variablesNode, eMigrationReport* report, bool elementKinds)
{
    if (!variablesNode)
        return;
    const bool upgrading = report && report->isUpgrade();
    int32_t notCarried = 0;
    auto note = [&](const char* format, const wxString& id) {
        if (report && !upgrading)
            report->addNote(wxString::Format(format, id));
        else
            notCarried++;
    };
    eArray<wxXmlNode*> arrayNodes;
    for (int32_t i = 0; i < variables.getCount(); i++)
        arrayNodes.add(nullptr);
    for (wxXmlNode* scopeNode = variablesNode->GetChildren(); scopeNode; scopeNode = scopeNode->GetNext()) {
        if (!isElementNode(scopeNode, "scope"))
            continue;
        const wxString scopeId = scopeNode->GetAttribute("id", "undefined scope");
        const eMemoryMapScope* scope = findScope(scopeId);
        if (!scope) {
            note("Scope '%s' not found. Skipped.", scopeId);
            continue;
        }
        for (wxXmlNode* child = scopeNode->GetChildren(); child; child = child->GetNext()) {
            if (child->GetType() != wxXML_ELEMENT_NODE)
                continue;
            const wxString id = child->GetAttribute("id", "undefined param");
            if (child->GetName() == "variable") {
                const int32_t index = findVarIndexInScope(scope, id);
                if (index >= 0)
                    parseEntryValue(variables[index], child, 0, report);
                else
                    note("Variable '%s' not found. Skipped.", id);
            } else if (child->GetName() == "array") {
                const int32_t index = findVarIndexInScope(scope, id + "0");
                if (index >= 0) {
                    arrayNodes[index] = child;
                    notCarried += loadArrayItems(index, child, workingImage.bytes, report);
                } else {
                    note("Array variable '%s' not found. Skipped.", id);
                }
            }
        }
    }
    if (elementKinds) {
        int32_t counter = 0;
        for (int kind : {numberKind, functionKind, outputKind}) {
            if (kind >= g_adapterManager.adapters.getCount())
                continue;
            const eCustomAdapter* a = g_adapterManager.adapters[kind];
            if (a->present && a->firstVariableIndex >= 0)
                loadOperationItems(arrayNodes, a->firstVariableIndex, "value", counter, report);
        }
        for (eCustomAdapter* a : g_adapterManager.adapters)
            if (a->present)
                a->readItemsXml(a->firstVariableIndex >= 0 ? arrayNodes[a->firstVariableIndex] : nullptr, report);
    }
    noteSettingsNotCarriedOver(report, notCarried);
    if (report)
        report->resolveChannelReferences();
}

void eMemoryMap::loadProjectTables(wxXmlNode* tablesNode, eMigrationReport* report)
{
    if (!tablesNode)
        return;
    const bool upgrading = report && report->isUpgrade();
    int32_t notCarried = 0;
    auto note = [&](const wxString& text) {
        if (report && !upgrading)
            report->addNote(text);
        else
            notCarried++;
    };
    // Whether sizes apply is decided per table group from its state before the document was
    // read: reading sub-table 0 changes its axes, and with them the answer for the others.
    std::vector<char> resizable(size_t(tables.getCount()), 0);
    for (int32_t i = 0; i < tables.getCount(); i++)
        resizable[size_t(i)] = tables[i].hasAxisChannels() ? 1 : 0;
    for (wxXmlNode* node = tablesNode->GetChildren(); node; node = node->GetNext()) {
        if (!isElementNode(node, "table"))
            continue;
        const wxString id = node->GetAttribute("id", "undefined id");
        const int32_t sub = subNumber(node->GetAttribute("sub", ""));
        const int32_t index = findTableIndex(id);
        if (index < 0) {
            note(wxString::Format("Table '%s' not found. Skipped.", id));
            continue;
        }
        const eMemoryMapTblEntry& main = tables[index];
        const int32_t subCount = std::min<int32_t>(main.subCount, tables.getCount() - index);
        if (sub < 0 || sub >= subCount) {
            note(wxString::Format("Table '%s' sub=%i is out of range. Skipped.", id, sub));
            continue;
        }
        eMemoryMapTblEntry& table = tables[index + sub];
        const bool resize = resizable[size_t(index)] != 0;
        if (!resize && report)
            noteIgnoredSize(table, node, sub, *report);
        parseTable(table, node, report, true, resize);
    }
    noteSettingsNotCarriedOver(report, notCarried);
}
