/*
 * Checks LZF compression and decompression against fixed byte streams and against each other. The
 * helpers wrap the calls into byte vectors and split streams into literal runs and back
 * references, so that tests can assert on lengths and distances as well as on round trips. Chunk
 * tests carry one state, with its table and ring, from call to call, since later chunks may refer
 * to bytes of earlier ones. Their output must therefore be decoded in the order it was made,
 * either joined into one stream or piece by piece with the decoded bytes kept in front of the
 * output.
 */
#include "foundation/lzf.h"

#include "support/compression_corpus.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <thread>
#include <string>
#include <vector>

using eCompressionCorpus::eBytes;

namespace {

eBytes bytesOf(const std::string& s) { return eBytes(s.begin(), s.end()); }

eBytes repeated(uint8_t b, size_t n) { return eBytes(n, b); }

// A capacity of 0 stands for the default of twice the input plus 16 bytes, so this helper cannot
// ask for an output without room. A result of 0 or less comes back as an empty vector.
eBytes compressWhole(const eBytes& in, uint32_t capacity = 0)
{
    eBytes out(capacity ? capacity : 2 * in.size() + 16);
    const int m = lzf_compress(in.data(), uint32_t(in.size()), out.data(), uint32_t(out.size()));
    out.resize(size_t(m > 0 ? m : 0));
    return out;
}

// Decodes into an area of exactly capacity bytes (so that ASan sees any write past it).
struct eDecoded {
    int result;
    int error;
    eBytes bytes;
};
// errno is cleared before the call and copied right after it, before the vector is touched, so
// error is 0 unless the decoder set it. A failed call returns no bytes even if some were written.
eDecoded decode(const eBytes& in, size_t capacity)
{
    eBytes out(capacity);
    errno = 0;
    const int r = lzf_decompress(in.data(), uint32_t(in.size()), out.data(), uint32_t(capacity));
    const int e = errno;
    out.resize(size_t(r > 0 ? r : 0));
    return {r, e, out};
}

// A literal run has reference false and distance 0; its length counts the literals without the
// control byte.
struct eToken {
    bool reference;
    uint32_t length;
    uint32_t distance;
};

// Splits a well-formed stream into its tokens.
std::vector<eToken> tokens(const eBytes& s)
{
    std::vector<eToken> t;
    size_t i = 0;
    while (i < s.size()) {
        const uint8_t c = s[i++];
        if (c < 0x20) {
            t.push_back({false, c + 1u, 0});
            // The index already stands behind the control byte, so this skips just the literals:
            // 0x02 skips three. A run that is cut off carries the index past the end, which the
            // check after the loop reports.
            i += c + 1u;
            continue;
        }
        // Length codes 4 to 30 give 3 to 29 bytes, for example 0x50 >> 3 = 10 gives 9. Code 31
        // takes a further byte, read before the offset byte, and covers 30 to 285.
        uint32_t length = (c >> 3) - 1u;
        if ((c >> 3) == 31)
            length = s.at(i++) + 30u;
        // The low three control bits are the high part of the offset, which is stored less one:
        // 0x27 0xFF gives 0x7FF + 1 = 2048, the farthest distance. at() throws if the offset byte
        // is absent.
        const uint32_t distance = (((c & 7u) << 8) | s.at(i++)) + 1u;
        t.push_back({true, length, distance});
    }
    EXPECT_EQ(i, s.size()) << "stream ends inside a token";
    return t;
}

// Gives 0 for a stream without references, so an upper limit on the distance holds for pure
// literals too.
uint32_t maxDistance(const eBytes& s)
{
    uint32_t m = 0;
    for (const eToken& t : tokens(s))
        if (t.reference)
            m = std::max(m, t.distance);
    return m;
}

// Looks for exactly this distance, so chance matches in random filler at other distances do not
// count.
bool hasDistance(const eBytes& s, uint32_t distance)
{
    for (const eToken& t : tokens(s))
        if (t.reference && t.distance == distance)
            return true;
    return false;
}

using eCompressor = int (*)(const void*, uint32_t, void*, uint32_t);

// Pairs a compressor with the name shown in failure traces. The four functions share one
// signature, so a test can loop over them.
struct eNamedCompressor {
    const char* name;
    eCompressor fn;
};

const eNamedCompressor compressors[] = {
    {"lzf_compress", lzf_compress},
    {"lzuf_compressChunked", lzuf_compressChunked},
    {"lzuf_compressPackets", lzuf_compressPackets},
    {"lzuf_compressWhole", lzuf_compressWhole},
};

} // namespace

