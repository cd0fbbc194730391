/*
 * Looks up, counts and changes the children and attributes of one wxXmlNode. The lookups walk the
 * sibling list from the first child and stop at the first match, so duplicates behind it stay
 * unseen; nothing below the direct children is searched.
 */
#include "foundation/xml_helpers.h"

#include "foundation/number_functions.h"

#include <wx/xml/xml.h>

wxXmlNode* findXmlChild(const wxXmlNode* node, const wxString& name)
{
    if (!node)
        return nullptr;
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetName() == name)
            return child;
    return nullptr;
}

wxXmlNode* findXmlChildById(const wxXmlNode* node, const wxString& name, const wxString& id)
{
    if (!node)
        return nullptr;
    // A missing id reads as the empty text, so an empty id argument matches a child without that
    // attribute.
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetName() == name && child->GetAttribute("id", wxString()) == id)
            return child;
    return nullptr;
}

int countXmlChildren(const wxXmlNode* node, const wxString& name)
{
    int n = 0;
    if (!node)
        return 0;
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetName() == name)
            ++n;
    return n;
}

wxString getXmlAttribute(const wxXmlNode* node, const wxString& name, const wxString& defaultValue)
{
    if (!node)
        return defaultValue;
    return node->GetAttribute(name, wxString());
}

bool getXmlBoolAttribute(const wxXmlNode* node, const wxString& name, bool defaultValue)
{
    if (!node)
        return defaultValue;
    // A missing attribute reaches the parser as the empty text, together with the default.
    return parseBoolOrDefault(node->GetAttribute(name, wxString()), defaultValue);
}

bool setXmlAttribute(wxXmlNode* node, const wxString& name, const wxString& value)
{
    if (!node)
        return false;
    // Replacing in place keeps the attribute's position and avoids a second one of that name,
    // which XML forbids.
    for (wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
        if (a->GetName() == name) {
            a->SetValue(value);
            return true;
        }
    }
    node->AddAttribute(name, value);
    return false;
}
