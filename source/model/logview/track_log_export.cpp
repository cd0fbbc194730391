/*
 * Exports a stretch of the log as fixed-size binary samples in four forms: a C header with the
 * values as text, the raw bytes, the compressed bytes, and those compressed bytes as a C array.
 * buildTrackLogSamples reads the channels step by step and packs each sample;
 * writeTrackLogDataHeader then passes that one buffer to the writers. Each writer returns an empty
 * text or a failure message, and noteFailure collects the messages, so one file that fails does
 * not keep the next from being tried. Only a log the compressor cannot take ends the export early.
 */
#include "model/logview/track_log_export.h"

#include "core/log/log_channel_reader.h"
#include "core/log/log_store.h"
#include "foundation/generated_file.h"
#include "foundation/lzf.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const ecuChannels[] = {"ecu.rpm",     "ecu.tps",      "ecu.iat",       "ecu.map",     "ecu.injPW",
                                   "ecu.analog1", "ecu.analog2",  "ecu.analog3",   "ecu.analog4", "ecu.speed",
                                   "ecu.oilTemp", "ecu.oilPress", "ecu.fuelPress", "ecu.clt",     "ecu.lambda1",
                                   "ecu.gear",    "ecu.battery",  "ecu.errorFlags"};
// Indexes the readers by position in ecuChannels, so both lists must change in the same order; the
// assertion below compares only their lengths.
enum eEcu { rpm, tps, iat, map, injPW, analog1, analog2, analog3, analog4, speed, oilTemp, oilPress, fuelPress,
            clt, lambda1, gear, battery, errorFlags, ecuCount };
static_assert(sizeof ecuChannels / sizeof ecuChannels[0] == ecuCount);

// GPS: the eight the block uses first, then those only attached.
const char* const gpsChannels[] = {"gps.latitude",    "gps.longitude",    "gps.speed",     "gps.fusionStatus",
                                   "gps.status",      "gps.accX",         "gps.accY",      "gps.accZ",
                                   "gps.height",      "gps.noise",        "gps.numSatelites", "gps.serialNumber",
                                   "gps.headingMotion", "gps.headingVehicle", "gps.gyroX",  "gps.gyroY",
                                   "gps.gyroZ"};
// Names just the entries the sample uses. gpsCount is therefore set by hand to the length of the
// whole list.
enum eGps { latitude, longitude, gpsSpeed, fusionStatus, gpsStatus, accX, accY, accZ, gpsCount = 17 };
static_assert(sizeof gpsChannels / sizeof gpsChannels[0] == gpsCount);

const char* const tyreChannels[] = {"qln.tireTempFL", "qln.tireTempFR", "qln.tireTempRL", "qln.tireTempRR"};

constexpr int outputCount = 16;

// The readers of one power unit and the packing of its 64-byte block. Construct with the store,
// attach once by unit name, then call fill for each step.
struct ePowerUnitReaders {
    eLogChannelReader status, totalCurrent, battery, temperatureL, temperatureR;
    eLogChannelReader outStatus[outputCount], outActive[outputCount], outCurrent[outputCount],
        outVoltage[outputCount], inCurrent[outputCount];

