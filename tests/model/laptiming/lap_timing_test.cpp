// Lap timing on a synthetic GPS log round an oval: the lap table, the reference track built
// from a lap, its files (read and written by a Python peer), and every lap's splits against an
// independent computation in Python.
#include "model/laptiming/lap_table.h"
#include "model/laptiming/track_model.h"
#include "foundation/configuration.h"
#include "support/core/synthetic_gps_log.h"
#include "support/lap_store_reset.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

namespace {

using namespace eSyntheticGps;

// Fixture for the tests that need a log. The log store, lap table and track model are globals that
// outlive a test, so each one is emptied before or after the test body, and the store's layout is
// put back.
class LapTiming : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The call hands back the layout that was in force. TearDown needs it, since a test may
        // set a layout of its own.
        savedLayout = startEmptyGpsStore();
        testPrompt().reset();
        folder = eTestEnv::freshFolder("laptiming");
    }
    void TearDown() override
    {
        theLapTable().clearSegments();
        theTrackModel() = eTrackModel();
        theLogStore.clear();
        theLogStore.setLayout(savedLayout);
    }
    // As the loader does: the log's samples after the data there is (or in place of it), then
    // its segment.
    void addLog(const eOptions& options, bool append = false)
    {
        // Without append the samples, the tick count and the segments go back to empty together,
        // so the new log's segment starts with nothing before it.
        if (!append) {
            theLogStore.clear();
            theLogStore.tickCount = 0;
            theLapTable().clearSegments();
        }
        // Holds the last log added only. The tests that compare against these samples therefore
        // use logs loaded in place of the earlier ones.
        samples = makeSamples(options);
        // The start that appendToStore returns is where this log's samples begin, and the segment
        // has to be given that same start.
        const int32_t start = appendToStore(theLogStore, samples, options);
        theLapTable().addLogSegment(start, append);
    }
    // Runs a command and returns its output, with the error stream folded in so that a failing
    // script's message shows up in the test log. A non-zero exit fails the test but does not stop
    // it, and the output is still returned.
    static std::string run(const std::string& command)
    {
        std::string out;
        EXPECT_EQ(eTestEnv::run(command + " 2>&1", &out), 0) << command << "\n" << out;
        return out;
    }
    static std::string peer(const std::string& name) { return eTestEnv::sourceDir() + "/tests/peers/" + name; }
    std::string path(const std::string& name) const { return folder + "/" + name; }

    eLogStoreLayout savedLayout;
    std::string folder;
    std::vector<eSample> samples;
};

// ---- the lap table ----------------------------------------------------------------------------

TEST_F(LapTiming, LapsOfACounterAndOfAppendedLogs)
{
    eOptions three;
    three.firstCounter = 3;
    three.lapSpeeds = {30, 31, 32, 33};  // counter 3 (lead-in), 4..7 (laps), 8 (run-out)
    addLog(three);
    ASSERT_EQ(theLapTable().getSegments().size(), 1u);
    EXPECT_EQ(theLapTable().getSegments()[0].firstLap, 3);
    EXPECT_EQ(theLapTable().getLapCount(), 4u);
    // One segment whose counter starts at 3 and which has 4 laps: its last lap number is 7.
    EXPECT_EQ(theLapTable().sumOfLastLapNumbers(), 7);
    EXPECT_EQ(theLapTable().getLapInSegment(0), 3);  // the counter shows 4 while it is driven
    // The end time advances by one for each sample of the log.
    EXPECT_EQ(theLapTable().getLogEndTime(), uint32_t(samples.size()));

    eOptions second;
    second.firstCounter = 0;
    second.lapSpeeds = {29, 30, 31};
    addLog(second, true);
    const auto& segments = theLapTable().getSegments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[1].lapCount, 3);
    EXPECT_EQ(segments[1].startTime, segments[0].endTime);
    EXPECT_EQ(theLapTable().getLapCount(), 7u);
    // Laps are numbered from 0 across all segments: 0 to 3 lie in the first, 4 to 6 in the second.
    // Lap 5 is thus the second lap of segment 1, hence firstLap + 1 below.
    EXPECT_EQ(theLapTable().findSegmentOfLap(3), 0u);
    EXPECT_EQ(theLapTable().findSegmentOfLap(5), 1u);
    EXPECT_EQ(theLapTable().getLapInSegment(5), segments[1].firstLap + 1);
    // Seven laps end at number 6. A lap past that gives segment 0, the same answer as a lap really
    // in it, so a caller has to check the number against getLapCount first.
    EXPECT_EQ(theLapTable().findSegmentOfLap(7), 0u) << "past the last lap";
    EXPECT_EQ(theLapTable().findSegmentOfLap(100), 0u);
    // Without a reference track nothing is timed.
    EXPECT_FALSE(theLapTable().hasLaps());
    EXPECT_EQ(theLapTable().getSplitTime(5, 0), unknownSplit);

    // A log loaded in place of them starts again.
    addLog(second);
    EXPECT_EQ(theLapTable().getSegments().size(), 1u);
    EXPECT_EQ(theLapTable().getLapCount(), 3u);
}

