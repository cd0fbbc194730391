/*
 * Turns one block's variables into an XML document and reads such a document back into the memory
 * map. Both ways of loading, from a file or from bytes, parse through the guarded loader and meet
 * in loadParametersDocument. That function makes two passes over one list of matched elements: the
 * first only collects problems, the second writes, so a single bad value stops the load before the
 * map is touched. Loading and restoring defaults both clear the dirty flags before changing values
 * and both skip supervisor variables, so a caller must have dealt with earlier dirty flags before
 * calling either.
 */
#include "model/configtreestructure/parameters_file.h"

#include "model/configtreestructure/param_block.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/memorymap/migration_report.h"
#include "model/memorymap/variable_rows.h"
#include "foundation/guarded_xml.h"
#include "foundation/string_functions.h"
#include "foundation/xml_helpers.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

const char* const parametersFileExtension = ".kvqp";

wxString parametersFileFilter()
{
    return wxString("Parameters files (*") + parametersFileExtension + ")|*" + parametersFileExtension;
}

wxString parametersFileName(const wxString& blockName)
{
    wxString out;
    // Only characters are replaced here, spaces stay: "Motor 1/2" ends up as "Motor 1_2.kvqp".
    for (wxUniChar c : blockName)
        out += c < 32 || wxString("/\\:*?\"<>|").Find(c) != wxNOT_FOUND ? wxUniChar('_') : c;
    // Nothing that walks out of the folder or hides the file.
    if (out.empty() || out == "." || out == "..")
        out = "parameters";
    // The name cannot be empty any more, so the first character exists. ".cfg" becomes "_cfg".
    if (out[0] == '.')
        out[0] = '_';
    return out + parametersFileExtension;
}

