#pragma once
// An element adapter's bytes and member entries as the quantity/unit picker reads them.
#include "application/memorymap/memory_map_entry.h"
#include "application/memorymap/var_type.h"
#include "application/projectitems/custom_adapter.h"
#include "ui/quantity_unit_helper.h"

struct eAdapterElementBytes : public eIElementAdapter {
    eCustomAdapter* adapter = nullptr;
    uint8_t* base = nullptr;  // the working image the member entries address
    uint8_t* getElementData(int index) override { return base + adapter->getElementData(index); }
};

struct eMemberElementVariable : public eIElementVariable {
    explicit eMemberElementVariable(eMemoryMapEntry* e) : entry(e) {}
    bool isConstant() const override { return entry->type == varTypeConstant; }
    int32_t getRaw(const uint8_t* element) const override { return entry->getRaw(int32_t(element - entry->base)); }
    void setRaw(int32_t value, uint8_t* element) const override { entry->setRaw(value, int32_t(element - entry->base)); }
    eMemoryMapEntry* entry;
};
