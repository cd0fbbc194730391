#pragma once
// One small device of the compact front end: identity from the enumeration, version frame,
// information block, state, its descriptor (host order, plus the raw copy as the device sent
// it), the 64 KB variable image in the device's byte order, and its update address.
//
// Variable access goes through the descriptor's variable entries: typed reads and writes with
// limits and byte order, defaults, arrays of structs with a separate used-count variable, and
// copies between two devices matched by name, role and heading section. Image offsets wrap at
// 16 bits, so nothing outside the image is ever touched.
#include "model/compact/kd_buffer_protocol.h"
#include "model/compact/kd_descriptor.h"

#include <wx/string.h>

#include <cstdint>
#include <utility>
#include <vector>

class wxWindow;
class wxInputStream;
class eKDBufferProtocol;

// A variable's value when copying between devices: a text or a number.
struct eKDVariableValue {
    bool isText = false;
    wxString text;
    int32_t number = 0;
};

// State codes.
enum eKDDeviceState : int {
    kdStateEnumerated = 0,
    kdStateDescriptorFailed = 1,
    kdStateWrongDescriptor = 2,
    kdStateGotDescriptor = 3,
    kdStateNewerProgram = 4,
    kdStateNoFirmware = 5,
    kdStateVariablesFailed = 6,
    kdStateWrongVariables = 7,
    kdStateOkay = 8,
};

class eKDDevice {
public:
    eKDDevice();

    // Identity.
    void setIdentity(const eKDIdentityRecord& record);
    void storeVersionFrame(const uint8_t frame[8]);
    void setComment(const wxString& text);

    // Reading from and writing to the bus (the device selected with sendSetDevice first).
    bool fetchDescriptorAndVariables(eKDBufferProtocol& protocol, wxString& error);
    bool readFromDevice(eKDBufferProtocol& protocol, wxString& error);
    bool writeVariables(eKDBufferProtocol& protocol, wxString& error);

    // Descriptor: check after receiving or loading (raw copy, byte order, version, size,
    // bounds), byte-order conversion, the developer feature report.
    bool checkDescriptor(wxString& error);
    void convertDescriptorByteOrder();
    void reportDescriptorFeatures();
    const eKDDescriptorHeader& header() const { return *reinterpret_cast<const eKDDescriptorHeader*>(descriptor.data()); }
    uint8_t descriptorFlags() const { return descriptor[4]; }
    bool isLittleEndian() const { return descriptorFlags() & KD_DESC_LITTLE_ENDIAN; }
    uint16_t variablesSize() const { return header().variablesSize; }
    // Parses this device's descriptor (host order) into parsed; it points into this device.
    void parseDescriptor(eKDDescriptor& parsed) const;

    // Variable access; base is added to the variable's offset (instance offset of struct members).
    int32_t getVariableValue(const eKDVariableEntry& variable, uint16_t base) const;
    std::pair<int32_t, int32_t> getVariableLimits(const eKDVariableEntry& variable) const;
    void setVariableValue(const eKDVariableEntry& variable, int32_t value, uint16_t base);
    void setVariableText(const eKDVariableEntry& variable, const wxString& text, uint16_t base);
    void setVariableRawByte(const eKDVariableEntry& variable, int32_t value, uint16_t base);
    void setVariableU8(const eKDVariableEntry& variable, uint8_t value, uint16_t base);
    void setVariableS8(const eKDVariableEntry& variable, int8_t value, uint16_t base);
    void setVariableU16(const eKDVariableEntry& variable, uint16_t value, uint16_t base);
    void setVariableS16(const eKDVariableEntry& variable, int16_t value, uint16_t base);
    void setVariableU32(const eKDVariableEntry& variable, uint32_t value, uint16_t base);
    void setVariableS32(const eKDVariableEntry& variable, int32_t value, uint16_t base);
    wxString readVariableText(const eKDVariableEntry& variable, uint16_t base) const;
    eKDVariableValue readVariableAsValue(const eKDVariableEntry& variable, uint16_t base) const;
    void writeVariableValue(const eKDVariableEntry& variable, const eKDVariableValue& value, uint16_t base);
    void applyDefaults();
    void applyDefaultsRange(const eKDDescriptor& parsed, unsigned first, unsigned end, uint16_t base);