TEST_F(LapTiming, ACounterEndingBelowItsStartGivesNoLaps)
{
    eOptions o;
    o.firstCounter = 5;
    o.lapSpeeds = {30, 30};
    std::vector<eSample> s = makeSamples(o);
    // The last 100 samples read 2 while the log began at 5. The lap count must come out as 0, not
    // as the negative difference of the two.
    for (size_t i = s.size() - 100; i < s.size(); ++i)
        s[i].lap = 2;  // the device restarted its counter
    appendToStore(theLogStore, s, o);
    theLapTable().addLogSegment(0, false);
    ASSERT_EQ(theLapTable().getSegments().size(), 1u);
    EXPECT_EQ(theLapTable().getSegments()[0].lapCount, 0);
    // A log without the lap channel: one segment of no laps.
    theLogStore.clear();
    // The store is empty again, so there is no counter to read. The segment is still recorded,
    // which keeps one segment per log.
    theLogStore.tickCount = 0;
    theLapTable().clearSegments();
    theLapTable().addLogSegment(0, false);
    ASSERT_EQ(theLapTable().getSegments().size(), 1u);
    EXPECT_EQ(theLapTable().getSegments()[0].lapCount, 0);
}

TEST(LapTimeTexts, LapAndTickTimes)
{
    const std::pair<uint32_t, const char*> laps[] = {
        {83456, "1:23.456"}, {9005, "9.005"}, {59999, "59.999"}, {60000, "1:00.000"}, {0, "0.000"},
        {unknownSplit, "-"}};
    // Minutes appear only from 60,000 ms on: 59,999 stays "59.999" and 83,456 is one minute and
    // 23.456 s. The marker for an unknown split prints as a dash, not as a huge time.
    for (const auto& [ms, text] : laps)
        EXPECT_EQ(formatLapTime(ms), text) << ms;
    // Hundredths rounded up before they are split into minutes and seconds.
    const std::pair<uint32_t, const char*> ticks[] = {
        {30000, "1:00.00"}, {1000, "2.00"}, {499, "1.00"}, {496, "1.00"}, {495, "0.99"}, {29996, "1:00.00"}, {1, "0.01"}};
    // 30,000 ticks make a minute, so a tick is 2 ms. 495 ticks are exactly 0.99 s and stay, while
    // 496 are 0.992 s and go up to 1.00. 29,996 ticks are 59.992 s: rounding first gives 1:00.00,
    // where splitting first would give 60.00 seconds.
    for (const auto& [t, text] : ticks)
        EXPECT_EQ(formatTickTime(t), text) << t;
}

// ---- building the track -----------------------------------------------------------------------

TEST_F(LapTiming, TheSyntheticLapBuildsAlternatingStraightsAndTurns)
{
    eOptions o;
    addLog(o);
    eTrackModel& track = theTrackModel();
    // The arguments are the lap to build from, the lateral g above which the car is turning, and
    // the length in metres below which a straight is not kept.
    ASSERT_TRUE(track.buildFromLog(2, 0.3f, 80.0f));
    ASSERT_EQ(track.sectionCount(), 4);
    const eSectionKind expected[4] = {eSectionKind::straight, eSectionKind::turnRight, eSectionKind::straight,
                                      eSectionKind::turnRight};
    double sum = 0;
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(track.sections[size_t(s)].kind, expected[s]) << s;
        EXPECT_NEAR(track.sections[size_t(s)].length, track.getSectionLength(s), 1e-9);
        sum += track.sections[size_t(s)].length;
    }
    // A section's end is exclusive: the first starts at point 0 and the last ends one past the
    // last point, so the sections cover the whole lap.
    EXPECT_EQ(track.sections.front().start, 0);
    EXPECT_EQ(track.sections.back().end, int32_t(track.points.size()));
    EXPECT_NEAR(track.totalLength, sum, 1e-6);
    // One lap of the oval, 1,302.65 m, give or take a few steps at its ends.
    EXPECT_NEAR(sum, o.oval.length(), 6.0);
    // The cuts lie near the middle of the 2 s window: a turn reads 20 to 35 steps (1.26 m) long.
    const double turn = 3.14159265 * 80;
    // A turn is a half circle of about 251.3 m. With 20 to 35 steps of 1.26 m added, its section
    // must be between about 276.5 and 295.4 m long.
    EXPECT_GT(track.sections[1].length, turn + 20 * 1.26);
    EXPECT_LT(track.sections[1].length, turn + 35 * 1.26);
    // Each entry is the index of the last section in its sector, inclusive: section 0, section 1,
    // then sections 2 and 3 together.
    EXPECT_EQ(track.sectorEnds, (std::vector<uint32_t>{0, 1, 3}));
    EXPECT_EQ(track.stepLengths.size(), track.points.size());
    EXPECT_DOUBLE_EQ(track.stepLengths[0], 3000 / 25.0);  // the step before lap 2, at 30 m/s: cm per step
    // A step well inside the lap, driven at 31.5 m/s: 126 cm at 25 steps a second.
    EXPECT_DOUBLE_EQ(track.stepLengths[100], 3150 / 25.0);

    // A threshold above every lateral g: the lap is one straight, or none once it is short.
    ASSERT_TRUE(track.buildFromLog(2, 5.0f, 80.0f));
    ASSERT_EQ(track.sectionCount(), 1);
    EXPECT_EQ(track.sections[0].kind, eSectionKind::straight);
    // The lap of about 1,303 m is now one straight shorter than the 2,000 m asked for, so it is
    // dropped. The build still returns true, which means success alone does not say that the track
    // can time laps; canTime does.
    ASSERT_TRUE(track.buildFromLog(2, 5.0f, 2000.0f));
    EXPECT_EQ(track.sectionCount(), 0);
    EXPECT_TRUE(track.sectorEnds.empty());
    EXPECT_FALSE(track.canTime());
    // Filled beforehand to show that computeLapSplits empties the vector and leaves no old values
    // in it when there is nothing to time.
    std::vector<uint32_t> splits = {1, 2};
    track.computeLapSplits(2, splits);
    EXPECT_TRUE(splits.empty()) << "a track without sections is not timed";
}

