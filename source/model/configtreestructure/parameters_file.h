#pragma once
// The parameters file: the values of one parameter block's variables in an XML document
// ("project" / "variables" / "scope" / "variable"), so that one element's settings can be
// loaded into another project or device; and the block's restore to defaults. Device writes
// belong to the caller: loads and restores leave the changed variables dirty for it.
#include "foundation/atomic_file.h"

#include <wx/string.h>

#include <cstdint>
#include <string>

class eMemoryMap;
class eParamBlock;
class wxXmlDocument;

extern const char* const parametersFileExtension;  // ".kvqp"
// "Parameters files (*.kvqp)|*.kvqp"
wxString parametersFileFilter();
// The block name as a file name: characters a file name cannot hold become '_'.
wxString parametersFileName(const wxString& blockName);

// The document of the block's variables: texts as they are, every other value raw "%d";
// "passwordStr" left out.
std::string parametersDocument(const eParamBlock& block, const eMemoryMap& map);
// Through a temporary file: a failure keeps the old file.
eSaveResult saveParametersFile(const eParamBlock& block, const eMemoryMap& map, const wxString& path);

struct eParametersLoad {
    enum eOutcome {
        loaded,          // at least one variable of the block was found
        unreadable,      // nothing changed
        noVariablesNode, // nothing changed
        noVariables,     // dirty flags cleared, nothing else
        refused,         // a value does not do for its variable: nothing changed
    };
    eOutcome outcome = unreadable;
    wxString message;  // the warning to report, empty when loaded
    int32_t found = 0;
};

// Checks every number of the block's scope first, structure variables' fields included: one
// that does not read as a base-10 integer, or that the variable's row would not take (its
// limits, its list, its type, a field that limits it), refuses the file with the lines named,
// and nothing changes. Otherwise clears every dirty flag, then
// writes the values: texts as they are, numbers raw, structures field by field; supervisor
// variables are kept. The undo step "Loading variables from file <path>" is recorded before
// the first variable found.
eParametersLoad loadParametersFile(const eParamBlock& block, eMemoryMap& map, const wxString& path);
eParametersLoad loadParametersDocument(const eParamBlock& block, eMemoryMap& map, wxXmlDocument& document,
                                       const wxString& path);
// The same from bytes (through the guarded loader).
eParametersLoad loadParametersBytes(const eParamBlock& block, eMemoryMap& map, const void* data, size_t size,
                                    const wxString& path);

// Records "Restore to defaults <block name>", clears every dirty flag, then clears each
// variable of the block but supervisor ones and marks it dirty.
void restoreParameterDefaults(const eParamBlock& block, eMemoryMap& map);
