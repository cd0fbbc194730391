#pragma once
// The throttle calibration of the working image as a project document of the throttle preset
// files: "project" (version "1.0") holding "variables" (one "scope" of the throttle
// variables the scope has) and "tables" (the throttle tables the memory map has).
#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>

class wxXmlDocument;

std::unique_ptr<wxXmlDocument> throttleExportDocument(const wxString& scopeName);
// Written through a temporary file; false, logged, when it cannot be.
bool writeThrottleExport(const wxString& scopeName, const wxString& path);

// The preset files below the folder (subfolders and hidden ones too): every "*.jqt", any
// case, as full paths sorted by their names without folder and extension.
wxArrayString listThrottlePresets(const wxString& folder);