TEST_F(LapTiming, TheDevicesLateralGServesWithoutTheGpsOne)
{
    eOptions o;
    o.withAccY = false;  // zdx.latG, divider 100
    addLog(o);
    ASSERT_TRUE(theTrackModel().buildFromLog(2, 0.3f, 80.0f));
    EXPECT_EQ(theTrackModel().sectionCount(), 4);
}

TEST_F(LapTiming, MissingChannelsAreNamedAndChangeNothing)
{
    eOptions o;
    addLog(o);
    ASSERT_TRUE(theTrackModel().buildFromLog(2, 0.3f, 80.0f));
    // The serialized bytes stand for the whole model, so comparing them before and after shows a
    // change in any saved field.
    const std::vector<uint8_t> before = theTrackModel().serialize();
    eLogStoreLayout l = eSyntheticGps::layout();
    // The lookup is copied before it is replaced, and the lambda holds that copy by value. Calling
    // l.findChannel from inside it would call the lambda itself without end.
    const auto names = l.findChannel;
    l.findChannel = [names](const wxString& name) { return name == "gps.speed" ? logNoChannel : names(name); };
    theLogStore.setLayout(l);
    EXPECT_FALSE(theTrackModel().buildFromLog(2, 0.3f, 80.0f));
    ASSERT_EQ(testPrompt().records().size(), 1u);
    // Only gps.speed is hidden, yet the message lists the full set of channels needed, not just
    // the missing one.
    EXPECT_EQ(testPrompt().last().message, "Following channels are necessary to generate reference track:\n"
                                           "-zdx.track.lap\n-gps.longitude\n-gps.latitude\n-gps.speed\n"
                                           "-gps.accY or zdx.latG\n");
    EXPECT_EQ(theTrackModel().serialize(), before);
}

// Builds a model by hand, without a log: consecutive sections of equal size, one metre per point,
// even ones straight and odd ones left turns. Lengths in metres therefore equal point counts. No
// sector ends are set; the caller does that.
eTrackModel modelOfSections(int sections, int pointsEach)
{
    eTrackModel m;
    for (int s = 0; s < sections; ++s) {
        for (int p = 0; p < pointsEach; ++p) {
            m.points.push_back(eTrackPoint{144200000.0 + 100 * (s * pointsEach + p), 500800000.0});
            m.stepLengths.push_back(100.0);  // 1 m per point
        }
        m.sections.push_back(eTrackSection{s * pointsEach, (s + 1) * pointsEach, pointsEach * 1.0,
                                           s % 2 ? eSectionKind::turnLeft : eSectionKind::straight});
    }
    return m;
}

