#include "support/compact/canmatrix_reader.h"

#include "model/candatabase/dbc_file.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

eCanmatrixFile readWithCanmatrix(const std::string& dbc, const std::string& frames, bool eightBytes)
{
    eCanmatrixFile file;
    std::string command = eTestEnv::python() + " " + eTestEnv::sourceDir() + "/tests/peers/canmatrix_dbc.py '" + dbc + "'";
    if (!frames.empty())
        command += " '" + frames + "'";
    std::string output;
    EXPECT_EQ(eTestEnv::run(command + " 2>/dev/null", &output), 0) << output;
    std::istringstream in(output);
    uint32_t current = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "ERROR") {
            file.errors.push_back(line);
        } else if (kind == "F") {
            uint32_t id;
            int extended, size;
            std::string name;
            fields >> id >> extended >> name >> size;
            current = id | (extended ? 0x80000000u : 0);
            file.names[current] = name;
            file.frames[current];
            file.sizes[current] = size;
            if (eightBytes) {
                EXPECT_EQ(size, 8) << name;
            }
        } else if (kind == "S") {
            std::string name;
            eCanmatrixSignal s;
            std::string minimum, maximum, unit;
            fields >> name >> s.start >> s.length >> s.little >> s.isSigned >> s.factor >> s.offset >> s.mux >> minimum >>
                maximum >> unit;
            s.minimum = std::strtod(minimum.c_str(), nullptr);
            s.maximum = std::strtod(maximum.c_str(), nullptr);
            for (size_t i = 0; unit != "-" && i + 1 < unit.size(); i += 2)
                s.unit += char(std::stoi(unit.substr(i, 2), nullptr, 16));
            file.frames[current][name] = s;
        } else if (kind == "V") {
            std::string name, text;
            int value;
            fields >> name >> value;
            std::getline(fields >> std::ws, text);
            file.frames[current][name].values[value] = text;
        } else if (kind == "D") {
            int number;
            std::string name;
            double value;
            fields >> number >> name >> value;
            file.decoded[number][name] = value;
        }
    }
    return file;
}

std::string canmatrixFrameLine(uint32_t id, bool extended, const uint8_t data[8])
{
    char hex[17];
    for (int i = 0; i < 8; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", data[i]);
    return std::to_string(id) + (extended ? " 1 " : " 0 ") + hex + "\n";
}

std::vector<std::string> differencesFromCanmatrix(const eDbcFile& ours, const eCanmatrixFile& theirs, size_t* compared)
{
    std::vector<std::string> found;
    const auto same = [](double a, double b) {
        return testing::internal::FloatingPoint<double>(a).AlmostEquals(testing::internal::FloatingPoint<double>(b));
    };
    size_t count = 0;
    for (const eDbcMessage& m : ours.messages) {
        // canmatrix keys an extended frame by its identifier with bit 31 set.
        const uint32_t key = (m.id & 0x20000000u) ? ((m.id & 0x1FFFFFFFu) | 0x80000000u) : m.id;
        const std::string message = m.name.utf8_string();
        const auto frame = theirs.frames.find(key);
        if (frame == theirs.frames.end()) {
            found.push_back("message " + message + ": not read by canmatrix");
            continue;
        }
        if (theirs.names.at(key) != message)
            found.push_back("message " + message + ": canmatrix names it " + theirs.names.at(key));
        for (const eDbcSignal& s : m.signals) {
            const std::string where = message + " " + s.name.utf8_string() + ": ";
            const auto it = frame->second.find(s.name.utf8_string());
            if (it == frame->second.end()) {
                found.push_back(where + "not read by canmatrix");
                continue;
            }
            const eCanmatrixSignal& c = it->second;
            // Little-endian: the start bit is the lowest bit. Big-endian: canmatrix gives the
            // most significant bit in the DBC's numbering; ours counts bit 63 as byte 0's top.
            const int position =
                c.little ? (c.start & 0xFF) : (((c.start & 7) - (c.start & ~7) + 57 - c.length) & 0xFF);
            const std::string mux = s.muxKind == 1 ? "M" : s.muxKind == 2 ? std::to_string(s.muxValue) : "-";
            const struct {
                const char* what;
                bool equal;
            } checks[] = {
                {"position", s.position == position},
                {"bit count", s.bitCount == (c.length & 0xFF)},
                {"byte order", s.isBigEndian == (c.little ? 0 : 1)},
                {"sign", s.isSigned == c.isSigned},
                {"factor", same(s.factor, c.factor)},
                {"offset", same(s.offset, c.offset)},
                {"minimum", same(s.minimum, c.minimum)},
                {"maximum", same(s.maximum, c.maximum)},
                {"unit", s.unit.utf8_string() == c.unit},
                {"multiplexing", mux == c.mux},
            };
            for (const auto& check : checks)
                if (!check.equal)
                    found.push_back(where + check.what);
            ++count;
        }
    }
    if (compared)
        *compared = count;
    return found;
}
