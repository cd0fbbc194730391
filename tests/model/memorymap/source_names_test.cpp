/*
 * Compares the helpers that build C identifiers and number literals with fixed spellings, first in
 * the current locale and then in one with a decimal comma. Both tests walk the same table, which
 * holds calls instead of results, so each evaluates the helpers under its own locale. A last test
 * writes declarations from the helpers' output into a file and has gcc check them as C99.
 */
#include "model/memorymap/memory_map.h"
#include "model/memorymap/source_names.h"
#include "platform/folders.h"
#include "support/test_env.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <clocale>
#include <functional>
#include <string>

namespace {
// The call is stored as a function because the table is built before any test runs; a stored
// result would miss the locale set later.
struct HelperCase {
    std::function<wxString()> call;
    const char* expected;
};

// Whole numbers get one decimal and others six; 6e9 does not fit in 32 bits and must still print
// in full. Field numbers are padded to 9 characters, and -12345.250 overruns that with 10. In
// identifiers a run of unusable characters becomes one underscore, as does a leading digit.
// Numbered names count from 1: index 9 turns each $ into 10, and a name without $ gets the number
// appended.
const HelperCase helperCases[] = {
    {[] { return formatFloatLiteral(2.0); }, "2.0F"},
    {[] { return formatFloatLiteral(2.5); }, "2.500000F"},
    {[] { return formatFloatLiteral(-3); }, "-3.0F"},
    {[] { return formatFloatLiteral(6e9); }, "6000000000.0F"},
    {[] { return formatFloatLiteral(-1e10); }, "-10000000000.0F"},
    {[] { return formatFloatField(1.5f); }, "    1.500"},
    {[] { return formatFloatField(-12345.25f); }, "-12345.250"},
    {[] { return makeCIdentifier("analogInput"); }, "ANALOG_INPUT"},
    {[] { return makeCIdentifier("CANbus ID"); }, "CANBUS_ID"},
    {[] { return makeCIdentifier("engine.rpm"); }, "ENGINE_RPM"},
    {[] { return makeCIdentifier("  x"); }, "_X"},
    {[] { return makeCIdentifier("1st gear"); }, "_ST_GEAR"},
    {[] { return makeCIdentifier(wxString::FromUTF8("T\xC3\xBCr")); }, "T_R"},
    {[] { return makeJoinedIdentifier("lv", "oilTemp"); }, "LV_OIL_TEMP"},
    {[] { return makeTypeIdentifier("eUIGauge"); }, "GAUGE"},
    {[] { return prefixCapitalized("get", "rpm"); }, "getRpm"},
    {[] { return prefixCapitalized("get", ""); }, "get"},
    {[] { return makeCamelCaseName("get", "engine.rpm"); }, "getEngineRpm"},
    {[] { return makeCamelCaseName("set", "oil_temp in"); }, "setOilTempIn"},
    {[] { return makeNumberedName("Output $", 0); }, "Output 1"},
    {[] { return makeNumberedName("Table", 2); }, "Table3"},
    {[] { return makeNumberedName("$-$", 9); }, "10-10"},
};

// Holds a locale for one scope. The destructor puts the former one back even when an ASSERT leaves
// the test early, which matters because the locale belongs to the whole process.
class LocaleGuard {
public:
    explicit LocaleGuard(const char* name)
    {
        // A null name only queries. The returned text may be overwritten by the next setlocale
        // call, so it is copied before the change.
        const char* current = std::setlocale(LC_ALL, nullptr);
        saved = current ? current : "C";
        applied = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~LocaleGuard() { std::setlocale(LC_ALL, saved.c_str()); }
    bool applied = false;

private:
    std::string saved;
};

TEST(SourceNames, HelperExamples)
{
    for (const HelperCase& c : helperCases)
        EXPECT_EQ(c.call(), wxString(c.expected));
}

TEST(SourceNames, HelperExamplesUnderADecimalCommaLocale)
{
    LocaleGuard german("de_DE.UTF-8");
    ASSERT_TRUE(german.applied) << "locales-all provides de_DE.UTF-8";
    // Proves that the comma is really in force; otherwise the loop would only repeat the test
    // above.
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    for (const HelperCase& c : helperCases)
        EXPECT_EQ(c.call(), wxString(c.expected));
}

TEST(SourceNames, GeneratedDeclarationsCompileAsC99)
{
    std::string source = "#include <stdint.h>\n";
    int n = 0;
    const char* names[] = {"analogInput", "CANbus ID", "engine.rpm", "  x", "1st gear", "eUIGauge"};
    const double literals[] = {2.0, 2.5, -3, 6e9, -1e10, 0.125, 1e-7};
    for (const char* name : names) {
        for (double literal : literals) {
            // The running number makes each declared name unique, from 0 to 41 for 6 names times 7
            // literals. Without it gcc would refuse repeated definitions.
            const wxString suffix = wxString::Format("%d", n++);
            source += "float " + makeCIdentifier(name) + suffix + " = " + formatFloatLiteral(literal) + ";\n";
            // formatFloatField pads on the left and adds no suffix, so the padding is trimmed and
            // the f added here.
            source += "float " + makeJoinedIdentifier("lv", name) + suffix + " = " +
                      formatFloatField(float(literal)).Trim(false) + "f;\n";
            source += "float " + makeCamelCaseName("get", name) + suffix + "_(void) { return " +
                      formatFloatLiteral(literal) + "; }\n";
        }
    }
    source += "int " + makeTypeIdentifier("eUIGauge") + ";\n";
    source += "int " + prefixCapitalized("get", "rpm") + ";\n";
    const std::string folder = eTestEnv::freshFolder("source-names");
    eTestEnv::writeFile(folder + "/decls.c", source);
    std::string output;
    // Only the syntax and types are checked, and no object file is made. -Werror turns a mere
    // warning into a failure, and the source is printed with it.
    EXPECT_EQ(eTestEnv::run("gcc -fsyntax-only -std=c99 -Werror " + folder + "/decls.c", &output), 0) << output
                                                                                                         << source;
}

} // namespace