    explicit ePowerUnitReaders(const eLogStore& store)
        : status(store), totalCurrent(store), battery(store), temperatureL(store), temperatureR(store)
    {
        // The arrays are default constructed, so they get readers bound to the store here, before
        // attach uses them.
        for (int n = 0; n < outputCount; ++n)
            outStatus[n] = outActive[n] = outCurrent[n] = outVoltage[n] = inCurrent[n] = eLogChannelReader(store);
    }
    void attach(const wxString& unit)
    {
        status.attachByName(unit + ".status", 0);
        totalCurrent.attachByName(unit + ".totalCurrent", 0);
        battery.attachByName(unit + ".battery", 0);
        temperatureL.attachByName(unit + ".boardTemperatureL", 0);
        temperatureR.attachByName(unit + ".boardTemperatureR", 0);
        for (int n = 0; n < outputCount; ++n) {
            // Channel names count outputs from 1 and the arrays from 0: index 0 of unit "kvq1" is
            // "kvq1.o1.status".
            const wxString output = unit + wxString::Format(".o%i.", n + 1);
            outStatus[n].attachByName(output + "status", 0);
            outActive[n].attachByName(output + "active", 0);
            outCurrent[n].attachByName(output + "current", 0);
            outVoltage[n].attachByName(output + "voltage", 0);
            inCurrent[n].attachByName(unit + wxString::Format(".a%i.", n + 1) + "current", 0);
        }
    }
    // Writes bytes 0..5, 8..15 and 32..47 of the block; the others keep what they held. Each
    // reading is cut to its low 8 bits.
    void fill(uint8_t* block, int32_t step)
    {
        block[0] = uint8_t(status.getValueAt(step));
        block[1] = uint8_t(totalCurrent.getValueAt(step));
        block[2] = uint8_t(battery.getValueAt(step));
        block[3] = uint8_t(temperatureL.getValueAt(step));
        block[4] = uint8_t(temperatureR.getValueAt(step));
        // The mean of the two bytes already stored, rounded down, not of the full readings.
        block[5] = uint8_t((unsigned(block[3]) + unsigned(block[4])) / 2);
        for (int k = 0; k < 8; ++k) {
            const int a = 2 * k, b = 2 * k + 1;
            // Packs two outputs into a byte, the odd-numbered one in the upper half: three bits of
            // status above one active bit. Status 1 and active 1, followed by status 0 and active
            // 1, gives 0x20 + 0x10 + 0x01 = 0x31. The second status must stay within 0..7 or it
            // reaches into the upper half.
            block[8 + k] = uint8_t((uint32_t(outStatus[a].getValueAt(step)) << 5) | (uint32_t(outActive[a].getValueAt(step)) << 4) |
                                   (uint32_t(outStatus[b].getValueAt(step)) << 1) | uint32_t(outActive[b].getValueAt(step)));
        }
        for (int k = 0; k < outputCount; ++k)
            block[32 + k] = uint8_t(outCurrent[k].getValueAt(step));
    }
};

// Low byte first, as the engine section wants it; bits above 16 are dropped.
void put16le(uint8_t* p, int32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(uint32_t(v) >> 8);
}
// High byte first, as the GPS section wants it.
void put16be(uint8_t* p, int32_t v)
{
    p[0] = uint8_t(uint32_t(v) >> 8);
    p[1] = uint8_t(v);
}
void put32be(uint8_t* p, int32_t v)
{
    // Shifted as unsigned, so negative coordinates keep their two's complement bytes.
    const uint32_t u = uint32_t(v);
    p[0] = uint8_t(u >> 24);
    p[1] = uint8_t(u >> 16);
    p[2] = uint8_t(u >> 8);
    p[3] = uint8_t(u);
}

// The products stay in 64 bits: a large reading must not overflow before it is divided.
int32_t scaled(int32_t v, int64_t times, int64_t by) { return int32_t(int64_t(v) * times / by); }

const char headerStart[] =
    "#ifndef TRACKLOGDATA_H_\r\n#define TRACKLOGDATA_H_\r\n\r\n#include <stdint.h>\r\n\r\n";
// The frame count is plain text here and does not follow trackLogFrameCount. It matches the
// sections that buildTrackLogSamples packs: 56, 64, 32 and 64 bytes are 7, 8, 4 and 8 frames of 8
// bytes, 27 in all.
const char headerTable[] = "const uint32_t TLD_FRAME_CNT = 27;\r\nconst uint32_t TLD_ID_CNT = 5;\r\n\r\n"
                           "uint32_t TrackLogDataID[TLD_ID_CNT][2] = {\r\n"
                           "\t{ 7, 0x600 },\r\n\t{ 8, 0x668 },\r\n\t{ 8, 0x670 },\r\n\t{ 4, 0x400 },\r\n"
                           "\t{ 8, 0x420 },\r\n};\r\n\r\n"
                           "const uint8_t TrackLogData[TLD_SAMPLE_CNT][TLD_FRAME_CNT][8] = {\r\n";
