/*
 * Passes table blocks to a Python program and returns its answers, so that the tests compare the
 * block layout with a second implementation. Everything goes through run, which hands over the
 * input in a file and splits the output into lines. Blocks travel as hex text and tables as JSON.
 */
#pragma once
// The table block peer (tests/peers/table_block.py) run from the tests: blocks it encodes
// from table descriptions, and the tables it reads from our blocks or a whole tables area.
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace tableBlockPeer {

// Two lowercase digits a byte, high half first: 0x1F becomes 1f.
inline std::string hexOf(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

inline std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            out.push_back(line);
    return out;
}

// A nonzero exit marks the test as failed but does not stop it, and stderr is mixed into the
// returned lines. Callers should therefore check the number of lines before indexing them.
inline std::vector<std::string> run(const char* command, const std::string& input)
{
    const std::string path = eTestEnv::freshFolder("tableblock") + "/input";
    eTestEnv::writeFile(path, input);
    std::string output;
    const int rc = eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/table_block.py' " +
                                     command + " '" + path + "' 2>&1",
                                 &output);
    EXPECT_EQ(rc, 0) << output;
    return lines(output);
}

// Each string must be a complete JSON object; they are joined into one array, and each output line
// is read as the hex of one block.
inline std::vector<std::vector<uint8_t>> encode(const std::vector<std::string>& tables)
{
    std::string json = "[";
    for (size_t i = 0; i < tables.size(); i++)
        json += (i ? "," : "") + tables[i];
    std::vector<std::vector<uint8_t>> out;
    for (const std::string& hex : run("encode", json + "]")) {
        std::vector<uint8_t> block;
        for (size_t k = 0; k + 1 < hex.size(); k += 2)
            block.push_back(uint8_t(std::stoul(hex.substr(k, 2), nullptr, 16)));
        out.push_back(block);
    }
    return out;
}

inline std::vector<std::string> decode(const std::vector<std::vector<uint8_t>>& blocks)
{
    std::string input;
    for (const auto& b : blocks)
        input += hexOf(b) + "\n";
    return run("decode", input);
}

// The tables of an area given with its used-size word first.
inline std::vector<std::string> area(const std::vector<uint8_t>& bytes) { return run("area", hexOf(bytes)); }

} // namespace tableBlockPeer
