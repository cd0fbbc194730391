// Reference track files as stored: the input is the whole file (gzip), or (flags bit 0) its
// content wrapped in gzip by the harness. A refused file leaves the model as it was; a taken
// one holds sections without gaps inside its points and ascending sector ends.
//
// Input: a flags byte, then the file or its content.
#include "model/laptiming/track_model.h"
#include "foundation/trace.h"
#include "gzip_wrap.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool muted = (setTraceMuted(true), true);
    (void)muted;
    if (size < 1)
        return 0;
    std::vector<uint8_t> file(data + 1, data + size);
    if (data[0] & 1)
        file = fuzzGzipWrap(file);
    eTrackModel model;
    model.points = {eTrackPoint{1, 2}};
    model.stepLengths = {3};
    model.sections = {eTrackSection{0, 1, 0.03, eSectionKind::straight}};
    model.sectorEnds = {0};
    const std::vector<uint8_t> before = model.serialize();
    if (!model.loadFromBytes(file.data(), file.size())) {
        if (model.serialize() != before)
            abort();
        return 0;
    }
    int32_t start = 0;
    for (const eTrackSection& s : model.sections) {
        if (s.start != start || s.end < s.start || size_t(s.end) > model.points.size())
            abort();
        start = s.end;
    }
    for (size_t i = 0; i < model.sectorEnds.size(); ++i)
        if (model.sectorEnds[i] >= model.sections.size() || (i > 0 && model.sectorEnds[i] <= model.sectorEnds[i - 1]))
            abort();
    // The edits walk the loaded lists.
    model.splitSection(0);
    model.removeSection(model.sectionCount() - 1);
    model.mergeShortStraights(50);
    model.setSectionLength(0, 10);
    for (int32_t s = 0; s < model.sectorCount(); ++s)
        (void)model.getSectorLength(s);
    return 0;
}