TEST(TrackSections, SectorsAndSectionEdits)
{
    // Ten sections fall into sectors of 3, 3 and 4, and seven into 2, 2 and 3, the last sector
    // taking what is left over. Two sections are too few for three sectors and make one; no
    // sections give no ends.
    const std::pair<int, std::vector<uint32_t>> divisions[] = {{10, {2, 5, 9}}, {2, {1}}, {7, {1, 3, 6}}, {0, {}}};
    for (const auto& [count, ends] : divisions) {
        eTrackModel m = modelOfSections(count, 2);
        m.divideIntoSectors(3);
        EXPECT_EQ(m.sectorEnds, ends) << count;
    }
    eTrackModel five = modelOfSections(1, 5);
    five.divideIntoSectors(3);
    // Five points split into 2 and 3, the odd one going to the second half. The sector ended at
    // section 0 and now ends at 1, so both halves stay in it.
    five.splitSection(0);
    ASSERT_EQ(five.sectionCount(), 2);
    EXPECT_EQ(five.sections[0].end - five.sections[0].start, 2);
    EXPECT_EQ(five.sections[1].end - five.sections[1].start, 3);
    EXPECT_DOUBLE_EQ(five.sections[1].length, 3.0);
    EXPECT_EQ(five.sectorEnds, (std::vector<uint32_t>{1}));

    // The only section of a one-section sector goes with its sector; later ends move down.
    eTrackModel ten = modelOfSections(10, 2);
    // The middle sector consists of section 3 alone. Removing that section drops end 3, and end 9
    // becomes 8 because the sections after it move down by one.
    ten.sectorEnds = {2, 3, 9};
    ten.removeSection(3);
    EXPECT_EQ(ten.sectionCount(), 9);
    EXPECT_EQ(ten.sectorEnds, (std::vector<uint32_t>{2, 8}));
    EXPECT_EQ(ten.sections[3].start, ten.sections[2].end) << "the next section takes the points";
    // Its own two points and the two it took over, at one metre each.
    EXPECT_DOUBLE_EQ(ten.sections[3].length, 4.0);
    // The first and the last section.
    ten.removeSection(0);
    // The new first section still starts at point 0, so no points are left uncovered at the start
    // of the lap.
    EXPECT_EQ(ten.sections[0].start, 0);
    EXPECT_DOUBLE_EQ(ten.sections[0].length, 4.0);
    // The last section has no next one to take its points, so the one before does. The end stays
    // at 20, all of the ten times two points, and the last sector end follows to the new last
    // section.
    ten.removeSection(ten.sectionCount() - 1);
    EXPECT_EQ(ten.sections.back().end, 20);
    EXPECT_EQ(ten.sectorEnds.back(), uint32_t(ten.sectionCount() - 1));

    eTrackModel edits = modelOfSections(6, 4);
    edits.divideIntoSectors(3);  // 1, 3, 5
    // Section 2 lies in the sector of sections 2 and 3. That sector's end moves from 3 to 2, and
    // section 3 passes to the sector after it.
    edits.setSectorEnd(2);
    EXPECT_EQ(edits.sectorEnds, (std::vector<uint32_t>{1, 2, 5}));
    edits.setSectorEnd(5);
    EXPECT_EQ(edits.sectorEnds, (std::vector<uint32_t>{1, 2, 5})) << "the last section ends a sector anyway";
    // A sector starting at section 5 means the one before it ends at 4, so end 2 is replaced by 4.
    edits.setSectorStart(5);
    EXPECT_EQ(edits.sectorEnds, (std::vector<uint32_t>{1, 4, 5}));
    // Ends are inserted in ascending order, and adding 2 a second time changes nothing.
    edits.addSectorEnd(0);
    edits.addSectorEnd(2);
    edits.addSectorEnd(2);
    EXPECT_EQ(edits.sectorEnds, (std::vector<uint32_t>{0, 1, 2, 4, 5}));
    // Here 3 picks the sector that ends at section 4. With that end gone, sections 3 and 4 join
    // section 5.
    edits.removeSectorEnd(3);
    EXPECT_EQ(edits.sectorEnds, (std::vector<uint32_t>{0, 1, 2, 5}));
    // The final end must stay on the last section, or sections would belong to no sector. So for
    // the last sector it is the end before it, 2, that goes.
    edits.removeSectorEnd(3);  // the last sector joins the one before
    EXPECT_EQ(edits.sectorEnds, (std::vector<uint32_t>{0, 1, 5}));
    // Sector 2 now runs from section 2 to 5: four sections of 4 m.
    EXPECT_DOUBLE_EQ(edits.getSectorLength(2), 16.0);
    // Sections end at whole points. With one metre a step, 2.5 m needs 3 points, and the fourth
    // goes to section 1, which grows from 4 to 5 m. The two together still make 8 m.
    edits.setSectionLength(0, 2.5);
    EXPECT_EQ(edits.sections[0].end, 3);
    EXPECT_EQ(edits.sections[1].start, 3);
    EXPECT_DOUBLE_EQ(edits.sections[0].length, 3.0);
    EXPECT_DOUBLE_EQ(edits.sections[1].length, 5.0);
    // Section 0, a straight of 3 m after the edit above, is the one below the limit; the other
    // straights are 4 m long.
    edits.mergeShortStraights(3.5);
    for (const eTrackSection& s : edits.sections)
        EXPECT_FALSE(s.kind == eSectionKind::straight && s.length < 3.5);
}

TEST(TrackSections, Colours)
{
    eTrackModel m;
    // In the second round of eight sectors the palette is read one entry further on. Sector 9
    // takes 1 + 1, entry 2, and sector 15 reaches 8, which wraps to entry 0, the colour sector 0
    // has.
    EXPECT_EQ(m.getSectorColour(9), wxColour(132, 245, 61));  // entry 1 + 1
    EXPECT_EQ(m.getSectorColour(15), wxColour(68, 109, 246)) << "(7 + 1) wraps to entry 0";
    EXPECT_EQ(m.getSectorColour(0), wxColour(68, 109, 246));
    EXPECT_EQ(eTrackModel::sectionKindColour(eSectionKind::turnRight), wxColour(255, 222, 173));
    // The channels are scaled by 0.8 and cut to whole numbers: 222 gives 177.6 and becomes 177.
    EXPECT_EQ(eTrackModel::darkerColour(wxColour(255, 222, 173)), wxColour(204, 177, 138));
    // The channels fit a factor of 1.4, held at 255: 173 becomes 242, while 216 and 230 would pass
    // 255 and stop there.
    EXPECT_EQ(eTrackModel::brighterColour(wxColour(173, 216, 230)), wxColour(242, 255, 255));
}

// ---- files ------------------------------------------------------------------------------------

std::map<std::string, std::string> jsonScalars(const std::string& json)
{
    // The few top-level numbers the tests read, as text.
    std::map<std::string, std::string> out;
    // Takes the first match of the key followed by a colon and one space, and reads up to the next
    // comma or brace. A key that is not found gets no entry, so the caller compares an empty text
    // and fails.
    for (const char* key : {"magic", "version", "S", "P", "trailing"}) {
        const std::string k = std::string("\"") + key + "\": ";
        const size_t at = json.find(k);
        if (at != std::string::npos)
            out[key] = json.substr(at + k.size(), json.find_first_of(",}", at + k.size()) - at - k.size());
    }
    return out;
}

