#pragma once
// One value that a dialog lets the user edit: label, kind, the caller's own variable and the
// limits, choices and texts its editor needs. Grids and editor dialogs build their rows from
// these records and write every accepted edit straight through the bound pointer.
#include <wx/colour.h>
#include <wx/string.h>

#include <cstdint>
#include <vector>

class wxPGProperty;
class wxChoice;
class eDlgProp;

enum ePropertyKind : int32_t {
    propertyUnset = -1,
    propertyFloat = 0,
    propertyDouble = 1,
    propertyInt = 2,
    propertyBool = 3,
    propertyEnum = 4,
    propertyText = 5,
    propertyColour = 6,
    propertyPaletteColour = 7,
    propertyChannel = 8,
    propertyCategory = 9,
    propertyImageFile = 10,
    propertyCanbusId = 11,
    propertyGroup = 12,
};

struct ePropertyChoice {
    wxString label;
    int32_t value = 0;
};

// Growable list of choices: when full it grows to 3 x count + 35 items.
class ePropertyChoiceList {
public:
    ePropertyChoiceList() = default;
    // A copy keeps the source's count and capacity.
    ePropertyChoiceList(const ePropertyChoiceList& other);
    ePropertyChoiceList& operator=(const ePropertyChoiceList& other);

    int count() const { return int(items.size()); }
    int capacity() const { return itemCapacity; }
    const ePropertyChoice& operator[](int index) const { return items[size_t(index)]; }

private:
    friend int appendPropertyChoice(ePropertyChoiceList& list, const ePropertyChoice& choice);
    friend void clearPropertyChoices(ePropertyChoiceList& list);
    std::vector<ePropertyChoice> items;
    int itemCapacity = 0;
};

// Appends a copy of the choice; returns its index.
int appendPropertyChoice(ePropertyChoiceList& list, const ePropertyChoice& choice);
// Destroys all items and frees the storage (count and capacity 0).
void clearPropertyChoices(ePropertyChoiceList& list);

class ePropertyDescriptor {
public:
    ePropertyDescriptor();
    // An enumeration bound to a 32-bit variable.
    ePropertyDescriptor(const wxString& label, const ePropertyChoiceList& choices, int32_t* variable);
    ~ePropertyDescriptor();
    ePropertyDescriptor(const ePropertyDescriptor&) = delete;
    ePropertyDescriptor& operator=(const ePropertyDescriptor&) = delete;

    // Back to the unset state for reuse; keeps label, choices, text, maxLength and idPrecision.
    void reset();

    void initFloat(const wxString& label, float* variable, double minimum, double maximum, double step,
                   uint8_t decimals, bool fullValue);
    void initDouble(const wxString& label, double* variable, double minimum, double maximum, double step,
                    uint8_t decimals, bool fullValue);
    void initInt(const wxString& label, int32_t* variable, int32_t minimum, int32_t maximum, int32_t step,
                 bool hexadecimal);
    void initBool(const wxString& label, bool* variable);
    void initEnum(const wxString& label, const ePropertyChoiceList& choices, int32_t* variable);
    // variable may be null: the edit then stays in the grid.
    void initText(const wxString& label, const wxString& initialText, bool readOnly, wxString* variable,
                  int32_t maxLength);
    void initColour(const wxString& label, wxColour* variable);
    void initPaletteColour(const wxString& label, int32_t* paletteIndex);
    void initChannel(const wxString& label, uint16_t* operandCode, uint8_t* option);
    void initCategory(const wxString& label);
    void initImageFile(const wxString& label, wxString* path);
    // Identifier with bit 29 set for an extended frame; precision = low bits that are always zero.
    void initCanbusId(const wxString& label, uint32_t* identifier, uint8_t precision);
    void initGroup(const wxString& label);

    void setEditorItemData(eDlgProp* row) { dialogRow = row; }

    // Typed views of the bound variable (null when the kind does not match).
    float* floatValue() const { return kind == propertyFloat ? static_cast<float*>(value) : nullptr; }
    double* doubleValue() const { return kind == propertyDouble ? static_cast<double*>(value) : nullptr; }
    int32_t* intValue() const
    {
        return (kind == propertyInt || kind == propertyEnum || kind == propertyPaletteColour)
                   ? static_cast<int32_t*>(value)
                   : nullptr;
    }
    bool* boolValue() const { return kind == propertyBool ? static_cast<bool*>(value) : nullptr; }
    wxString* textValue() const
    {
        return (kind == propertyText || kind == propertyImageFile) ? static_cast<wxString*>(value) : nullptr;
    }
    wxColour* colourValue() const { return kind == propertyColour ? static_cast<wxColour*>(value) : nullptr; }
    uint16_t* channelValue() const { return kind == propertyChannel ? static_cast<uint16_t*>(value) : nullptr; }
    uint32_t* canbusIdValue() const { return kind == propertyCanbusId ? static_cast<uint32_t*>(value) : nullptr; }

    wxString label;
    ePropertyKind kind = propertyUnset;
    void* value = nullptr;
    uint8_t* option = nullptr;
    bool readOnly = true;
    double minimum = 0.0;
    double maximum = 100.0;
    double step = 1.0;
    uint8_t decimals = 3;
    bool fullValue = false;
    int32_t intMinimum = 0;
    int32_t intMaximum = 100;
    int32_t intStep = 1;
    bool hexadecimal = false;
    uint8_t idPrecision = 0;
    int32_t maxLength = -1;
    wxString units;
    wxString name;  // the grid's property name; the label when empty
    ePropertyChoiceList choices;
    wxString text;
    wxPGProperty* property = nullptr;
    eDlgProp* dialogRow = nullptr;

private:
    void begin(const wxString& newLabel, ePropertyKind newKind, void* variable);
    // The float and double rows share their limits, step and decimals.
    void beginReal(const wxString& newLabel, ePropertyKind newKind, void* variable, double newMinimum,
                   double newMaximum, double newStep, uint8_t newDecimals, bool newFullValue);
};

// An enumeration of the device configuration model: item values and item texts (there may be
// fewer texts than values; a missing text reads as empty).
class eIEnumList {
public:
    virtual ~eIEnumList() = default;
    virtual int valueCount() const = 0;
    virtual int32_t valueAt(int index) const = 0;
    virtual int textCount() const = 0;
    virtual wxString textAt(int index) const = 0;
};

// Fills the control with the list's items and selects the (last) item with the value.
void fillEnumChoice(wxChoice* choice, const eIEnumList* list, int32_t value);
// Value of the selected item; nothing selected gives the list's first value.
int32_t getEnumChoiceValue(wxChoice* choice, const eIEnumList* list);
// As getEnumChoiceValue, but nothing selected gives the fallback.
int32_t getEnumChoiceValueOr(wxChoice* choice, const eIEnumList* list, int32_t fallback);
