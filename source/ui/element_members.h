#pragma once
// The quantity and unit helper's view of an element kind: where element i's bytes lie in the
// working image, and one member entry read and written there.
#include "model/memorymap/memory_map_entry.h"
#include "model/memorymap/var_type.h"
#include "model/projectitems/custom_adapter.h"
#include "ui/quantity_unit_helper.h"

struct eElementMemberBytes : public eIElementAdapter {
    eCustomAdapter* adapter = nullptr;
    uint8_t* base = nullptr;
    uint8_t* getElementData(int index) override { return base + adapter->getElementData(index); }
};

struct eElementMemberVariable : public eIElementVariable {
    explicit eElementMemberVariable(eMemoryMapEntry* e) : entry(e) {}
    bool isConstant() const override { return entry->type == varTypeConstant; }
    int32_t getRaw(const uint8_t* element) const override { return entry->getRaw(int32_t(element - entry->base)); }
    void setRaw(int32_t value, uint8_t* element) const override { entry->setRaw(value, int32_t(element - entry->base)); }
    eMemoryMapEntry* entry;
};