TEST_F(LapTiming, SavedTracksAreGzipWithEveryRecordAndZeroReservedBytes)
{
    addLog(eOptions{});
    eTrackModel& track = theTrackModel();
    ASSERT_TRUE(track.buildFromLog(2, 0.3f, 80.0f));
    // A value set by hand to show that the field reaches the file. 12.5 is exact in binary, so it
    // prints without a rounding tail.
    track.centreX = 12.5;
    const std::string file = path("oval.zdxreftrack");
    ASSERT_TRUE(track.save(file));
    run("gzip -t '" + file + "'");
    EXPECT_EQ(theConfiguration.referenceTrackName, "oval.zdxreftrack") << "the name alone";
    const std::string json = run(eTestEnv::python() + " '" + peer("reftrack.py") + "' read '" + file + "'");
    auto top = jsonScalars(json);
    EXPECT_EQ(top["magic"], std::to_string(0xAABB1234u));
    EXPECT_EQ(top["version"], "2");
    EXPECT_EQ(top["S"], std::to_string(track.sectionCount()));
    EXPECT_EQ(top["P"], std::to_string(track.points.size()));
    EXPECT_EQ(top["trailing"], "0");
    EXPECT_NE(json.find("\"centreX\": 12.5"), std::string::npos);
    // Every section with its kind and zero reserved bytes, and the sector ends.
    for (const eTrackSection& s : track.sections) {
        std::ostringstream one;
        one << "{\"start\": " << s.start << ", \"end\": " << s.end;
        EXPECT_NE(json.find(one.str()), std::string::npos) << one.str();
    }
    // The 14 hex digits are 7 bytes, which with two 4-byte indices, an 8-byte length and a
    // one-byte kind fill the 24-byte section record. Counting them against the sections shows that
    // no record has stray bytes there.
    size_t reserved = 0;
    for (size_t at = json.find("\"reserved\": \"00000000000000\""); at != std::string::npos;
         at = json.find("\"reserved\": \"00000000000000\"", at + 1))
        ++reserved;
    EXPECT_EQ(reserved, track.sections.size());
    EXPECT_NE(json.find("\"sectorEnds\": [0, 1, 3]"), std::string::npos);

    // Python rewrites it from what it read; it loads to the same model.
    eTestEnv::writeFile(path("track.json"), json);
    const std::string again = path("python.zdxreftrack");
    run(eTestEnv::python() + " '" + peer("reftrack.py") + "' write '" + path("track.json") + "' '" + again + "'");
    eTrackModel loaded;
    ASSERT_TRUE(loaded.load(again));
    EXPECT_EQ(loaded.serialize(), track.serialize());
    // Loading records the file's name in the configuration just as saving does.
    EXPECT_EQ(theConfiguration.referenceTrackName, "python.zdxreftrack");
}

// Declared here for the next test and defined at the end. The unnamed namespaces of one source
// file are the same namespace, so both name one function.
std::vector<uint8_t> gzipped(const std::vector<uint8_t>& content);