const char headerEnd[] = "};\r\n\r\n#endif /* TRACKLOGDATA_H_ */\r\n";

// "0".."255" without printf: the header of an hour's log is some 90 MB of these.
struct eByteTexts {
    char text[256][4];
    uint8_t length[256];
    // Four characters hold the longest text, "255", with its terminator; snprintf's result is the
    // length without it.
    eByteTexts()
    {
        for (int i = 0; i < 256; ++i)
            length[i] = uint8_t(std::snprintf(text[i], sizeof text[i], "%i", i));
    }
};

// Appends one sample as a braced group with one line per frame. The record must hold
// trackLogFrameCount * 8 bytes.
void appendSampleText(std::string& out, const uint8_t* record)
{
    // Built at the first call and shared by all later ones.
    static const eByteTexts numbers;
    out += "\t{\r\n";
    for (int f = 0; f < trackLogFrameCount; ++f) {
        out += "\t\t{ ";
        for (int b = 0; b < 8; ++b) {
            const uint8_t v = record[f * 8 + b];
            out.append(numbers.text[v], numbers.length[v]);
            out += b < 7 ? ", " : " },\r\n";
        }
    }
    out += "\t},\r\n";
}

// writeBytesAsCArray's text, built without a formatted string per byte: an hour's log
// compresses to megabytes.
std::string compressedArrayText(const uint8_t* bytes, uint32_t count)
{
    static const eByteTexts numbers;
    std::string out = "const uint8_t g_compressedData[" + std::to_string(count) + "] = {\n";
    // Allows four characters per byte, three digits and a comma, so the text rarely has to move
    // while it grows.
    out.reserve(out.size() + size_t(count) * 4 + count / 32 + 8);
    for (uint32_t i = 0; i < count; ++i) {
        // Lines hold 32 values: a tab before the first, a comma and line break after the last.
        if (i % 32 == 0)
            out += '\t';
        out.append(numbers.text[bytes[i]], numbers.length[bytes[i]]);
        // The very last value gets no comma, also when it ends a full line.
        if (i == count - 1)
            out += '\n';
        else
            out += i % 32 == 31 ? ",\n" : ",";
    }
    out += "};\n";
    return out;
}

// An empty text stands for success, which noteFailure and the final ok depend on.
wxString saveFailure(const wxString& path, eSaveResult result)
{
    switch (result) {
    case eSaveResult::ok: return wxString();
    case eSaveResult::cannotCreate: return wxString::Format("Cannot create file '%s'.", path);
    case eSaveResult::writeFailed: return wxString::Format("Failed to write to file '%s'.", path);
    case eSaveResult::renameFailed: return wxString::Format("Cannot replace file '%s'.", path);
    }
    return wxString();
}

// Joins failures with line breaks, so the message can name several files.
void noteFailure(eTrackLogResult& result, const wxString& failure)
{
    if (failure.empty())
        return;
    if (!result.message.empty())
        result.message += "\n";
    result.message += failure;
}

// Streams the text in pieces. The outcome comes from commit alone; the single writes are not
// tested.
wxString writeHeader(const wxString& path, const std::vector<eTrackLogSample>& samples)
{
    eGeneratedFileWriter file;
    if (!file.open(path))
        return saveFailure(path, eSaveResult::cannotCreate);
    std::string text = headerStart;
    text += "const uint32_t TLD_SAMPLE_CNT = " + std::to_string(samples.size()) + ";\r\n";
    text += headerTable;
    for (const eTrackLogSample& s : samples) {
        appendSampleText(text, s.bytes.data());
        // Flushing at 1 MiB keeps the buffer small, since the whole text can run to many
        // megabytes.
        if (text.size() >= (1u << 20)) {
            file.write(text);
            text.clear();
        }
    }
    text += headerEnd;
    file.write(text);
    return saveFailure(path, file.commit());
}

wxString writeWhole(const wxString& path, const void* data, size_t count)
{
    return saveFailure(path, saveFileAtomically(path, data, count));
}

} // namespace

