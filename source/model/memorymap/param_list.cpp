/*
 * Looks items up by linear search over parallel arrays, in which one position describes one item,
 * so the first of several equal items wins.
 */
#include "model/memorymap/param_list.h"

int32_t eParamList::indexOfValue(int32_t value) const
{
    for (int32_t i = 0; i < values.getCount(); i++)
        if (values[i] == value)
            return i;
    return -1;
}

wxString eParamList::getItemName(int32_t value, const wxString& fallback) const
{
    const int32_t i = indexOfValue(value);
    // The arrays are public and may differ in length, so a value without a text also gets the
    // fallback.
    if (i < 0 || i >= texts.getCount())
        return fallback;
    return texts[i];
}

int32_t eParamList::indexOfText(const wxString& text) const
{
    for (int32_t i = 0; i < texts.getCount() && i < values.getCount(); i++)
        if (texts[i] == text)
            return i;
    return -1;
}

int32_t eParamList::valueOf(const wxString& text) const
{
    const int32_t i = indexOfText(text);
    // An item whose value is -1 gives the same result as an unknown text.
    return i < 0 ? -1 : values[i];
}

void eParamList::addItem(int32_t value, const wxString& text, const wxString& shortName, int32_t attribute)
{
    // All four arrays grow together to keep positions aligned; duplicates are accepted.
    values.add(value);
    texts.add(text);
    shortNames.add(shortName);
    attributes.add(attribute);
}

void appendParamListCopy(eArray<eParamList>& lists, const eParamList& list) { lists.add(list); }

void clearParamLists(eArray<eParamList>& lists) { lists.clear(); }