namespace {

// An element's value attribute as its variable's control would take it: a whole number (read
// into number) within the limits and list, or the reason it is not.
wxString valueAttributeProblem(const eMemoryMapEntry& entry, const wxXmlNode* node, long long& number)
{
    // A missing attribute counts as 0, but value="" is refused as not a whole number.
    const wxString value = node->GetAttribute("value", "0");
    // The condition fills number before rawValueProblem reads it. An empty result means the value
    // fits; "12.5" or "7a" ends in the message.
    return !value.empty() && value.ToLongLong(&number, 10)
               ? rawValueProblem(entry, number)
               : wxString::Format("%s '%s' is not a whole number", entry.id, value);
}

const wxString passwordVariable = "passwordStr";

wxString scopeName(const eParamBlock& block)
{
    // A block without a scope record gets an empty name. Saving and loading both use this
    // function, so such a block still finds its own values again.
    const eMemoryMapScope* scope = block.getScope();
    return scope ? scope->name : wxString();
}

// The variables a raw number is clamped for: those the grid shows as numbers, whose limits
// are the definition's own (the type's range already bounds the rest, and a u32 beyond
// 2^31 reads negative there).
bool clampsOnLoad(const eMemoryMapEntry& entry)
{
    switch (entry.type) {
    case varTypeChannel:
    case varTypeParamList8:
    case varTypeParamList16:
    case varTypeBool:
    case varTypeColor3:
    case varTypeColor4:
    case varTypeTexture:
    case varTypeCanbusId16:
    case varTypeCanbusId32:
        return false;
    default:
        break;
    }
    const eVarTypeInfo& limits = varTypeInfo(entry.type);
    // Limits equal to the type's full range add nothing. For a type ranging from 0 to 255, limits
    // 0 to 100 mean clamping and limits 0 to 255 do not.
    return !(entry.min == limits.minimum && entry.max == limits.maximum);
}

// A whole base-10 number, as "%d" writes it.
bool readDecimal(const wxString& text, int64_t& out)
{
    long long value = 0;
    if (text.empty() || !text.ToLongLong(&value, 10))
        return false;
    // The signed and unsigned 32-bit ranges together: -1 and 4294967295 both pass, and the loader
    // narrows them to the same raw bits.
    if (value < INT32_MIN || value > UINT32_MAX)
        return false;
    out = value;
    return true;
}

// One field value of a structure variable's element, as its row would check it. Channels come
// as names in this form and colours and texts take any value: those are left to the reader.
void checkFieldValue(eMemoryMap& map, const eMemoryMapEntry& field, wxXmlNode* node, int32_t displacement,
                     const wxString& prefix, std::map<wxString, eGivenValue>* given, std::vector<wxString>& problems,
                     int depth);

// The fields a structure variable's element gives ("variable" and "array" children, nested
// structures one level down each), then the pairs of fields that limit each other.
void checkStructureFields(eMemoryMap& map, const eEntryStructure& structure, wxXmlNode* element, int32_t displacement,
                          const wxString& prefix, std::vector<wxString>& problems, int depth)
{
    // Bounds the recursion, which goes one level deeper for each nested structure; the variable
    // itself is depth 0.
    if (depth >= maxStructureDepth)
        return;
    // Values by field id for the pair check at the end. Only values that passed on their own get
    // in, so a bad one is not judged a second time against its partner. Array elements are checked
    // singly and never recorded.
    std::map<wxString, eGivenValue> given;
    for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (child->GetName() == "variable") {
            if (const eMemoryMapEntry* f = structure.findField(child->GetAttribute("id", "undefined param")))
                checkFieldValue(map, *f, child, displacement, prefix, &given, problems, depth);
            continue;
        }
        if (child->GetName() != "array")
            continue;
        // Array elements are separate fields with their position appended to the id, so the array
        // "gain" is found through its first element, "gain0".
        const eMemoryMapEntry* first = structure.findField(child->GetAttribute("id", "undefined param") + "0");
        if (!first)
            continue;
        // The run of array elements in the structure of the chain that declares them.
        const eEntryStructure* owner = nullptr;
        // findField may answer with a field of a base structure. The index computed below is only
        // meaningful inside the array that holds the field, so the chain is walked until the
        // address falls within one. The count test comes first because an empty array has no
        // element 0 to take the address of.
        for (const eEntryStructure* s = &structure; s && !owner; s = s->getBase())
            if (s->fields.getCount() > 0 && first >= &s->fields[0] && first < &s->fields[0] + s->fields.getCount())
                owner = s;
        if (!owner)
            continue;
        const int32_t index = int32_t(first - &owner->fields[0]);
        // At least one element, and never past the end of the owner's fields: with index 6, an
        // arrayCount of 8 and 10 fields, the run is 4 long.
        const int32_t count = std::min<int32_t>(std::max<int32_t>(first->arrayCount, 1), owner->fields.getCount() - index);
        // Advances only on "item" elements, so comments and whitespace between them do not shift
        // the positions. Items beyond the run are ignored.
        int32_t k = 0;
        for (wxXmlNode* item = child->GetChildren(); item && k < count; item = item->GetNext())
            if (item->GetType() == wxXML_ELEMENT_NODE && item->GetName() == "item")
                checkFieldValue(map, owner->fields[index + k++], item, displacement, prefix, nullptr, problems, depth);
    }
    for (const wxString& p : linkedLimitProblems(structure, displacement, given)) {
        // "line %d: " then the field's id: the structure's name goes before the id.
        const int colon = p.Find(": ");
        problems.push_back(colon == wxNOT_FOUND ? p : p.Left(size_t(colon) + 2) + prefix + p.Mid(size_t(colon) + 2));
    }
}

void checkFieldValue(eMemoryMap& map, const eMemoryMapEntry& field, wxXmlNode* node, int32_t displacement,
                     const wxString& prefix, std::map<wxString, eGivenValue>* given, std::vector<wxString>& problems,
                     int depth)
{
    if (field.type == varTypeStructure) {
        // Offsets and names build up on the way down: a field "pid" at offset 8 in a structure at
        // 100 is checked at 108 with "pid." added to the prefix.
        if (const eEntryStructure* nested = map.findStructure(field.typeName))
            checkStructureFields(map, *nested, node, int32_t(int64_t(displacement) + field.offset),
                                 prefix + field.id + ".", problems, depth + 1);
        return;
    }
    if (!isRawValueChecked(field.type) || field.type == varTypeChannel)
        return;
    long long number = 0;
    const wxString problem = valueAttributeProblem(field, node, number);
    if (!problem.empty())
        problems.push_back(wxString::Format("line %d: ", node->GetLineNumber()) + prefix + problem);
    else if (given)
        (*given)[field.id] = {number, node->GetLineNumber()};
}

} // namespace