// The suffixes are added to the full name: "log.h" gives "log.h.bin", "log.h.cmpr" and "log.hh".
// The exporter uses them by this position.
std::array<wxString, 3> trackLogCompanions(const wxString& path) { return {path + ".bin", path + ".cmpr", path + "h"}; }

// Returns one packed sample per step of trackLogTicksPerSample ticks, or none when the tick range
// is empty or reversed.
std::vector<eTrackLogSample> buildTrackLogSamples(const eLogStore& store, int32_t firstTick, int32_t lastTick)
{
    const int64_t firstStep = int64_t(firstTick) / trackLogTicksPerSample;
    // The start rounds down and the end up, so partly covered steps are included. If a sample had
    // 10 ticks, ticks 25 to 41 would give steps 2, 3 and 4. The sum is in 64 bits because lastTick
    // may be near the 32-bit limit.
    const int64_t count = (int64_t(lastTick) + trackLogTicksPerSample - 1) / trackLogTicksPerSample - firstStep;
    std::vector<eTrackLogSample> samples;
    if (count <= 0)
        return samples;
    samples.resize(size_t(count));

    std::vector<eLogChannelReader> ecu(ecuCount, eLogChannelReader(store));
    for (int i = 0; i < ecuCount; ++i)
        ecu[i].attachByName(ecuChannels[i], 0);
    // The two units share the block at byte 56 and take turns: even samples carry kvq1, odd ones
    // kvq2. The turn follows the sample's index, so an export starts with kvq1 at whatever tick it
    // begins.
    ePowerUnitReaders unit1(store), unit2(store);
    unit1.attach("kvq1");
    unit2.attach("kvq2");
    std::vector<eLogChannelReader> gps(gpsCount, eLogChannelReader(store));
    for (int i = 0; i < gpsCount; ++i)
        gps[i].attachByName(gpsChannels[i], 0);
    std::vector<eLogChannelReader> tyres(4, eLogChannelReader(store));
    for (int i = 0; i < 4; ++i)
        tyres[i].attachByName(tyreChannels[i], 0);

    // The last nonzero coordinates, carried from sample to sample.
    int32_t lastLatitude = 0, lastLongitude = 0;
    for (int64_t i = 0; i < count; ++i) {
        const int32_t step = int32_t(firstStep + i);
        uint8_t* r = samples[size_t(i)].bytes.data();
        auto value = [&](eEcu c) { return ecu[c].getValueAt(step); };
        put16le(r + 0, value(rpm));
        // Integer division drops the remainder, and a single-byte field keeps only the low 8 bits
        // of the result.
        r[2] = uint8_t(value(tps) / 10);
        r[3] = uint8_t(value(iat) / 10);
        put16le(r + 4, value(map) / 10);
        put16le(r + 6, value(injPW));
        put16le(r + 8, value(analog1));
        put16le(r + 10, value(analog2));
        put16le(r + 12, value(analog3));
        put16le(r + 14, value(analog4));
        put16le(r + 16, value(speed) / 10);
        r[19] = uint8_t(value(oilTemp) / 10);
        // Rescaled with the multiplication first, to keep the precision: 500 * 16 / 100 gives 80.
        r[20] = uint8_t(scaled(value(oilPress), 16, 100));
        r[21] = uint8_t(scaled(value(fuelPress), 16, 100));
        put16le(r + 22, value(clt) / 10);
        r[26] = uint8_t(scaled(value(lambda1), 128, 1000));
        r[32] = uint8_t(value(gear));
        // For example 1350 * 10 / 27 = 500.
        put16le(r + 34, scaled(value(battery), 10, 27));
        put16le(r + 36, value(errorFlags));

        (i % 2 == 0 ? unit1 : unit2).fill(r + 56, step);

        // The GPS section, bytes 120..151, stores its numbers high byte first, unlike the engine
        // section above.
        uint8_t* g = r + 120;
        const int32_t lat = gps[latitude].getValueAt(step);
        const int32_t lon = gps[longitude].getValueAt(step);
        // A coordinate of 0 is taken as no reading and the previous one is repeated, so the track
        // does not jump to zero. Before the first nonzero reading 0 is written.
        if (lat != 0)
            lastLatitude = lat;
        if (lon != 0)
            lastLongitude = lon;
        put32be(g + 0, lastLatitude);
        put32be(g + 4, lastLongitude);
        put16be(g + 8, gps[gpsSpeed].getValueAt(step));
        // The lower three bits are for the GPS status, the fusion status lies above them: fusion 2
        // and status 3 give 19.
        g[15] = uint8_t((uint32_t(gps[fusionStatus].getValueAt(step)) << 3) | uint32_t(gps[gpsStatus].getValueAt(step)));
        put16be(g + 26, gps[accX].getValueAt(step));
        put16be(g + 28, gps[accY].getValueAt(step));
        put16be(g + 30, gps[accZ].getValueAt(step));

        for (int t = 0; t < 4; ++t) {
            // Each tyre fills 16 bytes, halved to the range 0..127. The fourth ends at byte 215,
            // the last of 27 frames of 8.
            uint8_t wide[16];
            tyres[t].getWideSampleAt(wide, step);
            for (int b = 0; b < 16; ++b)
                r[152 + 16 * t + b] = uint8_t(wide[b] >> 1);
        }
    }
    return samples;
}

