#pragma once
// The "loggedChannels" and "loggedGroups" parts of a written project document.
class wxXmlNode;

wxXmlNode* loggedChannelsXml();
wxXmlNode* loggedGroupsXml();
