#include "foundation/unit_table.h"

#include "platform/folders.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <wx/ffile.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <gtest/gtest.h>

namespace {

eUnitTable tableFrom(const std::string& unitsXml)
{
    wxXmlDocument doc;
    wxStringInputStream in(wxString::FromUTF8(unitsXml.c_str()));
    EXPECT_TRUE(doc.Load(in));
    eUnitTable table;
    table.parseUnits(doc.GetRoot());
    return table;
}

std::string generate(const eUnitTable& table)
{
    std::string path = eTestEnv::freshFolder("gen") + "/logStructure.cpp";
    eTestEnv::writeFile(path, "// head\r\n");
    wxFFile file(path, "ab");
    EXPECT_TRUE(file.IsOpened());
    EXPECT_TRUE(table.writeUnitTablesSource(file));
    file.Close();
    std::string text = eTestEnv::readFile(path);
    EXPECT_EQ(text.substr(0, 9), "// head\r\n");
    return text.substr(9);
}

const char* firmwareHeader = "typedef signed char s8;\n"
                             "typedef unsigned char u8;\n"
                             "typedef unsigned short u16;\n"
                             "typedef struct { char name[7]; s8 exponent; u16 multiplier; u16 offset; } eUnitDesc;\n"
                             "typedef struct { u8 start; u8 count; } eQuantityDesc;\n";

} // namespace

TEST(UnitTablesSource, EmptyTable)
{
    eUnitTable table;
    EXPECT_EQ(generate(table), "\r\n"
                               "const eUnitDesc g_unitsDescriptions[] = {\r\n"
                               "// char[7] name, s8 exponent, u16 multiplier, u16 offset\r\n"
                               "};\r\n"
                               "\r\n"
                               "\r\n"
                               "const eQuantityDesc g_quantitiesDescriptions[] = {\r\n"
                               "// u8 start, u8_count\r\n"
                               "};\r\n"
                               "\r\n");
}

TEST(UnitTablesSource, RowsWidthsAndSeparators)
{
    eUnitTable table = tableFrom("<units><quantity name='none'><unit name='' displayName=''/></quantity>"
                                 "<quantity name='Temperature'><unit name='\xC2\xB0" "C' multiplier='9'/>"
                                 "<unit name='\xC2\xB0" "F' multiplier='5' offset='160'/></quantity>"
                                 "<quantity name='Pressure'><unit name='bar' exponent='3'/>"
                                 "<unit name='mbar' exponent='-3' displayOnly='1'/></quantity>"
                                 "<quantity name='Empty'/></units>");
    EXPECT_EQ(generate(table), "\r\n"
                               "const eUnitDesc g_unitsDescriptions[] = {\r\n"
                               "// char[7] name, s8 exponent, u16 multiplier, u16 offset\r\n"
                               "\r\n"
                               "\t// none\r\n"
                               "\t{      \"\",   0,    1,  0 },\r\n"
                               "\r\n"
                               "\t// Temperature\r\n"
                               "\t{    \"\xB0" "C\",   0,    9,  0 },\r\n"
                               "\t{    \"\xB0" "F\",   0,    5,160 },\r\n"
                               "\r\n"
                               "\t// Pressure\r\n"
                               "\t{   \"bar\",   3,    1,  0 },\r\n"
                               "\t{  \"mbar\",  -3,    1,  0 },\r\n"
                               "\r\n"
                               "\t// Empty\r\n"
                               "};\r\n"
                               "\r\n"
                               "\r\n"
                               "const eQuantityDesc g_quantitiesDescriptions[] = {\r\n"
                               "// u8 start, u8_count\r\n"
                               "\t{  0, 1 },  // none (0)\r\n"
                               "\t{  1, 2 },  // Temperature (1)\r\n"
                               "\t{  3, 2 },  // Pressure (2)\r\n"
                               "\t{  5, 0 }   // Empty (3)\r\n"
                               "};\r\n"
                               "\r\n");
}