std::string parametersDocument(const eParamBlock& block, const eMemoryMap& map)
{
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "project");
    root->AddAttribute("version", "1.0");
    document.SetRoot(root);
    auto* variables = new wxXmlNode(root, wxXML_ELEMENT_NODE, "variables");
    auto* scope = new wxXmlNode(variables, wxXML_ELEMENT_NODE, "scope");
    scope->AddAttribute("id", scopeName(block));
    for (const eParamBlockVariable& v : block.variables) {
        // Variables without a valid map index are left out, since there is no entry to take an id
        // or a value from.
        if (v.variableIndex < 0 || v.variableIndex >= map.variables.getCount())
            continue;
        const eMemoryMapVarEntry& entry = map.variables[v.variableIndex];
        if (entry.id == passwordVariable)
            continue;
        // Created without a parent and appended by AddChild once complete, which keeps the
        // elements in block order. Nothing may leave the loop body in between, or the element
        // would have no owner.
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "variable");
        element->AddAttribute("id", entry.id);
        if (entry.type == varTypeStructure) {
            // A structure has no value attribute; its fields become child elements. A category
            // gets neither, only its id and type.
            if (entry.structure >= 0 && entry.structure < map.structures.getCount())
                map.structures[entry.structure].writeFields(element, entry.offset);
        } else if (entry.type != varTypeCategory) {
            element->AddAttribute("value", isTextVariable(entry) ? entry.getValueString() : decimalText(entry.getRaw()));
        }
        element->AddAttribute("type", entry.typeName);
        scope->AddChild(element);
    }
    // The document is saved to memory and copied into a string of the stream's length, because the
    // stream's buffer ends with this function.
    wxMemoryOutputStream out;
    document.Save(out, 2);
    std::string bytes(out.GetLength(), '\0');
    out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

eSaveResult saveParametersFile(const eParamBlock& block, const eMemoryMap& map, const wxString& path)
{
    // The document is complete in memory before the file is touched.
    const std::string bytes = parametersDocument(block, map);
    return saveFileAtomically(path, bytes.data(), bytes.size());
}

