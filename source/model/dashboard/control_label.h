#pragma once
// The text of a control's item in the page editor's tree: what identifies the control at a
// glance (its texts, channels, gradient and textures), built from the record's members.
#include <wx/string.h>

#include <cstdint>

class eDashboardControls;

// The label of the record at area offset o. iconUsable false: the type's icon could not be
// drawn, and the label starts with the structure's name in brackets.
wxString controlLabel(const eDashboardControls& controls, int32_t o, bool iconUsable = true);
