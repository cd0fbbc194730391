#pragma once
// Reading and writing nodes of wx XML documents. Names compare exactly (case-sensitive);
// children are the direct children in document order. None of these fails: a missing
// node, child or attribute gives null, the empty text or the default.
#include <wx/string.h>

class wxXmlNode;

wxXmlNode* findXmlChild(const wxXmlNode* node, const wxString& name);
wxXmlNode* findXmlChildById(const wxXmlNode* node, const wxString& name, const wxString& id);
int countXmlChildren(const wxXmlNode* node, const wxString& name);
// The default only for a null node; an existing node without the attribute gives "".
wxString getXmlAttribute(const wxXmlNode* node, const wxString& name, const wxString& defaultValue);
bool getXmlBoolAttribute(const wxXmlNode* node, const wxString& name, bool defaultValue);
// True when an existing attribute was replaced, false when a new one was appended.
bool setXmlAttribute(wxXmlNode* node, const wxString& name, const wxString& value);
