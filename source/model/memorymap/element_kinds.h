#pragma once
// What the memory map reads of the project's element kinds: their arrays and capacities (the
// capacity check of a project), the variables they write themselves, and the per-kind tables
// rebuilt after an image replaced the working one. The kinds sit above the memory map, so
// their manager lends these through one installed object.
#include <wx/string.h>

#include <cstdint>

// Set on element 0 of an element kind's array by its adapter: the kind writes the array's
// items to a project itself.
constexpr uint8_t adapterOwnedFlag = 2;

class eElementKindsHost {
public:
    virtual ~eElementKindsHost() = default;

    // The kinds in kind order: the project's list name ("analogInputs"), the name in messages
    // ("Analog Input") and the number of elements the loaded configuration holds.
    virtual int kindCount() = 0;
    virtual wxString kindListName(int kind) = 0;
    virtual wxString kindDisplayName(int kind) = 0;
    virtual uint32_t kindCapacity(int kind) = 0;
    // Called after the working image was replaced (defaults, reference, unpacked image).
    virtual void imageReplaced() = 0;
};

// The host in use: by default no kinds and nothing to rebuild.
eElementKindsHost& theElementKindsHost();
// Installs a host (not owned); nullptr restores the default.
void installElementKindsHost(eElementKindsHost* host);
