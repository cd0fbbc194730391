#pragma once
// What tests/peers/canmatrix_dbc.py reads from a DBC file with canmatrix: messages, signals,
// value tables, canmatrix's problems, and the physical values it decodes from frames (a file
// of lines "<id> <extended 0|1> <16 hex digits>").
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct eCanmatrixSignal {
    int start = 0, length = 0, little = 0, isSigned = 0;
    double factor = 0, offset = 0;
    std::string mux;
    double minimum = 0, maximum = 0;
    std::string unit;  // UTF-8
    std::map<int, std::string> values;
};
struct eCanmatrixFile {
    std::vector<std::string> errors;
    std::map<uint32_t, std::map<std::string, eCanmatrixSignal>> frames;  // by identifier (bit 31 = extended)
    std::map<uint32_t, std::string> names;
    std::map<uint32_t, int> sizes;
    std::map<int, std::map<std::string, double>> decoded;  // by frame line
};

// eightBytes: every frame must be 8 bytes long (files we wrote).
eCanmatrixFile readWithCanmatrix(const std::string& dbc, const std::string& frames = std::string(),
                                 bool eightBytes = true);

class eDbcFile;

// Where our reader's records differ from canmatrix's of the same file, one line each: every
// message we keep must be one of canmatrix's frames with its name, and every signal we keep
// must be in it with the same layout, scaling, limits, unit and multiplexing. compared counts
// the signals looked at.
std::vector<std::string> differencesFromCanmatrix(const eDbcFile& ours, const eCanmatrixFile& theirs,
                                                  size_t* compared = nullptr);

// One line of a frames file.
std::string canmatrixFrameLine(uint32_t id, bool extended, const uint8_t data[8]);