TEST(LzfCompress, ExactStreams)
{
    eBytes distinct33;
    for (int i = 0; i <= 0x20; ++i)
        distinct33.push_back(uint8_t(i));
    // A control byte holds at most 32 literals (0x1F), so the 33rd byte needs a run of its own:
    // 0x00 0x20.
    eBytes expected33 = {0x1F};
    for (int i = 0; i < 32; ++i)
        expected33.push_back(uint8_t(i));
    expected33.push_back(0x00);
    expected33.push_back(0x20);

    const struct {
        const char* name;
        eBytes input;
        eBytes stream;
    } cases[] = {
        {"one byte", bytesOf("a"), {0x00, 0x61}},
        {"two bytes", bytesOf("ab"), {0x01, 0x61, 0x62}},
        {"33 distinct bytes", distinct33, expected33},
        {"100 x a", repeated('a', 100), {0x00, 0x61, 0xF8, 0x45, 0x00}},
        {"300 x a", repeated('a', 300), {0x00, 0x61, 0xF8, 0xFF, 0x00, 0x78, 0x00}},
        {"abc x 4 ends in a reference", bytesOf("abcabcabcabc"), {0x02, 0x61, 0x62, 0x63, 0x50, 0x02}},
        {"short reference of 29", repeated('z', 30), {0x00, 0x7A, 0xF0, 0x00}},
        {"long reference of 30", repeated('z', 31), {0x00, 0x7A, 0xF8, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compressWhole(c.input), c.stream);
        // The capacity is exactly the input's size, so the decoder must finish with no spare room.
        // For 300 x a that is 1 literal + 285 + 14 bytes from the two references.
        const eDecoded d = decode(c.stream, c.input.size());
        EXPECT_EQ(d.result, int(c.input.size()));
        EXPECT_EQ(d.bytes, c.input);
    }
}

// Earlier calls of a thread leave nothing that changes the stream of a later one: each input
// compressed after many others gives the bytes it gives as the first call of a new thread.
TEST(LzfCompress, EarlierCallsChangeNothing)
{
    std::mt19937 rng(11);
    std::vector<eBytes> inputs;
    for (int k = 0; k < 300; ++k) {
        eBytes in(10 + rng() % 400);
        // Two to four different letters make repeats frequent, so the streams depend on which
        // earlier positions the compressor finds.
        const uint32_t letters = 2 + rng() % 3;
        for (auto& b : in)
            b = uint8_t('a' + rng() % letters);
        inputs.push_back(in);
    }
    std::vector<eBytes> fresh(inputs.size());
    // Joining inside the statement runs the threads one after another and keeps the captured k and
    // vectors valid while each works. A new thread starts with fresh thread-local data, which
    // makes its result the reference.
    for (size_t k = 0; k < inputs.size(); ++k)
        std::thread([&] { fresh[k] = compressWhole(inputs[k]); }).join();
    for (size_t k = 0; k < inputs.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(compressWhole(inputs[k]), fresh[k]);
    }
}

TEST(LzfCompress, EmptyInputOrNoRoomGivesZero)
{
    const eBytes in = bytesOf("abcabcabcabc");
    uint8_t out[64];
    EXPECT_EQ(lzf_compress(in.data(), 0, out, sizeof out), 0);
    EXPECT_EQ(lzf_compress(in.data(), uint32_t(in.size()), out, 0), 0);
    EXPECT_EQ(lzuf_compressChunked(in.data(), 0, out, sizeof out), 0);
    EXPECT_EQ(lzuf_compressPackets(in.data(), 0, out, sizeof out), 0);
    EXPECT_EQ(lzuf_compressWhole(in.data(), 0, out, sizeof out), 0);
}

TEST(LzfCompress, WholeBufferReachesBack2048ChunksOnly2045)
{
    // The same 8 bytes again at distance d, random filler between them.
    for (uint32_t d : {2045u, 2046u, 2048u, 2049u}) {
        SCOPED_TRACE(d);
        // The input is d + 8 bytes long, so the second marker is also the end of the data.
        eBytes in = eCompressionCorpus::random(d + 8, 11);
        const eBytes marker = bytesOf("KESTREL!");
        std::copy(marker.begin(), marker.end(), in.begin());
        std::copy(marker.begin(), marker.end(), in.begin() + d);

        const eBytes whole = compressWhole(in);
        // Distances 2046 and 2048 separate the two compressors: lzf_compress uses them, while
        // lzuf_compressWhole must not. 2045 is in reach of both and 2049 of neither.
        EXPECT_EQ(hasDistance(whole, d), d <= 2048);

        eBytes chunked(2 * in.size() + 16);
        const int m = lzuf_compressWhole(in.data(), uint32_t(in.size()), chunked.data(), uint32_t(chunked.size()));
        // Must stop the test here, because a negative result turned into size_t would be a huge
        // size.
        ASSERT_GT(m, 0);
        chunked.resize(size_t(m));
        EXPECT_EQ(hasDistance(chunked, d), d <= 2045);
        EXPECT_LE(maxDistance(chunked), 2045u);
        EXPECT_EQ(decode(chunked, in.size()).bytes, in);
        EXPECT_EQ(decode(whole, in.size()).bytes, in);
    }
}

TEST(LzfDecompress, Streams)
{
    // Holds 286 bytes: one literal and the longest reference of 255 + 30 = 285.
    eBytes ref285 = repeated(0x41, 286);
    const struct {
        const char* name;
        eBytes stream;
        size_t capacity;
        int result;
        int error;
        eBytes output;
    } cases[] = {
        {"one literal", {0x00, 0x41}, 16, 1, 0, {0x41}},
        {"literal run", {0x02, 0x41, 0x42, 0x43}, 16, 3, 0, {0x41, 0x42, 0x43}},
        {"reference at distance 1", {0x00, 0x41, 0x20, 0x00}, 16, 4, 0, {0x41, 0x41, 0x41, 0x41}},
        {"longest reference", {0x00, 0x41, 0xF8, 0xFF, 0x00}, 300, 286, 0, ref285},
        {"capacity exact, last token a reference", {0x00, 0x41, 0x20, 0x00}, 4, 4, 0, {0x41, 0x41, 0x41, 0x41}},
        {"capacity exact, last token literals", {0x02, 0x41, 0x42, 0x43}, 3, 3, 0, {0x41, 0x42, 0x43}},
        {"reference one byte short of room", {0x00, 0x41, 0x20, 0x00}, 3, 0, E2BIG, {}},
        {"literal run one byte short of room", {0x02, 0x41, 0x42, 0x43}, 2, 0, E2BIG, {}},
        {"no room at all", {0x00, 0x41}, 0, 0, E2BIG, {}},
        {"empty input", {}, 16, 0, EINVAL, {}},
        {"reference first", {0x20, 0x00}, 16, 0, EINVAL, {}},
        {"reference before the output", {0x01, 0x41, 0x42, 0x20, 0x02}, 16, 0, EINVAL, {}},
        {"literal run cut off", {0x02, 0x41}, 16, 0, EINVAL, {}},
        {"control byte last", {0x00, 0x41, 0x20}, 16, 0, EINVAL, {}},
        {"long reference without extension", {0x00, 0x41, 0xF8}, 300, 0, EINVAL, {}},
        {"long reference without offset", {0x00, 0x41, 0xF8, 0x00}, 300, 0, EINVAL, {}},
    };
    // Two kinds of failure are told apart. Valid tokens that need more room than the capacity give
    // E2BIG, as 1 + 3 bytes into 3 do; a malformed stream gives EINVAL, such as distance 3 after
    // only two output bytes. Both return 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const eDecoded d = decode(c.stream, c.capacity);
        EXPECT_EQ(d.result, c.result);
        if (c.error)
            EXPECT_EQ(d.error, c.error);
        else
            EXPECT_EQ(d.error, 0) << "errno is left alone on success";
        EXPECT_EQ(d.bytes, c.output);
    }
    // Fixes the numeric values too, so a platform that numbers these errors differently fails
    // here.
    EXPECT_EQ(E2BIG, 7);
    EXPECT_EQ(EINVAL, 22);
}

