#pragma once
// Page templates and the page clipboard: one XML form ("element" with version attributes, the
// page element's members, a "layout" of control items, and in a template file a "preview"
// picture), the version check before anything of it is read, and the template files below a
// folder that the browser shows.
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

class eDashboardPageEditor;
class wxXmlNode;

// The attributes' check: false (after telling the user) when the file is damaged or needs a
// newer program; a layout older than configuration version 48 is converted for a definition
// of 48 or later.
bool checkFileVersion(wxXmlNode* node);

// The template's contents of the editor's current page under root: the members through
// writeMembers, the "layout", and the preview picture when frame (800 x 480, 4 bytes a
// pixel) is given.
void writeTemplateXml(eDashboardPageEditor& editor, wxXmlNode* root, const std::function<void(wxXmlNode*)>& writeMembers,
                      const uint8_t* frame);

// Files named "*" + extension below folder (hidden ones and subfolders included), sorted by
// path. Each folder is visited once, so links that lead back end; depth and count bounded.
std::vector<wxString> findTemplateFiles(const wxString& folder, const wxString& extension);