TEST(UnitTablesSource, GeneratedTablesCompile)
{
    wxXmlDocument sample;
    ASSERT_TRUE(sample.Load(eFolders::join(eTestEnv::binDir(), "Xml/log0_sample.xml")));
    eUnitTable table;
    for (wxXmlNode* c = sample.GetRoot()->GetChildren(); c; c = c->GetNext())
        if (c->GetName() == "units")
            table.parseUnits(c);
    // Names that could end a literal or a comment early, and the longest name the field holds.
    wxStringInputStream in("<units><quantity name='odd&#10;int broken;'><unit name='a\"b' displayName='q\"\\'/>"
                           "<unit name='123456'/></quantity></units>");
    wxXmlDocument odd;
    ASSERT_TRUE(odd.Load(in));
    table.parseUnits(odd.GetRoot());

    std::string folder = eTestEnv::freshFolder("compile");
    eTestEnv::writeFile(folder + "/units.h", firmwareHeader);
    std::string body = generate(table);
    EXPECT_NE(body.find("\"\xB0" "C\""), std::string::npos);  // one byte per character
    for (const char* lang : {"c", "c++"}) {
        SCOPED_TRACE(lang);
        eTestEnv::writeFile(folder + "/tables.src", "#include \"units.h\"\r\n" + body);
        std::string out;
        int rc = eTestEnv::run(std::string("gcc -fsyntax-only -Wall -Werror -finput-charset=ISO-8859-1 -x ") + lang +
                                   " '" + folder + "/tables.src'",
                               &out);
        EXPECT_EQ(rc, 0) << out;
    }
    EXPECT_NE(body.find("\"123456\""), std::string::npos);
    // A name of seven bytes would not compile as C++: such a table is never written.
    wxStringInputStream seven("<units><quantity name='T'><unit name='1234567'/></quantity></units>");
    wxXmlDocument sevenDoc;
    ASSERT_TRUE(sevenDoc.Load(seven));
    table.parseUnits(sevenDoc.GetRoot());
    std::string refused;
    EXPECT_FALSE(table.unitTablesSource(refused));
    EXPECT_TRUE(refused.empty());
    EXPECT_EQ(testPrompt().last().message,
              "Unit display name '1234567' is longer than 6 characters; unit tables not written.");
    testPrompt().clear();
}

TEST(UnitTablesSource, RefusesWhatTheFirmwareTablesCannotHold)
{
    std::string many = "<units>";
    for (int q = 0; q < 4; ++q) {  // the fourth starts at 300
        many += "<quantity name='q'>";
        for (int u = 0; u < 100; ++u)
            many += "<unit name='u' xmlName='x" + std::to_string(q * 100 + u) + "'/>";
        many += "</quantity>";
    }
    many += "</units>";
    struct Case {
        const char* name;
        std::string xml;
        const char* message;
    } cases[] = {
        {"long display name", "<units><quantity name='T'><unit name='kilometre' displayName='12345678'/></quantity></units>",
         "Unit display name '12345678' is longer than 6 characters; unit tables not written."},
        {"seven bytes leave no room for the terminating zero",
         "<units><quantity name='T'><unit name='1234567'/></quantity></units>",
         "Unit display name '1234567' is longer than 6 characters; unit tables not written."},
        {"start beyond 255", many, "Quantity 'q' starts beyond unit 255; unit tables not written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testPrompt().clear();
        eUnitTable table = tableFrom(c.xml);
        std::string path = eTestEnv::freshFolder("refused") + "/logStructure.cpp";
        eTestEnv::writeFile(path, "// head\r\n");
        wxFFile file(path, "ab");
        EXPECT_FALSE(table.writeUnitTablesSource(file));
        file.Close();
        EXPECT_TRUE(eTestEnv::readFile(path) == "// head\r\n");
        ASSERT_EQ(testPrompt().count(), 1u);
        EXPECT_EQ(testPrompt().last().message, c.message);
    }
    // Six bytes and the zero fill the field exactly and are accepted.
    eUnitTable six = tableFrom("<units><quantity name='T'><unit name='123456'/></quantity></units>");
    std::string text;
    EXPECT_TRUE(six.unitTablesSource(text));
    EXPECT_NE(text.find("\t{ \"123456\",   0,    1,  0 }\r\n"), std::string::npos);
}