TEST(LzfDecompress, FailureKeepsWhatWasWritten)
{
    // Two good literals, then a run cut off by the end of the input.
    const eBytes stream = {0x00, 0x41, 0x00, 0x42, 0x05, 0x43};
    // Calls the decoder directly, because decode() drops the bytes of a failed call. The last
    // control byte 0x05 asks for six literals where one is left.
    uint8_t out[16] = {};
    errno = 0;
    EXPECT_EQ(lzf_decompress(stream.data(), uint32_t(stream.size()), out, sizeof out), 0);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(out[0], 0x41);
    EXPECT_EQ(out[1], 0x42);
}

TEST(LzfDecompress, ReferencesReachIntoTheHistory)
{
    // 2048 history bytes directly in front of the output.
    eBytes area(lzufHistorySize + 16);
    // Neighbouring bytes differ by 7 modulo 256, so a distance that is off by one copies visibly
    // wrong values. The history starts with 1, 8, 15.
    for (size_t i = 0; i < lzufHistorySize; ++i)
        area[i] = uint8_t(i * 7 + 1);
    uint8_t* history = area.data();
    uint8_t* out = area.data() + lzufHistorySize;

    const eBytes farthest = {0x27, 0xFF};  // 3 bytes at distance 2048: the history's first byte
    EXPECT_EQ(lzuf_decompressWithHistory(farthest.data(), 2, history, out, 16), 3);
    EXPECT_EQ(out[0], history[0]);
    EXPECT_EQ(out[1], history[1]);
    EXPECT_EQ(out[2], history[2]);

    // A shorter history: distance 11 with 10 history bytes is before its start.
    const eBytes beyond = {0x20, 0x0A};
    errno = 0;
    EXPECT_EQ(lzf_decompressWithHistory(beyond.data(), 2, out - 10, out, 16), 0);
    EXPECT_EQ(errno, EINVAL);
    // Offset byte 0x09 means distance 10, exactly the first of the ten history bytes, so the limit
    // itself is allowed.
    const eBytes inside = {0x20, 0x09};
    EXPECT_EQ(lzf_decompressWithHistory(inside.data(), 2, out - 10, out, 16), 3);
    EXPECT_EQ(out[0], out[-10]);

    // A history start behind the output is a caller's mistake, never a licence to read.
    const eBytes literal = {0x00, 0x41};
    errno = 0;
    EXPECT_EQ(lzf_decompressWithHistory(literal.data(), 2, out + 1, out, 16), 0);
    EXPECT_EQ(errno, EINVAL);
}

