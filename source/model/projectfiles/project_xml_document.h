#pragma once
// One loaded project in memory: the XML tree, the archive's images by entry name, the file
// name and the two version numbers of the root. The memory map's own document also keeps
// the protected content of the reference project (supervisor variables, protected groups with
// their elements and the CAN inputs of their message objects) and can put it back into a
// project that is applied later, so a user project cannot change it.
#include "model/memorymap/memory_map.h"

#include <wx/image.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

using eImageMap = std::map<wxString, wxImage>;

// One scope of the memory map as the last snapshot kept it. The element points into the
// keeping document's own tree (null when that document has no such scope).
struct eSnapshotScope {
    eMemoryMapScope scope;
    wxXmlNode* element = nullptr;
    bool isFunctions = false;
};

class eProjectXmlDocument : public wxXmlDocument {
public:
    eProjectXmlDocument() = default;
    eProjectXmlDocument(const eProjectXmlDocument&) = delete;
    eProjectXmlDocument& operator=(const eProjectXmlDocument&) = delete;

    // No root, no images, no file name, both versions 0xFFFF; the counts and the kept scopes
    // stay (their elements are forgotten with the tree).
    void clear();
    // Makes this document the protected content of the source; false when the source has no
    // root or lacks one of "variables", "tables", "loggedChannels", "loggedGroups".
    bool snapshotVariables(const eProjectXmlDocument& source);
    // Puts the kept protected content into the target in place of the target's own.
    void restoreVariables(eProjectXmlDocument& target) const;

    eImageMap images;
    wxString fileName;
    uint16_t minimumClientNumber = 0xFFFF;  // root "minimumClientVersion"; 0xFFFF = none
    uint16_t projectVersion = 0xFFFF;       // root "version"; 0xFFFF = none
    uint16_t protectedGroupCount = 0;
    uint16_t protectedMobCount = 0;
    std::vector<eSnapshotScope> keptScopes;
};

// Among the direct element children of that name, the last whose "id" is the id exactly
// (an absent "id" reads as ""); null when the parent is null or nothing matches.
wxXmlNode* findChildByTagAndId(const wxXmlNode* parent, const wxString& elementName, const wxString& id);
// The "value" of that child as a decimal integer: leading digits count, no number reads 0,
// no child reads 0.
int32_t readIntVariable(const wxXmlNode* parent, const wxString& elementName, const wxString& id);
// The "value" of every child "variable" of that id set to "%d" of the number; false when none.
bool setIntVariable(wxXmlNode* parent, const wxString& id, int32_t number);

// Removes from the scope element the variables of the scope (not transient) whose supervisor
// flag equals the flag value.
void filterSupervisorVariables(wxXmlNode* scopeElement, uint8_t flagValue, const eMemoryMapScope& scope);

// Both below touch only the lists of the kinds present in g_adapterManager's list; a kind the
// loaded definition lacks is left alone.
enum class eProtectionFilter { keepProtected, keepUnprotected };
// Keeps the groups of the mode's kind and the elements that belong to them, renumbered from
// the bases; returns (group base + groups kept, message object base + message objects kept).
std::pair<uint16_t, uint16_t> filterProtectedElements(wxXmlNode* functionsScope, eProtectionFilter mode,
                                                      uint16_t groupBase, uint16_t mobBase);
// The source's element lists in front of the target's, list by list.
void insertProtectedElements(wxXmlNode* targetFunctions, const wxXmlNode* sourceFunctions);

// Deep copies of the source's children after the target's children, or in front of them.
void appendChildCopies(wxXmlNode* target, const wxXmlNode* source);
void prependChildCopies(wxXmlNode* target, const wxXmlNode* source);
