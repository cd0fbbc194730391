#pragma once
// 3D table files (".kvqt"): one subtable of a table group as a small XML document, "project"
// version "1.0" holding "tables" and the table element of the project file. A file is read
// into the subtable shown when its table element has the table's id; it is applied whole or
// not at all, as one undo step, and the table is then sent to the device.
#include "foundation/atomic_file.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

class eMemoryMapTblEntry;
class eParamBlock;
class eTableUploader;

extern const char* const tableFileExtension;  // ".kvqt"

// The file's UTF-8 text for the table record, indented by 2.
std::string tableFileText(const eMemoryMapTblEntry& table);
eSaveResult saveTableFile(const wxString& path, const eMemoryMapTblEntry& table);

struct eTableFileResult {
    enum eOutcome {
        applied,     // the subtable holds the file's table and was sent
        noMatch,     // no table element of this table: nothing changed, nothing to say
        unreadable,  // not a document we read
        noTables,    // no "tables" element
        refused,     // a table element that does not read clean, or does not fit
    };
    eOutcome outcome = noMatch;
    int tablesRead = 0;  // table elements of this table applied
    wxString report;     // what the reader has to say; empty when there is nothing
};

// Into subtable index of the group; uploader null sends nothing. The memory check warns
// through the prompt when the file's table would not fit.
eTableFileResult readTableFile(const void* data, size_t size, eParamBlock& group, int32_t index,
                               eTableUploader* uploader);
eTableFileResult openTableFile(const wxString& path, eParamBlock& group, int32_t index, eTableUploader* uploader);
