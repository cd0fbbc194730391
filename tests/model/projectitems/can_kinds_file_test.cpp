// A project with analog inputs, message objects, CAN inputs, a keypad with named buttons and a
// CAN export, as an independent reader of the project format sees the saved file, and loaded
// back. The file is kept for a look at it.
#include "can_kinds_fixture.h"

#include <memory>
#include <string>

namespace {

// The used items of the five kinds and the keypad buttons: the name and the members asked for.
const char* const listKinds = R"(
import json, sys
shown = {
    "analogInputs": ["type", "inputPin", "pullupdn"],
    "canbusMobs": ["canbusID", "canifChannel", "width", "type"],
    "canbusInputs": ["mobIndex", "mobOffset", "dataFormat", "bitCount"],
    "canbusKeyboards": ["keyboardSize", "canbusID"],
    "canbusKeyboardsButtons": ["buttonType", "lastState"],
    "canbusExports": ["canbusID", "dlc", "channel"],
}
document = json.load(sys.stdin)
functions = [s for s in document["scopes"] if s["id"] == "functions"][0]
for array in functions["arrays"]:
    if array["id"] not in shown:
        continue
    for item in array["items"]:
        members = {m["id"]: (m["items"] or [{}])[0].get("value", "") if "items" in m else m.get("value", "")
                   for m in item.get("members", [])}
        if not members.get("name"):
            continue
        print(array["id"], members["name"], *[members.get(m, "-") for m in shown[array["id"]]])
)";

TEST_F(CanKinds, ASavedProjectHoldsEveryInputAndCanKind)
{
    load(84);
    add(analog(), "a_oil", {{"type", 3}, {"inputPin", 2}, {"pullupdn", 2}});
    add(analog(), "a_door", {{"type", 0}, {"inputPin", 5}, {"pullupdn", 1}});
    add(mobs(), "m_engine", {{"canbusID", 0x100}, {"canifChannel", 0}, {"width", 2}, {"type", 0}});
    // Bit 29 sits just above the 29-bit identifier. The sum is 953872656, which still fits the
    // signed argument. The width is not set here, and the reader shows it as 0.
    add(mobs(), "m_obd", {{"canbusID", int32_t((1u << 29) | 0x18DAF110)}, {"canifChannel", 1}, {"type", 0x80}});
    // mobIndex is the position of the message object, so 0 is m_engine and 1 is m_obd.
    add(inputs(), "c_rpm", {{"mobIndex", 0}, {"mobOffset", 1}, {"dataFormat", 2}, {"bitCount", 16}});
    add(inputs(), "c_gear", {{"mobIndex", 1}, {"mobOffset", 0}, {"dataFormat", 1}, {"bitCount", 8}});
    add(keypads(), "kb_dash", {{"keyboardSize", 4}, {"canbusID", 0x195}});
    keypads().setButtonNameAt(0, "horn");
    keypads().setButtonTypeAt(0, 1);
    keypads().setButtonNameAt(7, "lights");
    keypads().setButtonTypeAt(7, 3);
    // The state is written raw at the offset of this button's own entry, because the field is
    // described once for all buttons.
    keypads().buttonStructure->findField("lastState")->setRaw(4, keypads().getButtonEntryAt(7)->offset);
    // The image has a field for each channel slot, here channel0. In the file the slots are one
    // member with a list of items, of which the script prints the first.
    add(exports(), "x_status", {{"canbusID", 0x600}, {"dlc", 4}, {"channel0", 0x8007}});
    g_memoryMap.getVar("general", "projectName")->setString(wxString("can"));

    // The folder has a fixed place so that the file can be found afterwards, and it is emptied
    // first so that no file of an earlier run can stand in for this one.
    const std::string folder = eTestEnv::buildDir() + "/test-output/can_kinds";
    ASSERT_EQ(eTestEnv::run("rm -rf '" + folder + "' && mkdir -p '" + folder + "'"), 0);
    const std::string file = folder + "/can.kvq";
    ASSERT_TRUE(g_memoryMap.saveProjectFile(wxString::FromUTF8(file), false));
    // A copy of the image as it was saved; the working one is overwritten by the defaults further
    // down.
    const auto saved = std::make_unique<eConfigImage>(g_memoryMap.working());

    const std::string script = folder + "/kinds.py";
    eTestEnv::writeFile(script, listKinds);
    std::string out;
    ASSERT_EQ(eTestEnv::run(eTestEnv::python() + " '" + eTestEnv::sourceDir() + "/tests/peers/project_reader.py' '" +
                                file + "' | " + eTestEnv::python() + " '" + script + "'",
                            &out),
              0)
        << out;
    // The lines follow the order of the arrays in the file, not the order of adding, so the
    // buttons come first. Numbers are decimal: 0x195 is 405 and 0x8007 is 32775. Unnamed items are
    // skipped by the script, which leaves two of the keypad's buttons.
    EXPECT_EQ(out, "canbusKeyboardsButtons horn 1 1\n"
                   "canbusKeyboardsButtons lights 3 4\n"
                   "analogInputs a_oil 3 2 2\n"
                   "analogInputs a_door 0 5 1\n"
                   "canbusMobs m_engine 256 0 2 0\n"
                   "canbusMobs m_obd 953872656 1 0 128\n"
                   "canbusInputs c_rpm 0 1 2 16\n"
                   "canbusInputs c_gear 1 0 1 8\n"
                   "canbusKeyboards kb_dash 4 405\n"
                   "canbusExports x_status 1536 4 32775\n");

    // Back to the defaults, then the file.
    ASSERT_TRUE(g_memoryMap.buildDefaultImage(false));
    // Shows that the elements are really gone, so that what is found after opening comes from the
    // file.
    EXPECT_EQ(mobs().getCount(), 0u);
    ASSERT_TRUE(g_memoryMap.openProject(wxString::FromUTF8(file), true));
    EXPECT_TRUE(g_memoryMap.imagesEqual(*saved, g_memoryMap.working()));
    // This text joins two elements: the offset 1 is added to the identifier 0x100 of message
    // object 0, and its interface 0 is shown as CAN1.
    EXPECT_EQ(inputs().getDetailsText(0), "m_engine +1 (0x101 @ CAN1)");
    EXPECT_EQ(keypads().getButtonNameAt(7), "lights");
    EXPECT_EQ(exports().getCount(), 1u);
    // load() ended with an empty message list, so this covers saving, the defaults and opening
    // together.
    EXPECT_EQ(promptMessages(), std::vector<wxString>());
}

} // namespace
