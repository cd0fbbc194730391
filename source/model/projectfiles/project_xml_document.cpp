/*
 * Edits the XML tree of a project so that one reference project's protected content survives the
 * loading of another. snapshotVariables copies the reference and strips it down to that content;
 * restoreVariables later strips the same content out of a target and puts the kept copies in. Both
 * go through the same two filters, called with opposite modes. Groups and message objects are
 * referred to by their position in a list, so the counts left by the snapshot become the numbering
 * bases of the restore, and the snapshot has to come first.
 */
#include "model/projectfiles/project_xml_document.h"

#include "model/projectitems/adapter_manager.h"
#include "model/projectfiles/migration_chain.h"
#include "foundation/xml_helpers.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <tuple>

namespace {
constexpr int renumberSlots = 256;
constexpr int none = -1;

// The kind's list in a project; null when the loaded definition does not offer the kind.
wxXmlNode* kindList(const wxXmlNode* functions, int kind)
{
    const eArray<eCustomAdapter*>& kinds = g_adapterManager.adapters;
    if (kind < 0 || kind >= kinds.getCount() || !kinds[kind]->present)
        return nullptr;
    return findChildByTagAndId(functions, "array", kinds[kind]->getBaseVariableName());
}

// The next sibling is read after the visit, so a visitor must leave the item linked into the list.
// That is why the callers collect the nodes to drop and pass them to removeAll afterwards.
template <class Visit>
void forEachItem(wxXmlNode* list, Visit visit)
{
    if (!list)
        return;
    for (wxXmlNode* child = list->GetChildren(); child; child = child->GetNext()) {
        if (isElement(child, "item"))
            visit(child);
    }
}

void removeAll(const std::vector<wxXmlNode*>& nodes)
{
    for (wxXmlNode* node : nodes) {
        node->GetParent()->RemoveChild(node);
        delete node;
    }
}

// A renumbering table: slot -> new number, none when the slot is not kept.
using eRenumbering = std::array<int, renumberSlots>;

// The slot comes from the project's XML, so its range is checked before it is used as an index. On
// false, out is left as it was.
bool lookUp(const eRenumbering& table, int32_t slot, int& out)
{
    if (slot < 0 || slot >= renumberSlots || table[size_t(slot)] == none)
        return false;
    out = table[size_t(slot)];
    return true;
}
}  // namespace

wxXmlNode* findChildByTagAndId(const wxXmlNode* parent, const wxString& elementName, const wxString& id)
{
    if (!parent)
        return nullptr;
    wxXmlNode* found = nullptr;
    for (wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() == wxXML_ELEMENT_NODE && child->GetName() == elementName &&
            child->GetAttribute("id", wxString()) == id)
            found = child;
    }
    return found;
}

int32_t readIntVariable(const wxXmlNode* parent, const wxString& elementName, const wxString& id)
{
    const wxXmlNode* node = findChildByTagAndId(parent, elementName, id);
    if (!node)
        return 0;
    // Leading digits count; a value past 32 bits saturates instead of overflowing.
    const std::string text = node->GetAttribute("value", wxString()).utf8_string();
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return int32_t(value);
}

bool setIntVariable(wxXmlNode* parent, const wxString& id, int32_t number)
{
    return setVariableValue(parent, id, wxString::Format("%d", int(number)));
}