eParametersLoad loadParametersDocument(const eParamBlock& block, eMemoryMap& map, wxXmlDocument& document,
                                       const wxString& path)
{
    eParametersLoad result;
    // A document without a root is reported the same way as one without the node.
    wxXmlNode* variables = document.GetRoot() ? findXmlChild(document.GetRoot(), "variables") : nullptr;
    if (!variables) {
        result.outcome = eParametersLoad::noVariablesNode;
        result.message = "'variables' node not found";
        return result;
    }
    // The "variable" elements of the block's scope that name a variable of the block, in order.
    const wxString scope = scopeName(block);
    // Built once so that both passes see the same elements in the same order. The element pointers
    // belong to the document. Every scope with a matching id contributes, and a variable may
    // appear twice: both values are checked, and for a plain number or text the later one stays.
    std::vector<std::pair<wxXmlNode*, int32_t>> named;
    for (wxXmlNode* s = variables->GetChildren(); s; s = s->GetNext()) {
        if (s->GetType() != wxXML_ELEMENT_NODE || s->GetName() != "scope" || s->GetAttribute("id") != scope)
            continue;
        for (wxXmlNode* e = s->GetChildren(); e; e = e->GetNext()) {
            if (e->GetType() != wxXML_ELEMENT_NODE || e->GetName() != "variable")
                continue;
            // Elements that name no variable of this block are passed over without a message, so a
            // file from another project loads whatever the two have in common.
            const eParamBlockVariable* v = block.findVariable(e->GetAttribute("id", "undefined variable name"));
            if (v && v->variableIndex >= 0 && v->variableIndex < map.variables.getCount())
                named.emplace_back(e, v->variableIndex);
        }
    }
    // Every value is checked before the first one is written.
    std::vector<wxString> problems;
    for (const auto& [e, index] : named) {
        const eMemoryMapVarEntry& entry = map.variables[index];
        // Skipped in the writing pass as well, so a value that would not fit a supervisor variable
        // does not refuse the file.
        if (entry.flags & supervisorVariableFlag)
            continue;
        if (entry.type == varTypeStructure) {
            if (entry.structure >= 0 && entry.structure < map.structures.getCount())
                checkStructureFields(map, map.structures[entry.structure], e, entry.offset, entry.id + ".", problems,
                                     0);
            continue;
        }
        if (!isRawValueChecked(entry.type) || isTextVariable(entry))
            continue;
        long long number = 0;
        const wxString problem = valueAttributeProblem(entry, e, number);
        if (!problem.empty())
            problems.push_back(wxString::Format("line %d: ", e->GetLineNumber()) + problem);
    }
    if (!problems.empty()) {
        result.outcome = eParametersLoad::refused;
        // Reads "1 value does not fit its variable" or "2 values do not fit their variables",
        // followed by the list of problems.
        result.message = wxString::Format("File '%s' was not loaded: %zu value%s do%s not fit %s variable%s.\n", path,
                                          problems.size(), problems.size() == 1 ? "" : "s",
                                          problems.size() == 1 ? "es" : "", problems.size() == 1 ? "its" : "their",
                                          problems.size() == 1 ? "" : "s") +
                         problemListText(problems);
        return result;
    }
    // Comes after the refusal, so a refused file leaves the flags alone, and before the writes,
    // which set them again. A file without matching variables still gets this far and clears them.
    map.clearDirtyFlags();
    eMigrationReport report;
    for (const auto& [e, index] : named) {
        // True once, at the first match and before any value changes. The count includes
        // supervisor variables, so a file that names only those still counts as loaded.
        if (result.found++ == 0)
            map.undoManager.record("Loading variables from file " + path, nullptr);
        eMemoryMapVarEntry& entry = map.variables[index];
        if (entry.flags & supervisorVariableFlag)
            continue;
        if (entry.type == varTypeStructure) {
            if (entry.structure >= 0 && entry.structure < map.structures.getCount())
                map.structures[entry.structure].parseFields(e, entry.offset, &report);
            continue;
        }
        if (entry.type == varTypeCategory)
            continue;
        const wxString value = e->GetAttribute("value", "0");
        if (isTextVariable(entry)) {
            entry.setString(value);
            entry.dirty = 1;
            continue;
        }
        int64_t number = 0;
        // Reached with unreadable text only for types the first pass does not check; the variable
        // then keeps its value and is not marked dirty.
        if (!readDecimal(value, number))
            continue;
        // Checked above; types the check leaves alone keep their clamp.
        int32_t raw = int32_t(uint32_t(uint64_t(number)));
        // List, channel, colour and the other types clampsOnLoad rejects take the raw bits
        // unchanged.
        if (clampsOnLoad(entry))
            raw = clampRawValue(entry, raw);
        entry.setRaw(raw);
        // Set even when the new value equals the old one, so the flag means "given by the file"
        // rather than "different".
        entry.dirty = 1;
    }
    // No undo step exists in this case, because it is recorded inside the loop.
    if (result.found == 0) {
        result.outcome = eParametersLoad::noVariables;
        result.message = wxString::Format("No variables found in file '%s'.", path);
        return result;
    }
    result.outcome = eParametersLoad::loaded;
    return result;
}

namespace {
eParametersLoad unreadable(const wxString& path)
{
    // The outcome needs no assignment: a new result already starts as unreadable.
    eParametersLoad result;
    result.message = wxString::Format("Failed to load file '%s'", path);
    return result;
}
} // namespace

eParametersLoad loadParametersFile(const eParamBlock& block, eMemoryMap& map, const wxString& path)
{
    wxXmlDocument document;
    if (!loadGuardedXmlFile(document, path))
        return unreadable(path);
    return loadParametersDocument(block, map, document, path);
}

// Here the path opens nothing; it only names the source in messages and in the undo step.
eParametersLoad loadParametersBytes(const eParamBlock& block, eMemoryMap& map, const void* data, size_t size,
                                    const wxString& path)
{
    wxXmlDocument document;
    if (!loadGuardedXml(document, data, size))
        return unreadable(path);
    return loadParametersDocument(block, map, document, path);
}

void restoreParameterDefaults(const eParamBlock& block, eMemoryMap& map)
{
    // Recorded before the first entry is cleared, and, unlike in a load, even when the block turns
    // out to have no variable to restore.
    map.undoManager.record("Restore to defaults " + block.name, nullptr);
    map.clearDirtyFlags();
    for (const eParamBlockVariable& v : block.variables) {
        if (v.variableIndex < 0 || v.variableIndex >= map.variables.getCount())
            continue;
        eMemoryMapVarEntry& entry = map.variables[v.variableIndex];
        if (entry.flags & supervisorVariableFlag)
            continue;
        // The flag is set after the clear, so it holds whatever the clear does to the entry.
        entry.clear();
        entry.dirty = 1;
    }
}
