#pragma once
// CANX elements as text lines for comparisons: an element's name and attributes in order, and
// every element below a root, one line each, indented by depth.
#include <wx/xml/xml.h>

#include <string>
#include <vector>

inline std::string attributes(const wxXmlNode* n)
{
    std::string out = n->GetName().utf8_string();
    for (const wxXmlAttribute* a = n->GetAttributes(); a; a = a->GetNext())
        out += " " + a->GetName().utf8_string() + "=" + a->GetValue().utf8_string();
    return out;
}

inline std::vector<std::string> describeCanx(const wxXmlNode* root)
{
    std::vector<std::string> out;
    for (const wxXmlNode* m = root->GetChildren(); m; m = m->GetNext()) {
        out.push_back(attributes(m));
        for (const wxXmlNode* f = m->GetChildren(); f; f = f->GetNext()) {
            out.push_back("  " + attributes(f));
            for (const wxXmlNode* c = f->GetChildren(); c; c = c->GetNext())
                out.push_back("    " + attributes(c));
        }
    }
    return out;
}