void filterSupervisorVariables(wxXmlNode* scopeElement, uint8_t flagValue, const eMemoryMapScope& scope)
{
    if (!scopeElement)
        return;
    const auto& variables = g_memoryMap.variables;
    const int64_t end = std::min<int64_t>(scope.end, int64_t(variables.getCount()));
    // Two variables of one display name select the same node: each node is removed once.
    std::set<wxXmlNode*> selected;
    std::vector<wxXmlNode*> order;
    for (int64_t i = std::max<int32_t>(scope.first, 0); i < end;) {
        const eMemoryMapVarEntry& v = variables[int32_t(i)];
        const int64_t n = v.arrayCount;
        const uint8_t supervisor = (v.flags & supervisorVariableFlag) ? 1 : 0;
        if (!v.transient && supervisor == flagValue) {
            wxXmlNode* node = findChildByTagAndId(scopeElement, n > 0 ? "array" : "variable", v.getDisplayName());
            if (node && selected.insert(node).second)
                order.push_back(node);
        }
        // An array takes up arrayCount consecutive entries of the variable list but is one node in
        // the XML, so the walk jumps over it: an array of 4 at index 10 continues at 14. A count
        // of 0 moves on by one.
        i += n > 0 ? n : 1;
    }
    // Deleting waits for the end of the walk. The lookup returns the last match, so deleting at
    // once would let a second variable of the same display name hit an earlier twin node instead.
    removeAll(order);
}

std::pair<uint16_t, uint16_t> filterProtectedElements(wxXmlNode* functionsScope, eProtectionFilter mode,
                                                      uint16_t groupBase, uint16_t mobBase)
{
    const bool keepProtected = mode == eProtectionFilter::keepProtected;

    // Group numbers start at 1, and a groupId of 0 means no group; such elements survive only when
    // unprotected content is kept. With base 2 and the groups unprotected, protected, unprotected,
    // keepUnprotected maps 1 to 3 and 3 to 4, drops 2, and the function returns 4 as its first
    // number.
    eRenumbering groups;
    groups.fill(none);
    if (!keepProtected)
        groups[0] = 0;
    int next = groupBase + 1;
    {
        std::vector<wxXmlNode*> dropped;
        int position = 1;
        forEachItem(kindList(functionsScope, groupKind), [&](wxXmlNode* item) {
            const bool isProtected = readIntVariable(item, "variable", "isProtected") != 0;
            const bool kept = isProtected == keepProtected;
            // Item 256 and later have no slot in the table and are dropped in either mode; next
            // does not advance for them.
            if (position < renumberSlots)
                groups[size_t(position)] = kept ? next++ : none;
            if (!kept || position >= renumberSlots)
                dropped.push_back(item);
            ++position;
        });
        removeAll(dropped);
    }

    // Message objects are numbered from 0, unlike groups. The table is filled while the loop
    // handles mobKind and read while it handles canInputKind, so mobKind has to come first in kind
    // order.
    eRenumbering mobs;
    mobs.fill(none);
    int mobPosition = 0;
    int nextMob = mobBase;
    for (int kind = 0; kind < g_adapterManager.adapters.getCount(); ++kind) {
        if (kind == groupKind)
            continue;
        std::vector<wxXmlNode*> dropped;
        forEachItem(kindList(functionsScope, kind), [&](wxXmlNode* e) {
            int number = 0;
            // A CAN input is not tested by a group of its own: it follows its message object and
            // is dropped with it. An input without a mobIndex reads 0 and so belongs to the first
            // one.
            if (kind == canInputKind) {
                if (lookUp(mobs, readIntVariable(e, "variable", "mobIndex"), number))
                    setIntVariable(e, "mobIndex", number);
                else
                    dropped.push_back(e);
                return;
            }
            const bool kept = lookUp(groups, readIntVariable(e, "variable", "groupId"), number);
            if (kept)
                setIntVariable(e, "groupId", number);
            else
                dropped.push_back(e);
            if (kind == mobKind) {
                if (kept && mobPosition < renumberSlots)
                    mobs[size_t(mobPosition)] = nextMob++;
                // Dropped message objects count too, because mobIndex refers to positions in the
                // list before filtering.
                ++mobPosition;
            }
        });
        removeAll(dropped);
    }
    return {uint16_t(next - 1), uint16_t(nextMob)};
}

// Protected copies have to go in front: they hold the low numbers, and the target's own groups and
// message objects were renumbered to follow them. Appending would break the match between number
// and list position.
void insertProtectedElements(wxXmlNode* targetFunctions, const wxXmlNode* sourceFunctions)
{
    for (int kind = 0; kind < g_adapterManager.adapters.getCount(); ++kind) {
        const wxXmlNode* source = kindList(sourceFunctions, kind);
        wxXmlNode* target = kindList(targetFunctions, kind);
        if (source && target && source->GetChildren())
            prependChildCopies(target, source);
    }
}

