#pragma once
// The built-in presets of engine sensors and actuators, read once from the shipped library
// file "Xml/KestrelDesk/sensors.xml" of the data folder into five read-only lists. The full
// front end's main frame loads them; the wizards read them.
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>

class wxXmlNode;

class eInjectorsCal {
public:
    virtual ~eInjectorsCal() = default;
    // Indexes outside 0..11 are not stored and read 0.
    virtual void setValue(int index, int32_t raw);
    // The raw value in thousandths.
    virtual float getValue(int index) const;
    virtual void setName(const wxString& text) { name = text; }
    virtual wxString getName() const { return name; }

    int32_t values[12] = {};
    wxString name;

protected:
    int32_t rawAt(int index) const { return index >= 0 && index < 12 ? values[index] : 0; }
};

class eCoilsCal : public eInjectorsCal {
public:
    // The raw value in twentieths.
    float getValue(int index) const override;
};

class eMafSensorCal {
public:
    virtual ~eMafSensorCal() = default;
    virtual void setValue(int index, int32_t raw);
    virtual float getValue(int index) const;
    virtual void setName(const wxString& text) { name = text; }
    virtual wxString getName() const { return name; }
    virtual int getPointCount() const { return 20; }

    int32_t values[20] = {};
    wxString name;
};

struct ePressureSensorCal {
    int32_t temp1 = 128;
    int32_t temp2 = 1152;
    int32_t value1 = 0;
    int32_t value2 = 2560;
    wxString name;
};

struct eTempSensorCal {
    int32_t temp1 = -40;
    int32_t temp2 = 0;
    int32_t temp3 = 120;
    int32_t value1 = 50000;
    int32_t value2 = 4000;
    int32_t value3 = 200;
    wxString name;
};

// The first count tokens of a "data" text: a run of spaces ends one token, every other
// character (tabs and line breaks too) belongs to it; tokens past the text's end are empty.
eArray<wxString> splitCalibrationTokens(const wxString& data, int count);
// A hexadecimal number as the library writes it: leading white space, a sign and a 0x prefix
// allowed, reading stops at the first non-digit; no digits give 0, and a number past the
// signed 32-bit range gives the nearest end.
int32_t parseCalibrationHex(const wxString& token);
// Leading white space, an optional sign and decimal digits, nothing else, within 32 bits.
bool parseCalibrationDecimal(const wxString& text, int32_t& value);

class eCalibrationManager {
public:
    // Loads "<folder>/Xml/KestrelDesk/sensors.xml" through the guarded loader into emptied
    // lists; a missing, malformed or oversized file leaves them empty, with one status message.
    void initialize(const wxString& folder);
    // The lists empty again (tests and a frame built twice).
    void clear();

    void parseTempSensors(const wxXmlNode* group);
    void parseInjectors(const wxXmlNode* group);
    void parseCoils(const wxXmlNode* group);
    void parsePressureSensors(const wxXmlNode* group);
    void parseMafSensors(const wxXmlNode* group);

    eArray<eTempSensorCal> tempSensors;
    eArray<eInjectorsCal> injectors;
    eArray<eCoilsCal> coils;
    eArray<ePressureSensorCal> pressureSensors;
    eArray<eMafSensorCal> mafSensors;
};

extern eCalibrationManager theCalibrationManager;