    // Arrays of structs with a used-count variable.
    int getArrayUsedCount(const eKDVariableEntry& used, const eKDVariableEntry& array, uint16_t base) const;
    bool appendArrayElement(const eKDDescriptor& parsed, const eKDVariableEntry& array, const eKDVariableEntry& used,
                            uint16_t base);
    bool insertArrayElement(const eKDDescriptor& parsed, const eKDVariableEntry& array, const eKDVariableEntry& used,
                            uint16_t base, int position, bool keepCopy);
    bool deleteArrayElement(const eKDDescriptor& parsed, const eKDVariableEntry& array, const eKDVariableEntry& used,
                            uint16_t base, int position);
    bool removeLastArrayElement(const eKDVariableEntry& array, const eKDVariableEntry& used, uint16_t base);
    bool swapArrayElements(const eKDDescriptor& parsed, const eKDVariableEntry& array, const eKDVariableEntry& used,
                           uint16_t base, int position);

    void copyValuesByName(const eKDDevice& source);

    // Identity texts.
    wxString getFirmwareText() const;
    int getFirmwareVersion() const { return versionFrame[2] << 8 | versionFrame[3]; }
    int getFirmwareMajor() const;
    int getFirmwareMinor() const;
    wxString getBootloaderText() const;
    int getBootloaderVersion() const { return versionFrame[1]; }
    wxString getSerialNumberText() const;
    wxString getHardwareRevisionText() const;
    bool isUpgradable() const;
    static bool compareByTypeName(const eKDDevice& a, const eKDDevice& b) { return a.typeName < b.typeName; }

    // Update address.
    void setDefaultUpdateAddress();
    void parseCustomUrl();

    // Project archive (".vrn-" + type name). saveProject shows its failures and returns false
    // after one; loadProject leaves this device as it was when it fails.
    bool saveProject(const wxString& path, wxWindow* parent) const;
    bool loadProject(const wxString& path, wxString& error);
    // The same from an open stream (the archive's bytes).
    bool loadProjectFrom(wxInputStream& stream, wxString& error);

    void setState(int code);

    uint8_t identity[8];
    uint8_t versionFrame[8];
    eKDDeviceInfoBlock info;
    wxString comment;
    wxString typeName;
    bool online = true;
    int state = kdStateEnumerated;
    wxString statusText;
    int descriptorLength = 0;
    std::vector<uint8_t> descriptor;     // host order after checkDescriptor
    std::vector<uint8_t> rawDescriptor;  // as the device sent it
    std::vector<uint8_t> variableImage;  // device byte order
    wxString updateAddress;
    wxString updateServerLabel;
    std::vector<uint8_t> customUrlBuffer;
    int customUrlLength = 0;

private:
    uint8_t imageByte(uint32_t index) const { return variableImage[index & 0xFFFF]; }
    uint8_t& imageByte(uint32_t index) { return variableImage[index & 0xFFFF]; }
    uint32_t readImage(uint32_t start, int width) const;
    void writeImage(uint32_t start, int width, uint32_t value);
    void applyDefaultsRange(const eKDDescriptor& parsed, unsigned first, unsigned end, uint16_t base, int depth);
    // Offset and element size of an array of structs; false when it does not fit the image.
    bool arrayLayout(const eKDDescriptor& parsed, const eKDVariableEntry& array, uint16_t base, uint32_t& start,
                     uint32_t& size) const;
    void clearAndDefaultElement(const eKDDescriptor& parsed, const eKDVariableEntry& array, uint32_t start,
                                uint32_t size, int index);
};

// The device's name as one segment of a web address: bytes outside the unreserved set are
// percent-encoded, and "." or ".." cannot step out of the folder they name.
wxString kdAddressSegment(const wxString& name);

// Device-type names by the type code in identity byte 5 (devices without a type-name field).
wxString kdDeviceTypeName(uint8_t code);
