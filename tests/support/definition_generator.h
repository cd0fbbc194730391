/*
 * Builds a whole project definition as one XML string, written front to back: parameter lists,
 * structures, an order list, then configuration items and tables. The parts refer to each other
 * only by generated names (list0, s0, var0), so a count or naming scheme changed in one loop must
 * still fit the loops that refer to it. The text depends on nothing but the scale and the base
 * sizes, so equal arguments give equal output.
 */
#pragma once
// Definition files of any size that pass the definition schema: the scale times a base of
// 100 structures of 2,000 fields, 100 parameter lists, 3,000 variables and 300 tables.
// Odd structures derive from the one before, use every common field kind, lists and
// control rules; the configuration holds items with groups, blocks and table blocks.
#include <string>

namespace eDefinitionGenerator {

// Counts at scale 1. fieldsPerStructure is not scaled: at scale 0.5 there are 50 structures, each
// still with 2,000 fields.
struct eBaseSize {
    int structures = 100;
    int fieldsPerStructure = 2000;
    int lists = 100;
    int variables = 3000;
    int tables = 300;
};

inline std::string generate(double scale, const eBaseSize& base = eBaseSize())
{
    // Truncates, but never below 1: 3000 * 0.0015 gives 4 and 300 * 0.001 gives 1. The lower bound
    // also keeps the "% lists" below from dividing by zero.
    const auto scaled = [scale](int n) { return n * scale < 1 ? 1 : int(n * scale); };
    const int structures = scaled(base.structures);
    const int lists = scaled(base.lists);
    const int variables = scaled(base.variables);
    const int tables = scaled(base.tables);
    const int fields = base.fieldsPerStructure;
    std::string x;
    // An estimate of 48 bytes per field to limit regrowth, 9,601,024 bytes at scale 1. The casts
    // make the product size_t rather than int.
    x.reserve(size_t(structures) * size_t(fields) * 48 + 1024);
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project version=\"84\">\n<memorymap>\n";
    x += "<tablesQuota value=\"32K\"/><userTablesSize value=\"16K\"/><variableQuota value=\"30K\"/>"
         "<namesQuota value=\"8K\"/>\n<paramlists>\n";
    x += "<paramlist name=\"initMask\"><item name=\"a\" value=\"1\"/><item name=\"b\" value=\"2\"/></paramlist>\n";
    for (int l = 0; l < lists; l++) {
        x += "<paramlist name=\"list" + std::to_string(l) + "\">";
        for (int i = 0; i < 8; i++)
            x += "<item name=\"v" + std::to_string(i) + "\" value=\"" + std::to_string(i) + "\"/>";
        x += "</paramlist>\n";
    }
    x += "</paramlists>\n<structures>\n";
    // The order matters: the field loop picks defaults by index (6 is color3, 7 is channel), and
    // the configuration uses only the first four.
    static const char* const kinds[] = {"u8", "u16", "s16", "u32", "bool", "s8", "color3", "channel"};
    for (int s = 0; s < structures; s++) {
        x += "<struct id=\"s" + std::to_string(s) + "\" name=\"Structure " + std::to_string(s) + "\"";
        if (s % 2 == 1)
            x += " base=\"s" + std::to_string(s - 1) + "\"";
        x += ">";
        for (int f = 0; f < fields; f++) {
            const std::string id = "f" + std::to_string(s) + "_" + std::to_string(f);
            // The first match wins. Of 2,000 fields, 20 become categories, 40 arrays, 200 list
            // variables and 1,740 plain variables.
            if (f % 100 == 0) {
                x += "<category name=\"c" + id + "\"/>";
            } else if (f % 50 == 1) {
                x += "<array id=\"" + id + "_\" type=\"u8\" count=\"4\"/>";
            } else if (f % 10 == 3) {
                x += "<variable id=\"" + id + "\" type=\"list" + std::to_string((s + f) % lists) + "\"/>";
            } else {
                x += "<variable id=\"" + id + "\" type=\"" + kinds[f % 8] + "\" default=\"" +
                     (f % 8 == 6 ? "#102030" : f % 8 == 7 ? "2" : "1") + "\"/>";
            }
            // Field 199 controls field 197, and so on every 200. Numbers ending in 99 and 97
            // always fall to the plain branch, so both ids exist as variables.
            if (f % 200 == 199)
                x += "<control arg1=\"" + id + "\" cond=\"ge\" arg2=\"1\">f" + std::to_string(s) + "_" +
                     std::to_string(f - 2) + "</control>";
        }
        x += "</struct>\n";
    }
    x += "</structures>\n<order>";
    // Steps of ten name only even structures, so no derived one appears in the order.
    for (int s = 0; s < structures; s += 10)
        x += "<item id=\"s" + std::to_string(s) + "\"/>";
    x += "</order>\n</memorymap>\n<configuration>\n";
    // Items of 500 variables, blocks of 50, every other block in a group; the tables after.
    int v = 0;
    int item = 0;
    while (v < variables) {
        x += "<item name=\"Item" + std::to_string(item) + "\" scope=\"scope" + std::to_string(item) + "\">";
        // v runs on across blocks and items, and both loops test it, so the last item may be short
        // but no block is empty.
        for (int b = 0; b < 10 && v < variables; b++) {
            const bool grouped = b % 2 == 1;
            if (grouped)
                x += "<group name=\"G" + std::to_string(item) + "_" + std::to_string(b) + "\">";
            x += "<paramblock name=\"Block" + std::to_string(b) + "\">";
            for (int i = 0; i < 50 && v < variables; i++, v++) {
                const std::string id = "var" + std::to_string(v);
                x += "<variable id=\"" + id + "\" name=\"Variable " + std::to_string(v) + "\" type=\"" +
                     (i % 5 == 0 ? "list" + std::to_string(v % lists) : std::string(kinds[i % 4])) +
                     "\" initMask=\"a|b\"/>";
            }
            x += "<control arg1=\"var" + std::to_string(v - 1) + "\">var" + std::to_string(v - 2) + "</control>";
            x += "</paramblock>";
            if (grouped)
                x += "</group>";
        }
        x += "</item>\n";
        item++;
    }
    x += "<item name=\"Tables\" scope=\"tables\">";
    // Heights alternate between 0 and 3, while the four x values match the width of 4.
    for (int t = 0; t < tables; t++)
        x += "<table name=\"Table " + std::to_string(t) + "\" id=\"table" + std::to_string(t) +
             "\" type=\"s16\" width=\"4\" height=\"" + std::to_string(t % 2 * 3) + "\"><x data=\"0 10 20 30\"/></table>";
    x += "</item>\n</configuration>\n</project>\n";
    return x;
}

} // namespace eDefinitionGenerator
