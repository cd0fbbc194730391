#pragma once
// The compact window's property grid row with a label (its first line, blanks stripped); a
// missing row fails the test.
#include "compact/kestrel_desk_window.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"

#include <gtest/gtest.h>

inline ePropertyDescriptor* kdGridRow(const eKestrelDeskWindow& window, const wxString& label)
{
    for (ePropertyDescriptor* d : window.propertyGrid()->heldDescriptors())
        if (d->label.Strip(wxString::both) == label)
            return d;
    ADD_FAILURE() << "no grid row " << label;
    return nullptr;
}
