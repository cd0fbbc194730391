#include "ui/variable_choice.h"

void fillEnumChoice(wxChoice* choice, const eParamList* list, int32_t value)
{
    if (!list) {
        fillEnumChoice(choice, static_cast<const eIEnumList*>(nullptr), value);
        return;
    }
    const eParamListEnum items(*list);
    fillEnumChoice(choice, &items, value);
}

int32_t getEnumChoiceValue(wxChoice* choice, const eParamList* list)
{
    if (!list)
        return getEnumChoiceValue(choice, static_cast<const eIEnumList*>(nullptr));
    const eParamListEnum items(*list);
    return getEnumChoiceValue(choice, &items);
}

void fillVariableChoice(wxChoice* choice, const eMemoryMapEntry* variable, int32_t value)
{
    fillEnumChoice(choice, variable ? variable->getParamList() : nullptr, value);
}

int32_t getVariableChoiceValue(wxChoice* choice, const eMemoryMapEntry* variable)
{
    if (!variable)
        return 0;
    const eParamList* list = variable->getParamList();
    if (!list)
        return variable->defaultValue;
    return getEnumChoiceValue(choice, list);
}
