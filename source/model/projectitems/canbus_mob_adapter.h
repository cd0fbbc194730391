#pragma once
// The CAN message objects: which frames a device receives on one of its two buses (a base
// identifier, how many frames and how their identifiers are spaced, or one compound identifier
// whose frames a multiplexer value tells apart). CAN inputs refer to them by element index.
#include "model/projectitems/custom_adapter.h"

struct eCanbusMuxSettings {
    uint16_t startValue = 0;
    uint8_t endian = 1;
    uint8_t bitCount = 8;
    uint8_t bitPosition = 56;
};

struct eCanbusMobSettings {
    uint32_t identifier = 0;  // bit 29: extended
    uint8_t bus = 0;
    uint8_t width = 0;  // the object covers 2^width frames
    uint8_t typeA = 0;  // ORed together into the type byte
    uint8_t typeB = 0;
    uint8_t expanded = 0;
    eCanbusMuxSettings mux;
};

// Type byte t: 0..31 ranges whose frame r has base + (r << t); 32 and 33 single identifiers that
// may share one; 34..36 ranges of consecutive identifiers; bit 7 compound; the rest single.
bool isMobRangeType(uint32_t t);
bool isMobShiftType(uint32_t t);
uint32_t getMobTypeShift(uint32_t t);
// Frames of a range type (2^w, at most 2^32), else 1.
uint64_t getMobIdCount(uint32_t t, uint32_t w);
// The width code of a frame count: 1 or less 0, 2 gives 1, 3 or 4 gives 2, more 3.
void makeMobSettings(eCanbusMobSettings& settings, uint32_t identifier, uint8_t bus, uint32_t frameCount,
                     uint8_t typeA, uint8_t typeB, const eCanbusMuxSettings& mux);

class eCanbusMobAdapter;
// The message object dialog of the front end; without one the generic element dialog opens.
using eCanbusMobDialogFn = std::function<int(eCanbusMobAdapter& adapter, bool isNew, int32_t i, const wxString& title)>;
eCanbusMobDialogFn installCanbusMobDialog(eCanbusMobDialogFn dialog);

class eCanbusMobAdapter : public eCustomAdapter {
public:
    eCanbusMobAdapter(const wxString& namePrefix, const wxString& iconName);

    // "CAN<bus> <id>", with " - <n> frames" for more than one.
    wxString getFormulaText(int32_t i) const override;
    // The default or duplicate name must fit the names block first.
    int32_t newItem(int32_t pin) override;
    int32_t duplicateItem(int32_t i) override;
    // CAN inputs on deleted objects lose theirs (255), those on later ones follow them down.
    void onItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count) override;
    void onItemsSwapped(ePacketBuffer& list, int32_t a, int32_t b) override;
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;
    // The member entry (a constant where the definitions lack it), for the dialog; null when unknown.
    eMemoryMapEntry* mobMember(const wxString& id) const;

    int32_t addMessageObject(const wxString& name, const eCanbusMobSettings& settings);
    int32_t findMessageObject(const eCanbusMobSettings& settings) const;
    // The first used object but skip that shares a frame with the one described; -1 when none.
    int32_t findConflictingMessageObject(uint8_t bus, int32_t skip, uint32_t identifier, uint32_t width,
                                         uint32_t type, const eCanbusMuxSettings& mux) const;
    int32_t findByName(const wxString& name) const;
    uint32_t countOnBus(uint8_t bus, int32_t skip) const;
    uint32_t getMaxPerBus() const;
    uint32_t getFrameId(int32_t i, uint32_t row) const;
    uint32_t getMuxStart(int32_t i) const;
    eCanbusMuxSettings getMuxSettings(int32_t i) const;
    // A new object from the CAN input dialog, with its own undo step; its index or -1.
    int32_t quickCreate();

    uint32_t getCanbusId(int32_t i) const;
    uint32_t getCanifChannel(int32_t i) const;
    uint32_t getType(int32_t i) const;
    uint32_t getWidth(int32_t i) const;
    uint32_t getIdShift(int32_t i) const;
    bool isCompound(int32_t i) const;
    uint32_t getMuxEndian(int32_t i) const;
    uint32_t getMuxBitCount(int32_t i) const;
    uint32_t getMuxBitPosition(int32_t i) const;
    bool isExpanded(int32_t i) const;
    void setExpanded(int32_t i, bool expanded);

private:
    uint32_t read(const eMemoryMapEntry* entry, int32_t i) const;
    // Moves the CAN inputs' object indexes by the rule; true when one changed.
    template <class Rule> bool remapInputs(ePacketBuffer& list, Rule rule);

    eMemoryMapEntry* busMember = nullptr;
    eMemoryMapEntry* canbusIdMember = nullptr;
    eMemoryMapEntry* widthMember = nullptr;
    eMemoryMapEntry* typeMember = nullptr;
    eMemoryMapEntry* timeoutMember = nullptr;
    eMemoryMapEntry* expandedMember = nullptr;
    eMemoryMapEntry* muxStartMember = nullptr;
    eMemoryMapEntry* muxEndianMember = nullptr;
    eMemoryMapEntry* muxBitCountMember = nullptr;
    eMemoryMapEntry* muxBitPositionMember = nullptr;
};
