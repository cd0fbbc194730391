// The pin and current rules of a power output's OK, one case per row: the messages in the
// order shown, the change prompts answered, the control a refusal points at and the values a
// "Change" leaves behind.
#include "model/projectitems/output_rules.h"
#include "support/scripted_prompt.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <string>
#include <vector>

namespace {

// Another output of the project, reduced to what the rules look at when they compare outputs: its
// name for the message, its pins for clashes and its PWM flag for the count. A pin of 0 means the
// slot is not used.
struct eListedOutput {
    const char* name;
    uint8_t pins[3];
    bool pwm;
};

// Stands in for the project's stored outputs, so the rules can be run on a plain list without a
// loaded definition. checkOutputRules asks it for the count, the names and the settings of the
// other outputs.
class eListedOutputs : public eOutputSettingsAccess {
public:
    explicit eListedOutputs(std::vector<eListedOutput> list) : list(std::move(list)) {}
    int32_t getOutputCount() const override { return int32_t(list.size()); }
    wxString getOutputName(int32_t i) const override { return list[size_t(i)].name; }
    eOutputSettings getOutputSettings(int32_t i) const override
    {
        // Fields not set here keep the defaults of eOutputSettings.
        eOutputSettings s;
        s.output1 = list[size_t(i)].pins[0];
        s.output2 = list[size_t(i)].pins[1];
        s.output3 = list[size_t(i)].pins[2];
        s.pwmEnabled = list[size_t(i)].pwm;
        return s;
    }
    // Changed values have to come back through the eOutputRuleValues argument; a write through
    // this interface fails the test.
    void setOutputSettings(int32_t, const eOutputSettings&) override { ADD_FAILURE() << "the rules write nothing"; }

private:
    std::vector<eListedOutput> list;
};

// The outputs have no pins, so they can trigger the limit on PWM outputs but no pin clash.
std::vector<eListedOutput> tenWithPwm()
{
    std::vector<eListedOutput> out;
    for (int k = 0; k < 10; k++)
        out.push_back({"o_pwm", {0, 0, 0}, true});
    return out;
}

using C = eOutputRuleControl;

// One row of the table: the dialog's inputs first, then the answers given and what is expected.
struct Case {
    const char* what;
    uint8_t pins[3];
    bool extended;
    double inrush, time, max, min;
    bool pwm, softStart, dutyCycle;
    std::vector<eListedOutput> others;
    // Position in others of the output being edited, which is then left out of the comparison, or
    // -1 for a new one. With ten PWM outputs listed, index -1 makes an eleventh and is refused,
    // while index 3 edits one of the ten and passes.
    int32_t index;
    bool moduleMode;
    std::vector<int> answers;  // the change prompts' buttons, in order
    std::vector<std::string> messages;
    bool passed;
    C focus;
    // Whole tenths of an ampere and hundredths of a second, so the comparison does not depend on
    // floating-point rests: 2.94 s is 294.
    int32_t inrush10, time100, max10;  // the values afterwards
};

// The limit is 27550 / 9375 = 2.9387 s, shown as 2.94. An entry of 2.94 passes although it is
// slightly above the exact limit, so the check has to work on rounded hundredths; 2.95 is over.
const std::string time100At100 = "Maximum allowed Inrush Time for 100.0 [A] is 2.94 [s].";

// The rules run in a fixed order and later ones see values already changed by earlier ones. For
// 130 A on one pin, the first prompt lowers the current to 120 A, and the time limit is then taken
// at 120 A, which gives 2.00 s. For a max of 30 A on a 25 A pin, the max drops to 25 A, and the
// inrush of 20 A is then raised to 25 A. Cancelling a prompt stops the check, keeps the value
// entered and points the focus at its control.
TEST(OutputRules, OneTableOfOutputs)
{
    // The time limit depends on the current per pin: 150 A over two 25 A pins is 75 A each, hence
    // 5.51 s. At the rating itself, 25 A on one pin or 50 A on two, 60 s are accepted without a
    // prompt. In the row with L pins, only the inrush cap applies: a min of 80 A above a max of 75
    // A passes there. Rows with a message but no answer are plain refusals.
    const Case cases[] = {
        {"25A pin at 100A for 2.94s", {1, 0, 0}, false, 100, 2.94, 10, 1, false, false, false, {}, -1, false, {}, {},
         true, C::none, 1000, 294, 100},
        {"2.95s changed", {1, 0, 0}, false, 100, 2.95, 10, 1, false, false, false, {}, -1, false, {wxOK},
         {time100At100}, true, C::none, 1000, 294, 100},
        {"2.95s cancelled", {1, 0, 0}, false, 100, 2.95, 10, 1, false, false, false, {}, -1, false, {wxCANCEL},
         {time100At100}, false, C::inrushTime, 1000, 295, 100},
        {"two 25A pins at 150A", {1, 2, 0}, false, 150, 6, 10, 1, false, false, false, {}, -1, false, {wxOK},
         {"Maximum allowed Inrush Time for 150.0 [A] is 5.51 [s]."}, true, C::none, 1500, 551, 100},
        {"15A pin at 60A", {6, 0, 0}, false, 60, 9, 10, 1, false, false, false, {}, -1, false, {wxOK},
         {"Maximum allowed Inrush Time for 60.0 [A] is 8.40 [s]."}, true, C::none, 600, 840, 100},
        {"40A pin at 120A", {4, 0, 0}, true, 120, 3, 10, 1, false, false, false, {}, -1, false, {wxOK},
         {"Maximum allowed Inrush Time for 120.0 [A] is 2.00 [s]."}, true, C::none, 1200, 200, 100},
        {"25.0A on one pin", {1, 0, 0}, false, 25, 60, 10, 1, false, false, false, {}, -1, false, {}, {}, true,
         C::none, 250, 6000, 100},
        {"50.0A on two pins", {1, 2, 0}, false, 50, 60, 10, 1, false, false, false, {}, -1, false, {}, {}, true,
         C::none, 500, 6000, 100},
        {"130A on one pin", {1, 0, 0}, false, 130, 60, 10, 1, false, false, false, {}, -1, false, {wxOK, wxOK},
         {"Maximum allowed Inrush Current for single output is 120 [A].",
          "Maximum allowed Inrush Time for 120.0 [A] is 2.00 [s]."},
         true, C::none, 1200, 200, 100},
        {"130A cancelled", {1, 0, 0}, false, 130, 60, 10, 1, false, false, false, {}, -1, false, {wxCANCEL},
         {"Maximum allowed Inrush Current for single output is 120 [A]."}, false, C::inrushCurrent, 1300, 6000, 100},
        {"max 30A on a 25A pin", {1, 0, 0}, false, 20, 1, 30, 1, false, false, false, {}, -1, false, {wxOK, wxOK},
         {"Maximum allowed Max Current for single output is 25 [A].",
          "Inrush Current must be greater than or equal to Max Current."},
         true, C::none, 250, 100, 250},
        {"min equals max", {1, 0, 0}, false, 10, 1, 10, 10, false, false, false, {}, -1, false, {},
         {"Min Current must be less than Max Current."}, false, C::minCurrent, 100, 100, 100},
        {"O5 and O6", {5, 6, 0}, false, 10, 1, 10, 1, false, false, false, {}, -1, false, {},
         {"Only pins with same current rating (e.g. 25A and 25A) can be linked together."}, false, C::pin1, 100, 100,
         100},
        {"O6 and O7 plain", {6, 7, 0}, false, 10, 1, 10, 1, false, false, false, {}, -1, false, {}, {}, true, C::none,
         100, 100, 100},
        {"O6 and O7 soft start", {6, 7, 0}, false, 10, 1, 10, 1, true, true, false, {}, -1, false, {},
         {"PWM and Soft Start is supported by pins with 25A current rating (O1..O5, O12..O16)."}, false, C::pin1, 100,
         100, 100},
        {"O6 and O7 PWM box alone", {6, 7, 0}, false, 10, 1, 10, 1, true, false, false, {}, -1, false, {}, {}, true,
         C::none, 100, 100, 100},
        {"an eleventh PWM output", {1, 0, 0}, false, 10, 1, 10, 1, true, false, true, tenWithPwm(), -1, false, {},
         {"The maximum number of PWM-modulated / Soft Started outputs is 10."}, false, C::pin1, 100, 100, 100},
        {"one of the ten edited", {1, 0, 0}, false, 10, 1, 10, 1, true, false, true, tenWithPwm(), 3, false, {}, {},
         true, C::none, 100, 100, 100},
        {"L pins after the cap", {17, 18, 0}, true, 300, 60, 75, 80, false, false, false, {}, -1, false, {wxOK},
         {"Maximum allowed Inrush Current for double output is 240 [A]."}, true, C::none, 2400, 6000, 750},
        {"a pin twice", {2, 2, 0}, false, 10, 1, 10, 1, false, false, false, {}, -1, false, {},
         {"Pin O2 used multiple times by this output."}, false, C::pin2, 100, 100, 100},
        {"a third pin twice", {1, 17, 17}, true, 10, 1, 10, 1, false, false, false, {}, -1, false, {},
         {"Pin L1 used multiple times by this output."}, false, C::pin3, 100, 100, 100},
        {"pins of two other outputs", {3, 1, 0}, false, 10, 1, 10, 1, false, false, false,
         {{"Fan", {3, 0, 0}, false}, {"Lamp", {2, 0, 0}, false}, {"Pump", {1, 3, 0}, false}}, -1, false, {},
         {"Pin O3 already used by output 'Fan'.", "Pin O3 already used by output 'Pump'."}, false, C::pin1, 100, 100,
         100},
        {"the second pin taken", {2, 1, 0}, false, 10, 1, 10, 1, false, false, false, {{"Pump", {1, 0, 0}, false}},
         -1, false, {}, {"Pin O1 already used by output 'Pump'."}, false, C::pin2, 100, 100, 100},
        {"its own pins left out", {3, 0, 0}, false, 10, 1, 10, 1, false, false, false,
         {{"Fan", {3, 0, 0}, false}, {"Pump", {1, 3, 0}, false}}, 0, false, {},
         {"Pin O3 already used by output 'Pump'."}, false, C::pin1, 100, 100, 100},
        {"a module's output", {3, 0, 0}, false, 10, 1, 10, 1, false, false, false, {{"Fan", {3, 0, 0}, false}}, -1,
         true, {}, {}, true, C::none, 100, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The prompt is shared between cases; without this, records and unused buttons of one case
        // would show up in the next.
        testPrompt().clear();
        for (int button : c.answers)
            testPrompt().pushButton(button);
        eOutputSettings pins;
        pins.output1 = c.pins[0];
        pins.output2 = c.pins[1];
        pins.output3 = c.pins[2];
        eOutputRuleValues v;
        v.moduleMode = c.moduleMode;
        v.index = c.index;
        v.extendedPins = c.extended;
        v.pwm = c.pwm;
        v.softStart = c.softStart;
        v.dutyCycle = c.dutyCycle;
        v.inrushCurrent = c.inrush;
        v.inrushTime = c.time;
        v.maxCurrent = c.max;
        v.minCurrent = c.min;
        const eListedOutputs others(c.others);
        // The rules edit v in place when a change is accepted, which is why the values are checked
        // after the call.
        const eOutputRuleResult r = checkOutputRules(pins, v, others, nullptr);
        std::vector<std::string> shown, captions, changeLabels;
        for (const ePromptRecord& p : testPrompt().records()) {
            shown.push_back(p.message.utf8_string());
            captions.push_back(p.caption.utf8_string());
            if (p.kind == "labelled")
                changeLabels.push_back(p.choices.empty() ? "" : p.choices[0].utf8_string());
        }
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(captions, std::vector<std::string>(c.messages.size(), "Zentravol Kestrel Desk"));
        // One "Change" label per scripted answer proves that the other messages came as plain
        // notices without a choice.
        EXPECT_EQ(changeLabels, std::vector<std::string>(c.answers.size(), "Change"));
        EXPECT_EQ(r.passed, c.passed);
        EXPECT_EQ(int(r.focus), int(c.focus));
        EXPECT_EQ(roundedUnits(v.inrushCurrent, 10), c.inrush10);
        EXPECT_EQ(roundedUnits(v.inrushTime, 100), c.time100);
        EXPECT_EQ(roundedUnits(v.maxCurrent, 10), c.max10);
        // A button left over would mean that an expected change prompt did not appear.
        EXPECT_EQ(testPrompt().pending(), 0u);
    }
}

TEST(OutputRules, TheLongestInrushTime)
{
    struct T {
        int rating;
        double perPin, seconds;
    };
    // The seconds fit a constant divided by (current per pin squared minus rating squared). For 25
    // A at 100 A that is 27550 / (10000 - 625) = 27550 / 9375, and at 75 A it is 27550 / 5000 =
    // 5.51. The 15 A rows share 28350: 28350 / 3375 = 8.4 and 28350 / 14175 = 2.0.
    const T cases[] = {{25, 100, 27550.0 / 9375}, {25, 75, 5.51}, {15, 60, 8.4}, {40, 120, 2.0}, {15, 120, 2.0}};
    for (const T& t : cases)
        EXPECT_NEAR(outputInrushTmax(t.rating, t.perPin), t.seconds, 1e-9) << t.rating << " " << t.perPin;
}

TEST(OutputRules, UnitsRoundHalfAwayFromZero)
{
    // 0.125 is exact in binary, so 12.5 is a true half; the sign decides the direction, giving 13
    // and -13.
    EXPECT_EQ(roundedUnits(0.125, 100), 13);
    EXPECT_EQ(roundedUnits(-0.125, 100), -13);
    EXPECT_EQ(roundedUnits(0.05, 10), 1);
    EXPECT_EQ(roundedUnits(29.99, 10), 300);
}

} // namespace