TEST(LzufCompressChunk, ChunksOnOneStateReferToEarlierChunks)
{
    // The caller supplies the table and the ring. Both vectors have to live as long as the state
    // is used.
    std::vector<uint16_t> table(lzufTableEntries);
    std::vector<uint8_t> ring(lzufRingSize);
    eLzufState state;
    lzuf_initState(&state, ring.data(), table.data());

    const eBytes first = bytesOf("hello world, hello");
    const eBytes second = bytesOf("hello world");
    eBytes out1(64), out2(64);
    const int m1 = lzuf_compressChunk(first.data(), uint32_t(first.size()), out1.data(), 64, &state);
    // The position counts input bytes over all chunks, not output bytes: 18 after the first, 18 +
    // 11 = 29 after the second.
    EXPECT_EQ(state.position, 18);
    const int m2 = lzuf_compressChunk(second.data(), uint32_t(second.size()), out2.data(), 64, &state);
    EXPECT_EQ(state.position, 29);
    out1.resize(size_t(m1));
    out2.resize(size_t(m2));

    // 0x0C announces the 13 literals of "hello world, ". The reference 0x30 0x0C then copies 5
    // bytes from distance 13, the first "hello".
    eBytes expected1 = {0x0C};
    for (char c : std::string("hello world, "))
        expected1.push_back(uint8_t(c));
    expected1.push_back(0x30);
    expected1.push_back(0x0C);
    EXPECT_EQ(out1, expected1);
    // Nothing but references into the first chunk: 5 bytes at distance 5 for "hello", then 6 bytes
    // at distance 18 for " world". Taken alone this stream would reach before its output.
    EXPECT_EQ(out2, (eBytes{0x30, 0x04, 0x38, 0x11}));

    eBytes stream = out1;
    stream.insert(stream.end(), out2.begin(), out2.end());
    EXPECT_EQ(decode(stream, 29).bytes, bytesOf("hello world, hellohello world"));
}

TEST(LzufCompressChunk, FailureLeavesThePositionAlone)
{
    std::vector<uint16_t> table(lzufTableEntries);
    std::vector<uint8_t> ring(lzufRingSize);
    eLzufState state;
    lzuf_initState(&state, ring.data(), table.data());
    const eBytes in = eCompressionCorpus::random(100);
    eBytes out(50);
    // 100 random bytes do not fit into 50. The position stays 0, so it counts only input that has
    // gone into a finished stream.
    EXPECT_EQ(lzuf_compressChunk(in.data(), 100, out.data(), 50, &state), 0);
    EXPECT_EQ(state.position, 0);
    EXPECT_EQ(lzuf_compressChunk(in.data(), 0, out.data(), 50, &state), 0);
    EXPECT_EQ(lzuf_compressChunk(in.data(), 100, out.data(), 0, &state), 0);
}