TEST_F(LapTiming, BrokenTrackFilesChangeNothing)
{
    eTrackModel good = modelOfSections(4, 3);
    good.divideIntoSectors(3);
    const std::vector<uint8_t> bytes = good.serialize();
    // Offsets of the parts in the uncompressed content: a 72-byte header, 16 bytes per point, 8
    // per step length and 24 per section. For 12 points and 4 sections they start at 72, 264, 360
    // and 456. A 4-byte count and three 4-byte sector ends bring the size to 472.
    const size_t pointsAt = 72, stepsAt = 72 + 16 * 12, sectionsAt = stepsAt + 8 * 12, endsAt = sectionsAt + 24 * 4;
    ASSERT_EQ(bytes.size(), endsAt + 4 + 4 * 3);
    // Copies the good content and overwrites four bytes, low byte first as the format stores them,
    // so each case breaks one value only.
    const auto with = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = bytes;
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    const auto cut = [&](size_t n) { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)); };
    // Does the same for an 8-byte double. Its bits go through an integer so that the byte order
    // does not depend on the machine.
    const auto withDouble = [&](size_t at, double d) {
        std::vector<uint8_t> b = bytes;
        uint64_t v = 0;
        std::memcpy(&v, &d, 8);
        for (int i = 0; i < 8; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    // A header and nothing but sections of no points, or points all at one place.
    const auto counted = [&](uint32_t sections, uint32_t points) {
        std::vector<uint8_t> b(bytes.begin(), bytes.begin() + 72);
        for (int i = 0; i < 4; ++i) {
            b[8 + size_t(i)] = uint8_t(sections >> (8 * i));
            b[12 + size_t(i)] = uint8_t(points >> (8 * i));
        }
        // The body has the full size its counts ask for, 24 bytes a point and 24 a section. A
        // refusal thus comes from the limit on the count and not from a stream that ends early.
        b.resize(72 + size_t(points) * 24 + size_t(sections) * 24, 0);
        return b;
    };
    // The section cases work on the records: section 1 is made to start at point 4 although
    // section 0 ends at 3, and section 3 to end at 13 of 12 points. The sector cases turn ends 0,
    // 1, 3 into 0, 0, 3 or 0, 1, 2, or raise their count to 9 for four sections.
    const std::pair<const char*, std::vector<uint8_t>> broken[] = {
        {"version 1", with(4, 1)},
        {"another magic", with(0, 0x12345678)},
        {"cut in the header", cut(40)},
        {"cut in the points", cut(pointsAt + 20)},
        {"cut in the step lengths", cut(stepsAt + 9)},
        {"cut in the sections", cut(sectionsAt + 30)},
        {"cut in the sector ends", cut(endsAt + 6)},
        {"points beyond the stream", with(12, 0x10000000)},
        {"sections beyond the stream", with(8, 1000)},
        {"a gap between sections", with(sectionsAt + 24, 4)},
        {"a section past the points", with(sectionsAt + 3 * 24 + 4, 13)},
        {"sector ends out of order", with(endsAt + 8, 0)},
        {"more sector ends than sections", with(endsAt, 9)},
        {"a last sector short of the end", with(endsAt + 12, 2)},
        {"1,000,000 empty sections", counted(1000000, 0)},
        {"4,097 empty sections", counted(4097, 0)},
        {"2,600,000 points", counted(0, 2600000)},
        {"131,073 points", counted(0, 131073)},
        {"a length of NaN", withDouble(64, std::nan(""))},
        {"a length of 1e300", withDouble(64, 1e300)},
        {"a negative length", withDouble(64, -5.0)},
        {"an infinite width", withDouble(48, HUGE_VAL)},
        {"a centre of NaN", withDouble(32, std::nan(""))},
        {"a start of 1e300", withDouble(16, 1e300)},
    };
    // Another valid track than the one in the files, so even a partly taken-over load would show
    // in its bytes.
    eTrackModel model = modelOfSections(2, 5);
    model.divideIntoSectors(3);
    const std::vector<uint8_t> before = model.serialize();
    for (const auto& [what, content] : broken) {
        const std::vector<uint8_t> file = gzipped(content);
        EXPECT_FALSE(model.loadFromBytes(file.data(), file.size())) << what;
        EXPECT_EQ(model.serialize(), before) << what;
    }
    const std::vector<uint8_t> plain = bytes;  // not gzip at all
    EXPECT_FALSE(model.loadFromBytes(plain.data(), plain.size()));
    EXPECT_FALSE(model.load(path("missing.zdxreftrack")));
    EXPECT_EQ(model.serialize(), before);

    // At the bounds: 4,096 sections, 131,072 points, a length of 10,000 km.
    for (const auto& [what, content] : {std::pair{"4,096 sections", counted(4096, 0)},
                                        std::pair{"131,072 points", counted(0, 131072)},
                                        std::pair{"a length of 10,000 km", withDouble(64, 1e7)}}) {
        // These sit exactly on the limits that the cases above pass by one, so a change from "more
        // than" to "at least" in the loader fails here.
        const std::vector<uint8_t> file = gzipped(content);
        eTrackModel scratch;
        EXPECT_TRUE(scratch.loadFromBytes(file.data(), file.size())) << what;
    }

    // A file that ends after its sections: three sectors.
    const std::vector<uint8_t> short_ = gzipped(cut(endsAt));
    // Content that stops before the sector count is accepted and the sectors are divided anew,
    // unlike content cut within the sector ends, which is refused above.
    ASSERT_TRUE(model.loadFromBytes(short_.data(), short_.size()));
    EXPECT_EQ(model.sectionCount(), 4);
    EXPECT_EQ(model.sectorEnds, (std::vector<uint32_t>{0, 1, 3}));
}

// ---- splits -----------------------------------------------------------------------------------

// The peer's splits: "laps" and one list per lap (null for a line not crossed).
struct ePeerSplits {
    // Stays -1 when no count was found, so the caller's check of the lap count fails instead of
    // passing on empty data.
    int laps = -1;
    std::vector<std::vector<double>> splits;  // NaN for null
};

// A small reader for the one layout the peer prints, with a comma and a single space between
// items. The fixed steps of 8, 11 and 2 characters rest on that spacing.
ePeerSplits parsePeer(const std::string& json)
{
    ePeerSplits out;
    const size_t l = json.find("\"laps\": ");
    if (l == std::string::npos)
        return out;
    out.laps = std::stoi(json.substr(l + 8));
    size_t at = json.find("\"splits\": [");
    if (at == std::string::npos)
        return out;
    at += 11;
    while (at < json.size() && json[at] != ']') {
        if (json.compare(at, 4, "null") == 0) {
            // A lap given as null becomes an empty list, which keeps the index of each later lap
            // equal to its lap number.
            out.splits.emplace_back();
            at += 4;
        } else if (json[at] == '[') {
            std::vector<double> lap;
            ++at;
            while (json[at] != ']') {
                if (json.compare(at, 4, "null") == 0) {
                    lap.push_back(std::nan(""));
                    at += 4;
                } else {
                    size_t used = 0;
                    // stod reports how many characters the number took, and the position moves on
                    // by just that many.
                    lap.push_back(std::stod(json.substr(at), &used));
                    at += used;
                }
                if (json[at] == ',')
                    at += 2;
            }
            out.splits.push_back(lap);
            ++at;
        }
        if (json[at] == ',')
            at += 2;
    }
    return out;
}

TEST_F(LapTiming, EveryLapsSplitsAgreeWithThePeer)
{
    eOptions o;
    o.lapSpeeds = {30.0, 31.5, 29.0, 32.5, 30.5, 28.5};
    addLog(o);
    eTrackModel& track = theTrackModel();
    ASSERT_TRUE(track.buildFromLog(2, 0.3f, 80.0f));
    const std::string file = path("oval.zdxreftrack");
    ASSERT_TRUE(track.save(file));
    ASSERT_TRUE(writeCsv(path("samples.csv"), samples));
    // The log was added before there was a track, so the laps have to be timed now against the one
    // just built.
    theLapTable().rebuild();
    ASSERT_TRUE(theLapTable().hasLaps());

    const ePeerSplits expected = parsePeer(run(eTestEnv::python() + " '" + peer("lap_splits.py") + "' '" +
                                               path("samples.csv") + "' '" + file + "'"));
    ASSERT_EQ(expected.laps, int(o.lapSpeeds.size()));
    ASSERT_EQ(theLapTable().getLapCount(), uint32_t(expected.laps));
    ASSERT_EQ(expected.splits.size(), o.lapSpeeds.size());
    for (size_t lap = 0; lap < expected.splits.size(); ++lap) {
        ASSERT_EQ(expected.splits[lap].size(), size_t(track.sectionCount())) << lap;
        uint32_t sum = 0;
        for (size_t s = 0; s < expected.splits[lap].size(); ++s) {
            // Splits count from the start line, in milliseconds, so they grow along the lap;
            // getSectionTime gives the part between two of them. That is why the section times add
            // up to the last split exactly.
            const uint32_t ours = theLapTable().getSplitTime(uint32_t(lap), s);
            ASSERT_NE(ours, unknownSplit) << "lap " << lap << " split " << s;
            EXPECT_NEAR(double(ours), expected.splits[lap][s], 5.0) << "lap " << lap << " split " << s;
            sum += theLapTable().getSectionTime(uint32_t(lap), s);
        }
        // The sections add up to the lap, the last split; the lap lasts about its length's time.
        EXPECT_EQ(sum, theLapTable().getSplitTime(uint32_t(lap), size_t(track.sectionCount() - 1)));
        EXPECT_EQ(theLapTable().getSectorTime(uint32_t(lap), 0) + theLapTable().getSectorTime(uint32_t(lap), 1) +
                      theLapTable().getSectorTime(uint32_t(lap), 2),
                  sum);
    }
}

// ---- splits against the true trajectory ------------------------------------------------------

// Lap and split times from the drive itself: where each line lies along the oval, and when the
// car was there by the distance it had driven at every step.
struct eTrueSplits {
    std::vector<std::vector<double>> laps;  // ms from the start-line crossing, one per section
};

eTrueSplits trueSplits(const eTrackModel& track, const std::vector<eSample>& samples, const eOval& oval, size_t laps)
{
    const double length = oval.length();
    // Gives a track point's distance round the oval, by way of metres and the nearest place on the
    // centre line.
    const auto along = [&](int32_t point) {
        double east = 0, north = 0;
        rawToMetres(oval, track.points[size_t(point)].latitude, track.points[size_t(point)].longitude, east, north);
        return nearestDistance(oval, east, north);
    };
    // ms at which the car had driven d metres, between the two steps around it.
    const auto when = [&](double d) {
        // A step lasts 40 ms, and the time within it follows the share of its distance: 0.6 m into
        // a 1.2 m step adds 20 ms. The half-open range never picks a step in which the car stood
        // still, so the division is not by zero.
        for (size_t i = 0; i + 1 < samples.size(); ++i)
            if (samples[i].distance <= d && d < samples[i + 1].distance)
                return 40.0 * (double(i) + (d - samples[i].distance) / (samples[i + 1].distance - samples[i].distance));
        ADD_FAILURE() << "never driven: " << d;
        return 0.0;
    };
    const double startAlong = along(track.sections.front().start);
    eTrueSplits out;
    for (size_t lap = 0; lap < laps; ++lap) {
        // The start line may lie just before the oval's zero point. At 1,300 m of 1,302.65 it
        // counts as -2.65 m for lap 0, not as nearly a full lap later.
        const double start = double(lap) * length + (startAlong < length / 2 ? startAlong : startAlong - length);
        std::vector<double> splits;
        // Split s - 1 is the time at the start of section s. Adding the length before fmod keeps
        // the distance from going negative when the zero point lies between: 400 - 1,300 +
        // 1,302.65 is 402.65 m.
        for (size_t s = 1; s < track.sections.size(); ++s)
            splits.push_back(when(start + std::fmod(along(track.sections[s].start) - startAlong + length, length)) -
                             when(start));
        // The last split closes the lap at the start line, so the log must run on past the end of
        // the last lap.
        splits.push_back(when(start + length) - when(start));
        out.laps.push_back(splits);
    }
    return out;
}

TEST_F(LapTiming, SplitsAgreeWithTheTrueDriveAtTwentyFiveAndFiveFixesASecond)
{
    eOptions o;
    o.lapSpeeds = {30.0, 31.5, 29.0, 32.5, 30.5};
    // The speed changes within each lap, so the splits are not simply in proportion to the section
    // lengths.
    o.secondHalfSpeeds = {33.0, 27.5, 31.0, 30.0, 34.0};
    addLog(o);
    eTrackModel& track = theTrackModel();
    ASSERT_TRUE(track.buildFromLog(2, 0.3f, 80.0f));
    ASSERT_EQ(track.sectionCount(), 4);
    const struct {
        const char* name;
        int stepsPerFix;
    } rates[] = {{"25 Hz", 1}, {"5 Hz", 5}};
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.name);
        // The track stays the one built from the 25 Hz log; only the log is replaced. At five
        // steps a fix, positions are 200 ms and some 6 m apart, yet the splits must be right to 10
        // ms, about 0.3 m.
        o.stepsPerFix = rate.stepsPerFix;
        addLog(o);
        const eTrueSplits truth = trueSplits(track, samples, o.oval, o.lapSpeeds.size());
        ASSERT_EQ(theLapTable().getLapCount(), uint32_t(o.lapSpeeds.size()));
        for (uint32_t lap = 0; lap < theLapTable().getLapCount(); ++lap)
            for (size_t s = 0; s < 4; ++s) {
                const uint32_t ours = theLapTable().getSplitTime(lap, s);
                ASSERT_NE(ours, unknownSplit) << "lap " << lap << " split " << s;
                EXPECT_NEAR(double(ours), truth.laps[lap][s], 10.0) << "lap " << lap << " split " << s;
            }
    }
}

