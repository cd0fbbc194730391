#include "ui/propertygrid/property_descriptor.h"

#include <wx/arrstr.h>
#include <wx/choice.h>

ePropertyChoiceList::ePropertyChoiceList(const ePropertyChoiceList& other) { *this = other; }

ePropertyChoiceList& ePropertyChoiceList::operator=(const ePropertyChoiceList& other)
{
    if (this == &other)
        return *this;
    std::vector<ePropertyChoice> copy;
    copy.reserve(size_t(other.itemCapacity));
    copy.assign(other.items.begin(), other.items.end());
    items.swap(copy);
    itemCapacity = other.itemCapacity;
    return *this;
}

int appendPropertyChoice(ePropertyChoiceList& list, const ePropertyChoice& choice)
{
    const int index = list.count();
    if (index + 1 > list.itemCapacity) {
        const int capacity = 3 * index + 35;
        std::vector<ePropertyChoice> grown;
        grown.reserve(size_t(capacity));
        for (auto& item : list.items)
            grown.push_back(std::move(item));
        list.items.swap(grown);
        list.itemCapacity = capacity;
    }
    list.items.push_back(choice);
    return index;
}

void clearPropertyChoices(ePropertyChoiceList& list)
{
    std::vector<ePropertyChoice>().swap(list.items);
    list.itemCapacity = 0;
}

ePropertyDescriptor::ePropertyDescriptor()
{
    maxLength = -1;
    hexadecimal = false;
    idPrecision = 0;
    reset();
}

ePropertyDescriptor::ePropertyDescriptor(const wxString& newLabel, const ePropertyChoiceList& newChoices,
                                         int32_t* variable)
    : ePropertyDescriptor()
{
    initEnum(newLabel, newChoices, variable);
}

ePropertyDescriptor::~ePropertyDescriptor() { clearPropertyChoices(choices); }

void ePropertyDescriptor::reset()
{
    kind = propertyUnset;
    value = nullptr;
    option = nullptr;
    readOnly = true;
    minimum = 0.0;
    maximum = 100.0;
    step = 1.0;
    decimals = 3;
    fullValue = false;
    intMinimum = 0;
    intMaximum = 100;
    intStep = 1;
    hexadecimal = false;
    units.clear();
    property = nullptr;
    dialogRow = nullptr;
}

void ePropertyDescriptor::begin(const wxString& newLabel, ePropertyKind newKind, void* variable)
{
    label = newLabel;
    kind = newKind;
    value = variable;
    option = nullptr;
    readOnly = false;
    property = nullptr;
    dialogRow = nullptr;
}

void ePropertyDescriptor::beginReal(const wxString& newLabel, ePropertyKind newKind, void* variable,
                                    double newMinimum, double newMaximum, double newStep, uint8_t newDecimals,
                                    bool newFullValue)
{
    begin(newLabel, newKind, variable);
    minimum = newMinimum;
    maximum = newMaximum;
    step = newStep;
    decimals = newDecimals;
    fullValue = newFullValue;
}

void ePropertyDescriptor::initFloat(const wxString& newLabel, float* variable, double newMinimum,
                                    double newMaximum, double newStep, uint8_t newDecimals, bool newFullValue)
{
    beginReal(newLabel, propertyFloat, variable, newMinimum, newMaximum, newStep, newDecimals, newFullValue);
}

void ePropertyDescriptor::initDouble(const wxString& newLabel, double* variable, double newMinimum,
                                     double newMaximum, double newStep, uint8_t newDecimals, bool newFullValue)
{
    beginReal(newLabel, propertyDouble, variable, newMinimum, newMaximum, newStep, newDecimals, newFullValue);
}

void ePropertyDescriptor::initInt(const wxString& newLabel, int32_t* variable, int32_t newMinimum,
                                  int32_t newMaximum, int32_t newStep, bool newHexadecimal)
{
    begin(newLabel, propertyInt, variable);
    intMinimum = newMinimum;
    intMaximum = newMaximum;
    intStep = newStep;
    hexadecimal = newHexadecimal;
}

void ePropertyDescriptor::initBool(const wxString& newLabel, bool* variable)
{
    begin(newLabel, propertyBool, variable);
}

void ePropertyDescriptor::initEnum(const wxString& newLabel, const ePropertyChoiceList& newChoices,
                                   int32_t* variable)
{
    begin(newLabel, propertyEnum, variable);
    if (&newChoices != &choices) {
        clearPropertyChoices(choices);
        choices = newChoices;
    }
}

void ePropertyDescriptor::initText(const wxString& newLabel, const wxString& initialText, bool newReadOnly,
                                   wxString* variable, int32_t newMaxLength)
{
    begin(newLabel, propertyText, variable);
    text = initialText;
    readOnly = newReadOnly;
    maxLength = newMaxLength;
}

void ePropertyDescriptor::initColour(const wxString& newLabel, wxColour* variable)
{
    begin(newLabel, propertyColour, variable);
}

void ePropertyDescriptor::initPaletteColour(const wxString& newLabel, int32_t* paletteIndex)
{
    begin(newLabel, propertyPaletteColour, paletteIndex);
}

void ePropertyDescriptor::initChannel(const wxString& newLabel, uint16_t* operandCode, uint8_t* newOption)
{
    begin(newLabel, propertyChannel, operandCode);
    option = newOption;
}

void ePropertyDescriptor::initCategory(const wxString& newLabel) { begin(newLabel, propertyCategory, nullptr); }

void ePropertyDescriptor::initImageFile(const wxString& newLabel, wxString* path)
{
    begin(newLabel, propertyImageFile, path);
    text = path ? *path : wxString();
}

void ePropertyDescriptor::initCanbusId(const wxString& newLabel, uint32_t* identifier, uint8_t precision)
{
    begin(newLabel, propertyCanbusId, identifier);
    idPrecision = precision;
    intMinimum = 0;
    intMaximum = 0x7FFFFFFF;
    intStep = 1;
    hexadecimal = true;
}

void ePropertyDescriptor::initGroup(const wxString& newLabel) { begin(newLabel, propertyGroup, nullptr); }

void fillEnumChoice(wxChoice* choice, const eIEnumList* list, int32_t value)
{
    wxArrayString labels;
    int selection = -1;
    if (list) {
        const int count = list->valueCount();
        for (int i = 0; i < count; i++) {
            labels.Add(i < list->textCount() ? list->textAt(i) : wxString());
            if (list->valueAt(i) == value)
                selection = i;
        }
    }
    choice->Clear();
    if (!labels.IsEmpty())
        choice->Append(labels);
    choice->SetSelection(selection);
}

int32_t getEnumChoiceValueOr(wxChoice* choice, const eIEnumList* list, int32_t fallback)
{
    if (!list)
        return 0;
    const int i = choice->GetSelection();
    if (i < 0)
        return fallback;
    if (i < list->valueCount())
        return list->valueAt(i);
    return 0;
}

int32_t getEnumChoiceValue(wxChoice* choice, const eIEnumList* list)
{
    if (!list)
        return 0;
    return getEnumChoiceValueOr(choice, list, list->valueCount() > 0 ? list->valueAt(0) : 0);
}