// Device pages: 512-byte chunks on one state, decoded one call and page by page against a
// 2,048-byte history in front of the output, as the log download does.
TEST(LzufCompressChunk, PageByPageDecodingEqualsOneCall)
{
    constexpr size_t page = 512;
    for (const auto& sample : eCompressionCorpus::standardSamples()) {
        SCOPED_TRACE(sample.name);
        const eBytes& in = sample.bytes;
        std::vector<uint16_t> table(lzufTableEntries);
        std::vector<uint8_t> ring(lzufRingSize);
        eLzufState state;
        lzuf_initState(&state, ring.data(), table.data());

        std::vector<eBytes> pages;
        eBytes stream;
        for (size_t at = 0; at < in.size(); at += page) {
            const size_t n = std::min(page, in.size() - at);
            // Sized by the worst-case bound for this page, so that even a sample that does not
            // compress must give a result above 0.
            eBytes out(lzfOutputBound(uint32_t(n)));
            const int m = lzuf_compressChunk(in.data() + at, uint32_t(n), out.data(), uint32_t(out.size()), &state);
            ASSERT_GT(m, 0);
            out.resize(size_t(m));
            EXPECT_LE(maxDistance(out), uint32_t(lzufChunkMaxDistance));
            stream.insert(stream.end(), out.begin(), out.end());
            pages.push_back(out);
        }
        ASSERT_EQ(state.position, int32_t(in.size()));
        EXPECT_EQ(decode(stream, in.size()).bytes, in);

        // Window: 2048 bytes of history (zeros at first), then one page of output.
        eBytes window(lzufHistorySize + page, 0);
        // Collects the pages' output separately, since each page is decoded over the previous one
        // in the window.
        eBytes decoded;
        size_t historyBytes = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p);
            uint8_t* out = window.data() + lzufHistorySize;
            // Only the bytes really decoded so far count as history.
            const uint8_t* historyStart = out - historyBytes;
            // The history grows with the pages: none for the first, 1024 bytes for the third, 2048
            // from the fifth on. A reference before historyStart would fail instead of quietly
            // reading the window's initial zeros.
            const int d = lzuf_decompressWithHistory(pages[p].data(), uint32_t(pages[p].size()), historyStart, out,
                                                     uint32_t(page));
            ASSERT_GT(d, 0) << "errno " << errno;
            decoded.insert(decoded.end(), out, out + d);
            // Slides the window by the bytes just decoded, so that the newest 2048 bytes again end
            // right in front of the output. The two ranges overlap, which memcpy does not allow.
            // Shifting by d and not by a full page also suits a short last page.
            std::memmove(window.data(), window.data() + d, lzufHistorySize);
            historyBytes = std::min<size_t>(lzufHistorySize, historyBytes + size_t(d));
        }
        EXPECT_EQ(decoded, in);
    }
}

TEST(LzufCompress, EveryCompressorRoundTrips)
{
    auto samples = eCompressionCorpus::standardSamples();
    // A packet stream whose last packet is cut by the end of the data.
    eBytes cut = eCompressionCorpus::packets(40);
    cut.resize(cut.size() - 5);
    samples.push_back({"cut packet", cut});
    // 17 bytes stop just before index 17, which holds the length of the first packet, so the
    // packet compressor has no length to read.
    samples.push_back({"leading block only", eBytes(cut.begin(), cut.begin() + 17)});
    for (const auto& sample : samples) {
        for (const auto& c : compressors) {
            SCOPED_TRACE(sample.name + " / " + c.name);
            const eBytes& in = sample.bytes;
            eBytes out(2 * in.size() + 16);
            const int m = c.fn(in.data(), uint32_t(in.size()), out.data(), uint32_t(out.size()));
            ASSERT_GT(m, 0);
            out.resize(size_t(m));
            // Only lzf_compress may use the format's full reach of 2048; the other three keep to
            // the chunk limit.
            const uint32_t limit = c.fn == lzf_compress ? 2048u : uint32_t(lzufChunkMaxDistance);
            EXPECT_LE(maxDistance(out), limit);
            EXPECT_EQ(decode(out, in.size()).bytes, in);
            // Random-like samples cannot shrink, so halving is asked only of these three. The
            // names have to match those in the corpus, or the check is silently skipped.
            if (sample.name == "zeros" || sample.name == "text" || sample.name == "packets") {
                EXPECT_LT(out.size(), in.size() / 2) << "compresses";
            }
        }
    }
}

