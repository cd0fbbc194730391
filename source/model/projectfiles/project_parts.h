#pragma once
// The "loggedChannels" and "loggedGroups" parts of a written project document.
#include <wx/xml/xml.h>

// Appends children in constant time (wxXmlNode::AddChild walks the whole list each time,
// which makes a scope of thousands of variables quadratic).
class eChildAppender {
public:
    explicit eChildAppender(wxXmlNode* parentNode) : parent(parentNode)
    {
        for (wxXmlNode* c = parent->GetChildren(); c; c = c->GetNext())
            last = c;
    }
    void add(wxXmlNode* child)
    {
        if (last)
            parent->InsertChildAfter(child, last);
        else
            parent->AddChild(child);
        last = child;
    }

private:
    wxXmlNode* parent;
    wxXmlNode* last = nullptr;
};

wxXmlNode* loggedChannelsXml();
wxXmlNode* loggedGroupsXml();