TEST_F(LapTiming, AOneSectionTrackIsTimedFromItsStartLineRoundToIt)
{
    eOptions o;
    o.lapSpeeds = {30.0, 31.5, 29.0, 32.5};
    addLog(o);
    eTrackModel& track = theTrackModel();
    ASSERT_TRUE(track.buildFromLog(2, 5.0f, 80.0f));  // no turn: one straight
    ASSERT_EQ(track.sectionCount(), 1);
    // With one section there is no line but the start, so split 0 is the whole lap from that line
    // round to it again.
    for (const int stepsPerFix : {1, 5}) {
        SCOPED_TRACE(stepsPerFix);
        o.stepsPerFix = stepsPerFix;
        addLog(o);
        const eTrueSplits truth = trueSplits(track, samples, o.oval, o.lapSpeeds.size());
        ASSERT_EQ(theLapTable().getLapCount(), 4u);
        for (uint32_t lap = 0; lap < 4; ++lap) {
            // A lap of 1,302.65 m at 29 to 32.5 m/s: 40 to 45 s.
            EXPECT_GT(truth.laps[lap][0], 40000.0);
            EXPECT_NEAR(double(theLapTable().getSplitTime(lap, 0)), truth.laps[lap][0], 10.0) << lap;
        }
    }
}