TEST(LzufCompress, StreamsStayWithinTheirCapacity)
{
    const eBytes in = eCompressionCorpus::packets(50);
    for (const auto& c : compressors) {
        SCOPED_TRACE(c.name);
        eBytes roomy(2 * in.size() + 16);
        const int m = c.fn(in.data(), uint32_t(in.size()), roomy.data(), uint32_t(roomy.size()));
        ASSERT_GT(m, 0);
        // One byte less than the stream needs (plus the end reserve): nothing fits.
        eBytes tight(size_t(m) - 1);
        // Too little room has to give 0, not the length of a partial stream.
        EXPECT_EQ(c.fn(in.data(), uint32_t(in.size()), tight.data(), uint32_t(tight.size())), 0);
        // The worst-case bound always suffices.
        const eBytes noise = eCompressionCorpus::random(5000, 9);
        eBytes bound(lzfOutputBound(uint32_t(noise.size())));
        const int r = c.fn(noise.data(), uint32_t(noise.size()), bound.data(), uint32_t(bound.size()));
        EXPECT_GT(r, 0);
    }
}

TEST(LzufCompress, PacketChunksFollowThePacketLengths)
{
    // With chunk boundaries at the packets, the packet driver's stream equals compressing
    // each packet as one chunk on one state: within the first 2,048 bytes (30 packets) and
    // far beyond them (400 packets, where the driver takes the history from the input).
    for (const size_t packets : {size_t(30), size_t(400)}) {
        SCOPED_TRACE(packets);
        const eBytes in = eCompressionCorpus::packets(packets);
        std::vector<uint16_t> table(lzufTableEntries);
        std::vector<uint8_t> ring(lzufRingSize);
        eLzufState state;
        lzuf_initState(&state, ring.data(), table.data());
        eBytes expected;
        size_t at = 0;
        bool first = true;
        while (at < in.size()) {
            // The second byte of a packet gives its size as 8 * (value + 1), so 0 means 8 bytes
            // and 255 means 2048. The first chunk also takes in the 16 bytes ahead of the first
            // packet, which puts that packet's length at index 17.
            const size_t n = first ? 16 + 8 * (in[17] + 1u) : 8 * (in[at + 1] + 1u);
            first = false;
            eBytes out(4169);
            const int m = lzuf_compressChunk(in.data() + at, uint32_t(n), out.data(), 4169, &state);
            ASSERT_GT(m, 0);
            expected.insert(expected.end(), out.begin(), out.begin() + m);
            at += n;
        }
        // Shows that the length bytes lead exactly to the end of the data, so the expected stream
        // covers all of it.
        ASSERT_EQ(at, in.size());
        eBytes out(2 * in.size() + 16);
        const int m = lzuf_compressPackets(in.data(), uint32_t(in.size()), out.data(), uint32_t(out.size()));
        out.resize(size_t(m));
        EXPECT_EQ(out, expected);
        // Exactly the stream's room: the last chunks go through the driver's scratch buffer.
        eBytes exact(expected.size());
        EXPECT_EQ(lzuf_compressPackets(in.data(), uint32_t(in.size()), exact.data(), uint32_t(exact.size())),
                  int(expected.size()));
        EXPECT_EQ(exact, expected);
    }
}

// lzuf_compressChunked must cut every 1024 bytes and carry its history across the cuts. Starting
// afresh at a cut would lose references to earlier chunks and change the bytes.
TEST(LzufCompress, KilobyteChunksEqualChunkCallsOnOneState)
{
    const eBytes in = eCompressionCorpus::text(10000);
    std::vector<uint16_t> table(lzufTableEntries);
    std::vector<uint8_t> ring(lzufRingSize);
    eLzufState state;
    lzuf_initState(&state, ring.data(), table.data());
    eBytes expected;
    for (size_t at = 0; at < in.size(); at += 1024) {
        // The last chunk takes what remains: a length of 10,000 gives nine full chunks and one of
        // 784.
        const size_t n = std::min<size_t>(1024, in.size() - at);
        eBytes out(2048);
        const int m = lzuf_compressChunk(in.data() + at, uint32_t(n), out.data(), 2048, &state);
        ASSERT_GT(m, 0);
        expected.insert(expected.end(), out.begin(), out.begin() + m);
    }
    eBytes out(2 * in.size() + 16);
    const int m = lzuf_compressChunked(in.data(), uint32_t(in.size()), out.data(), uint32_t(out.size()));
    out.resize(size_t(m));
    EXPECT_EQ(out, expected);
}