// The children as they are before any copy is added: a target that is the source itself
// gets one copy of each, not an endless walk over the copies.
static std::vector<const wxXmlNode*> childrenOf(const wxXmlNode* node)
{
    std::vector<const wxXmlNode*> children;
    for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        children.push_back(child);
    return children;
}

void appendChildCopies(wxXmlNode* target, const wxXmlNode* source)
{
    for (const wxXmlNode* child : childrenOf(source))
        target->AddChild(new wxXmlNode(*child));
}

void prependChildCopies(wxXmlNode* target, const wxXmlNode* source)
{
    // Each copy goes before the same original first child, which keeps the source order: a, b put
    // before x gives a, b, x. An empty target has no such child and is filled by appending.
    wxXmlNode* first = target->GetChildren();
    for (const wxXmlNode* child : childrenOf(source)) {
        if (first)
            target->InsertChild(new wxXmlNode(*child), first);
        else
            target->AddChild(new wxXmlNode(*child));
    }
}

void eProjectXmlDocument::clear()
{
    wxXmlDocument::operator=(wxXmlDocument());
    images.clear();
    fileName.clear();
    minimumClientNumber = 0xFFFF;
    projectVersion = 0xFFFF;
    // The kept entries pointed into the tree just deleted.
    for (eSnapshotScope& kept : keptScopes)
        kept.element = nullptr;
}

bool eProjectXmlDocument::snapshotVariables(const eProjectXmlDocument& source)
{
    keptScopes.clear();
    if (&source != this) {
        wxXmlDocument::operator=(source);
        images = source.images;
        fileName = source.fileName;
        minimumClientNumber = source.minimumClientNumber;
        projectVersion = source.projectVersion;
    }
    protectedGroupCount = 0;
    protectedMobCount = 0;
    wxXmlNode* root = GetRoot();
    if (!root)
        return false;
    wxXmlNode* variables = findXmlChild(root, "variables");
    wxXmlNode* parts[] = {findXmlChild(root, "tables"), findXmlChild(root, "loggedChannels"),
                          findXmlChild(root, "loggedGroups")};
    if (!variables || !parts[0] || !parts[1] || !parts[2])
        return false;
    for (wxXmlNode* part : parts) {
        root->RemoveChild(part);
        delete part;
    }
    for (const eMemoryMapScope& scope : g_memoryMap.scopes) {
        wxXmlNode* element = findChildByTagAndId(variables, "scope", scope.name);
        const bool isFunctions = scope.name == "functions";
        // The functions scope is filtered by group protection, the others by the supervisor flag.
        // Removing flag 0 here leaves the supervisor variables; restoreVariables removes flag 1
        // from the target to make room for them.
        if (isFunctions)
            std::tie(protectedGroupCount, protectedMobCount) =
                filterProtectedElements(element, eProtectionFilter::keepProtected, 0, 0);
        else
            filterSupervisorVariables(element, 0, scope);
        keptScopes.push_back({scope, element, isFunctions});
    }
    return true;
}

void eProjectXmlDocument::restoreVariables(eProjectXmlDocument& target) const
{
    target.images = images;
    wxXmlNode* variables = findXmlChild(target.GetRoot(), "variables");
    if (!variables)
        return;
    for (const eSnapshotScope& kept : keptScopes) {
        wxXmlNode* element = findChildByTagAndId(variables, "scope", kept.scope.name);
        if (kept.isFunctions) {
            filterProtectedElements(element, eProtectionFilter::keepUnprotected, protectedGroupCount,
                                    protectedMobCount);
            insertProtectedElements(element, kept.element);
        } else {
            filterSupervisorVariables(element, 1, kept.scope);
            if (element && kept.element)
                appendChildCopies(element, kept.element);
        }
    }
}