TEST_F(LapTiming, ASplitLineNeverCrossedEndsItsLapAtTheFinish)
{
    eOptions o;
    addLog(o);
    eTrackModel& track = theTrackModel();
    ASSERT_TRUE(track.buildFromLog(2, 0.3f, 80.0f));
    // Taken before the line is moved, because trueSplits reads the track's points.
    const eTrueSplits truth = trueSplits(track, samples, o.oval, o.lapSpeeds.size());
    // Section 1's line moves 100 m off the road: no lap ever crosses it.
    track.points[size_t(track.sections[1].start)].latitude += 9000;
    // The point was changed directly in the model, so the laps have to be timed again by hand.
    theLapTable().rebuild();
    const uint32_t laps = theLapTable().getLapCount();
    ASSERT_EQ(laps, 5u);
    for (uint32_t lap = 0; lap < laps; ++lap) {
        // Only split 0 belongs to the moved line, but the lines are looked for in order, so those
        // after it stay unknown as well.
        for (size_t s = 0; s < 3; ++s)
            EXPECT_EQ(theLapTable().getSplitTime(lap, s), unknownSplit) << lap << " " << s;
        // The lap still has its time: the search stopped at the finish.
        EXPECT_NEAR(double(theLapTable().getSplitTime(lap, 3)), truth.laps[lap][3], 10.0) << lap;
        // With both splits unknown the difference of the two markers would be 0, which would read
        // as a real time.
        EXPECT_EQ(theLapTable().getSectionTime(lap, 1), unknownSplit);
    }
}

TEST_F(LapTiming, ClearingTheLogsDropsTheirSplits)
{
    addLog(eOptions{});
    ASSERT_TRUE(theTrackModel().buildFromLog(2, 0.3f, 80.0f));
    theLapTable().rebuild();
    ASSERT_TRUE(theLapTable().hasLaps());
    // The track stays loaded, but with the segments gone there are no laps left to time, and a
    // split asked for gives the unknown marker.
    theLapTable().clearSegments();
    EXPECT_FALSE(theLapTable().hasLaps());
    EXPECT_EQ(theLapTable().getSplitTime(0, 0), unknownSplit);
}

} // namespace

namespace {
// Compresses with the gzip command, so the loader is tested on streams the model did not write
// itself. The -n option leaves the file name and time out of the header, and equal content gives
// equal bytes.
std::vector<uint8_t> gzipped(const std::vector<uint8_t>& content)
{
    const std::string in = eTestEnv::freshFolder("laptiming_gz") + "/content";
    eTestEnv::writeFile(in, std::string(content.begin(), content.end()));
    std::string out;
    EXPECT_EQ(eTestEnv::run("gzip -n -c '" + in + "' > '" + in + ".gz'", &out), 0) << out;
    const std::string z = eTestEnv::readFile(in + ".gz");
    return std::vector<uint8_t>(z.begin(), z.end());
}
} // namespace
