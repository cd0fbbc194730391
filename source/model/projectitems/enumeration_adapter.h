#pragma once
// The enumerations: user lists of (value, text, colour) items with a default text and colour,
// optionally read as a bit field. The items of all enumerations share one array variable
// ("enumerationsItems0"), packed in element order; elements whose quantity is the enumeration
// quantity use an enumeration's index as their unit. Numbers at or past the project's
// enumeration slots are the log definitions' built-in enumerations.
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/enumeration_items.h"

#include <functional>

class eParamList;
class eEnumerationAdapter;

// What the enumeration dialog is opened with, and on OK what it gives back in result.
struct eEnumerationDialogRequest {
    eEnumerationAdapter* adapter = nullptr;
    int32_t element = 0;
    // The run of items shown: slot of the first and how many.
    int32_t first = 0;
    int32_t count = 0;
    // The most items the element may keep.
    int32_t maxItems = 0;
    bool isNew = false;
    wxString title;
    eEnumerationItems result;
};
// The enumeration dialog, installed by the dialogs above this library; 5100 on OK. Without one
// installed the commands answer Cancel.
using eEnumerationDialogFn = std::function<int(eEnumerationDialogRequest& request)>;
// Returns the dialog it replaces.
eEnumerationDialogFn installEnumerationDialog(eEnumerationDialogFn dialog);

// formatBitfield writes at most this many bytes.
constexpr int32_t bitfieldTextSize = 128;

class eEnumerationAdapter : public eCustomAdapter {
public:
    eEnumerationAdapter(const wxString& namePrefix, const wxString& iconName);

    // "0='off', 1='on', default='?'"
    wxString getFormulaText(int32_t i) const override;
    // "1 item", "2 items"
    wxString getDetailsText(int32_t i) const override;
    // The base flows around the element dialog, keeping the shared item array packed: a new
    // enumeration has no items, an edit keeps its items, a duplicate copies them.
    int32_t newItem(int32_t pin) override;
    bool editItem(int32_t i) override;
    int32_t duplicateItem(int32_t i) override;
    void writeItemsXml(wxXmlNode* item, int32_t i) const override;
    void readItemsXml(wxXmlNode* array, eMigrationReport* report) override;
    void onItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count) override;
    void onItemsSwapped(ePacketBuffer& list, int32_t a, int32_t b) override;

    // The shared item array.
    int32_t getFirstItemIndex(int32_t n) const;
    int32_t getUsedItemCount() const;
    int32_t getFreeItemCount() const;
    int32_t getFreeItemBytes() const;
    int32_t getItemSize() const;
    int32_t getItemCapacity() const { return itemCapacity; }

    // Project enumeration i.
    int32_t getItemCount(int32_t i) const;
    void setItemCount(int32_t i, int32_t n);
    bool isBitfield(int32_t i) const;
    void setBitfield(int32_t i, bool flag);
    wxString getDefaultText(int32_t i) const;
    void setDefaultText(int32_t i, const wxString& text);
    uint32_t getDefaultColor(int32_t i) const;
    void setDefaultColor(int32_t i, uint32_t colour);

    // Item slot k; slots past the capacity read as defaults and take nothing. Colours are the
    // stored bytes red, green, blue, alpha as 0xRRGGBBAA, alpha included.
    int32_t getItemValue(int32_t k) const;
    void setItemValue(int32_t k, int32_t value);
    wxString getItemText(int32_t k) const;
    void setItemText(int32_t k, const wxString& text);
    uint32_t getItemColor(int32_t k) const;
    void setItemColor(int32_t k, uint32_t colour);

    // Enumeration numbers as other elements use them: project ones, then built-in ones.
    int32_t getItemCountAt(int32_t e) const;
    bool isBitfieldAt(int32_t e) const;
    wxString getItemTextAt(int32_t e, int32_t n) const;
    // A project enumeration's element name, a built-in list's name.
    wxString getNameAt(int32_t e) const;
    int32_t getEnumerationItemValue(int32_t e, int32_t n) const;
    // The first item with the value; 65535 when none.
    int32_t getItemNumberByValue(int32_t value, int32_t e) const;
    wxString getTextByValue(int32_t value, int32_t e) const;
    uint32_t getColorByValue(int32_t value, int32_t e, uint32_t zeroColour, uint32_t nonZeroColour) const;
    // The display's text of the value into buffer (bitfieldTextSize bytes, not terminated);
    // the bytes written.
    int32_t formatBitfield(char* buffer, int32_t value, int32_t e) const;

    // Items first..first+n-1 and element i to the device.
    void uploadEnumeration(int32_t i, int32_t first, int32_t n);

private:
    int32_t projectSlots() const;
    const eParamList* builtIn(int32_t e) const;
    int32_t itemOffset(int32_t k) const;
    // The byte text of a text member as stored: up to its first zero.
    std::string storedText(const eMemoryMapEntry* m, int32_t displacement) const;
    uint32_t storedColour(const eMemoryMapEntry* m, int32_t displacement) const;
    static void storeColour(eMemoryMapEntry* m, int32_t displacement, uint32_t colour);
    // Units of the other kinds' elements on the enumeration quantity; true when any changed.
    bool rewireAfterDelete(int32_t at, int32_t count);
    bool rewireAfterSwap(int32_t a, int32_t b);
    // The installed dialog on the request; 5100 when it was confirmed.
    int runDialog(eEnumerationDialogRequest& request);
    // The confirmed name in place of one of oldNameLength bytes fits the names block; else the
    // overflow is shown.
    bool namesFit(const eEnumerationDialogRequest& request, int32_t oldNameLength) const;
    // Slots from..end-1 move by delta (the slots they land on lie inside the array).
    void moveItemSlots(int32_t from, int32_t end, int32_t delta);
    // Slots from..end-1 as a new item array holds them.
    void clearItemSlots(int32_t from, int32_t end);

    eMemoryMapEntry* numItemsMember = nullptr;
    eMemoryMapEntry* bitfieldMember = nullptr;
    eMemoryMapEntry* defaultTextMember = nullptr;
    eMemoryMapEntry* defaultColorMember = nullptr;
    eEntryStructure* itemStructure = nullptr;
    eMemoryMapEntry* valueMember = nullptr;
    eMemoryMapEntry* textMember = nullptr;
    eMemoryMapEntry* colorMember = nullptr;
    int32_t itemVariable = -1;
    int32_t itemCapacity = 0;
};
