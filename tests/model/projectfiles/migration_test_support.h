#pragma once
// Project documents for the migration tests: fixtures, parsing and writing back without
// indentation, the three parts, and a run of the chain on a text.
#include "model/projectfiles/migration_chain.h"
#include "foundation/xml_helpers.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace eMigrationTest {

inline std::string fixturePath(const std::string& name)
{
    return eTestEnv::sourceDir() + "/tests/model/projectfiles/fixtures/" + name;
}

inline std::string readFixture(const std::string& name)
{
    std::ifstream in(fixturePath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::unique_ptr<wxXmlDocument> parse(const std::string& text)
{
    wxMemoryInputStream in(text.data(), text.size());
    auto doc = std::make_unique<wxXmlDocument>();
    if (!doc->Load(in))
        return nullptr;
    return doc;
}

inline std::string write(wxXmlDocument& doc)
{
    wxStringOutputStream out;
    doc.Save(out, wxXML_NO_INDENTATION);
    return out.GetString().ToStdString();
}

inline bool wellFormed(const std::string& text)
{
    const std::string path = eTestEnv::freshFolder("migration-xmllint") + "/out.xml";
    eTestEnv::writeFile(path, text);
    return eTestEnv::run("xmllint --noout '" + path + "'") == 0;
}

// Project versions read "%u.%03u".
inline uint16_t readVersion(const wxXmlNode* root, const char* name)
{
    unsigned major = 0, minor = 0;
    if (sscanf(getXmlAttribute(root, name, "").utf8_str(), "%u.%03u", &major, &minor) != 2)
        return 0;
    return uint16_t(major * 1000 + minor);
}

inline eProjectParts partsOf(wxXmlDocument& doc)
{
    wxXmlNode* root = doc.GetRoot();
    return {findXmlChild(root, "variables"), findXmlChild(root, "tables"), findXmlChild(root, "loggedChannels")};
}

inline std::string runChain(const std::string& text, uint16_t v, uint16_t m, uint16_t T, bool keypads = false)
{
    auto doc = parse(text);
    if (!doc)
        return "(not parsed)";
    runMigrationChain(partsOf(*doc), v, m, T, keypads);
    return write(*doc);
}

inline std::string normalised(const std::string& text)
{
    auto doc = parse(text);
    return doc ? write(*doc) : "(not parsed)";
}

// A document whose "variables" and "tables" parts hold the given texts.
inline std::string projectDoc(const std::string& variables, const std::string& tables = "")
{
    return "<project><variables>" + variables + "</variables><tables>" + tables +
           "</tables><loggedChannels/></project>";
}

inline int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// ---- steps as before/after fragments of the "variables" part

using eStep = bool (*)(wxXmlNode* variables);

struct eFragmentCase {
    const char* before;
    const char* after;
};

inline std::string fragmentDoc(const char* variables)
{
    return std::string("<project><variables>") + variables + "</variables><tables/><loggedChannels/></project>";
}

inline void expectFragments(eStep step, const eFragmentCase* cases, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        auto doc = parse(fragmentDoc(cases[i].before));
        ASSERT_TRUE(doc) << cases[i].before;
        step(partsOf(*doc).variables);
        EXPECT_EQ(write(*doc), normalised(fragmentDoc(cases[i].after))) << cases[i].before;
    }
}

struct eTextCase {
    std::string before, after;
};

// Each case wrapped by wrap (the list or page around the fragment) before the step runs.
template <size_t N>
void expectWrapped(eStep step, std::string (*wrap)(const std::string&), const eTextCase (&cases)[N])
{
    for (const eTextCase& c : cases) {
        const std::string before = wrap(c.before), after = wrap(c.after);
        const eFragmentCase one[] = {{before.c_str(), after.c_str()}};
        expectFragments(step, one, 1);
    }
}

#define FN "<scope id=\"functions\">"
#define END "</scope>"

inline std::string widgetFragment(const std::string& widget)
{
    return FN "<array id=\"dashboardPages\"><item><layout>" + widget + "</layout></item></array>" END;
}

}  // namespace eMigrationTest
