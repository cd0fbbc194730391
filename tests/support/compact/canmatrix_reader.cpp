#include "support/compact/canmatrix_reader.h"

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