// Exports from the program's global log store.
eTrackLogResult writeTrackLogDataHeader(const wxString& path, int32_t firstTick, int32_t lastTick)
{
    return writeTrackLogDataHeader(theLogStore, path, firstTick, lastTick);
}

// Writes the header and the raw file first, so both have been attempted before compression can end
// the export. The result carries the sample count even when files fail.
eTrackLogResult writeTrackLogDataHeader(const eLogStore& store, const wxString& path, int32_t firstTick,
                                        int32_t lastTick)
{
    eTrackLogResult result;
    const std::vector<eTrackLogSample> samples = buildTrackLogSamples(store, firstTick, lastTick);
    result.samples = uint32_t(samples.size());
    // The vector is written out as one run of bytes from its first sample, which holds only while
    // a sample has no padding or further members.
    static_assert(sizeof(eTrackLogSample) == trackLogSampleBytes);
    // front() is not allowed on an empty vector, so an empty log passes null with length 0.
    const uint8_t* raw = samples.empty() ? nullptr : samples.front().bytes.data();
    const uint64_t rawLength = uint64_t(samples.size()) * trackLogSampleBytes;
    const std::array<wxString, 3> companions = trackLogCompanions(path);

    noteFailure(result, writeHeader(path, samples));
    noteFailure(result, writeWhole(companions[0], raw, size_t(rawLength)));

    // The compressor counts in 32 bits: a log too long for it is reported, not cut.
    const uint64_t capacity = 2 * rawLength + 1024;
    // The limit is the largest int, the type in which the compressed length comes back. It allows
    // 1073741311 raw bytes. Neither compressed file is written beyond it, so both are reported.
    if (capacity > 0x7FFFFFFF) {
        noteFailure(result, wxString::Format("The log is too long to compress for '%s'.", companions[1]));
        noteFailure(result, wxString::Format("The log is too long to compress for '%s'.", companions[2]));
        result.ok = false;
        return result;
    }
    std::vector<uint8_t> compressed(static_cast<size_t>(capacity));
    int length = 0;
    // An empty log skips the compressor, and both compressed companions are still written with
    // length 0.
    if (rawLength > 0) {
        length = lzf_compress(raw, uint32_t(rawLength), compressed.data(), uint32_t(capacity));
        // A length of 0 or less means the data did not compress into the buffer. The two files
        // written earlier remain.
        if (length <= 0) {
            noteFailure(result, wxString::Format("Failed to compress the data for '%s'.", companions[1]));
            result.ok = false;
            return result;
        }
    }
    noteFailure(result, writeWhole(companions[1], compressed.data(), size_t(length)));
    const std::string array = compressedArrayText(compressed.data(), uint32_t(length));
    noteFailure(result, writeWhole(companions[2], array.data(), array.size()));
    // Success means that none of the four files left a message.
    result.ok = result.message.empty();
    return result;
}
