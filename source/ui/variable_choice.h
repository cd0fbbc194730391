#pragma once
// Choice controls over the parameter lists of the configuration model.
#include "model/memorymap/memory_map_entry.h"
#include "model/memorymap/param_list.h"
#include "ui/propertygrid/property_descriptor.h"

#include <cstdint>

class wxChoice;

// A parameter list seen as the enumeration of a choice control.
class eParamListEnum : public eIEnumList {
public:
    explicit eParamListEnum(const eParamList& list) : list(list) {}
    int valueCount() const override { return list.values.getCount(); }
    int32_t valueAt(int index) const override { return list.values[index]; }
    int textCount() const override { return list.texts.getCount(); }
    wxString textAt(int index) const override { return list.texts[index]; }

private:
    const eParamList& list;
};

void fillEnumChoice(wxChoice* choice, const eParamList* list, int32_t value);
int32_t getEnumChoiceValue(wxChoice* choice, const eParamList* list);
// The same with the variable's parameter list; without one the control is empty.
void fillVariableChoice(wxChoice* choice, const eMemoryMapEntry* variable, int32_t value);
// Without a parameter list: the variable's raw default, whatever the control shows.
int32_t getVariableChoiceValue(wxChoice* choice, const eMemoryMapEntry* variable);
