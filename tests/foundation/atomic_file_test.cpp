/*
 * Saves files through a temporary file that takes the target's place on commit, and checks after
 * each save what the folder holds. Both routes are used: the one-call functions, and the writers
 * with their order of open, write and commit. The first tests cover targets where a plain rename
 * would do harm or fail, such as links, pipes and very long names, and the temporaries left by
 * earlier runs. The later ones cover generated text files, which add line-end conversion and a
 * warning to the user on top of the same saving. Each test works in a fresh folder, so a full
 * listing shows any file left behind.
 */
#include "foundation/atomic_file.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <set>
#include <string>

namespace {
// Returns a sorted set, so comparisons don't depend on the order in which readdir delivers the
// entries. A folder that can't be opened gives an empty set.
std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* e = dir ? readdir(dir) : nullptr)
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.insert(e->d_name);
    if (dir)
        closedir(dir);
    return names;
}

bool isLink(const std::string& path)
{
    struct stat st{};
    // lstat looks at the link itself; stat would follow it and report the file behind it.
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

wxString native(const std::string& path) { return wxString::FromUTF8(path); }
} // namespace

TEST(AtomicFile, SavingThroughASymbolicLinkReplacesTheFileItNames)
{
    const std::string folder = eTestEnv::freshFolder("atomic-links");
    ASSERT_EQ(mkdir((folder + "/real").c_str(), 0755), 0);
    eTestEnv::writeFile(folder + "/real/project.kvq", "old");
    // A relative target counts from the link's own folder, not from the working directory. The
    // second link is absolute and points to the first, so saving through it has to follow two
    // steps.
    ASSERT_EQ(symlink("real/project.kvq", (folder + "/relative.kvq").c_str()), 0);
    ASSERT_EQ(symlink((folder + "/relative.kvq").c_str(), (folder + "/chain.kvq").c_str()), 0);

    ASSERT_EQ(saveFileAtomically(native(folder + "/relative.kvq"), "new", 3), eSaveResult::ok);
    EXPECT_TRUE(isLink(folder + "/relative.kvq"));
    EXPECT_EQ(eTestEnv::readFile(folder + "/real/project.kvq"), "new");

    eAtomicFileWriter writer;
    ASSERT_TRUE(writer.open(native(folder + "/chain.kvq")));
    ASSERT_TRUE(writer.write("newer", 5));
    ASSERT_EQ(writer.commit(), eSaveResult::ok);
    EXPECT_TRUE(isLink(folder + "/chain.kvq"));
    EXPECT_TRUE(isLink(folder + "/relative.kvq"));
    EXPECT_EQ(eTestEnv::readFile(folder + "/real/project.kvq"), "newer");
    // Nothing is left beside the links or the file.
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"real", "relative.kvq", "chain.kvq"}));
    // The temporary belongs beside the real file, so this folder is checked for leftovers as well
    // as the one with the links.
    EXPECT_EQ(namesIn(folder + "/real"), (std::set<std::string>{"project.kvq"}));

    // A dangling link: the file it names is created, the link stays.
    ASSERT_EQ(symlink("real/fresh.kvq", (folder + "/dangling.kvq").c_str()), 0);
    ASSERT_EQ(saveFileAtomically(native(folder + "/dangling.kvq"), "x", 1), eSaveResult::ok);
    EXPECT_TRUE(isLink(folder + "/dangling.kvq"));
    EXPECT_EQ(eTestEnv::readFile(folder + "/real/fresh.kvq"), "x");
    // A loop of links fails without hanging.
    ASSERT_EQ(symlink("loop2", (folder + "/loop1").c_str()), 0);
    // Each link names the other, so following them never reaches a file.
    ASSERT_EQ(symlink("loop1", (folder + "/loop2").c_str()), 0);
    EXPECT_NE(saveFileAtomically(native(folder + "/loop1"), "x", 1), eSaveResult::ok);
}

TEST(AtomicFile, ANameNearTheSystemsLimitSaves)
{
    const std::string folder = eTestEnv::freshFolder("atomic-long");
    // Common file systems allow 255 bytes for a name. Adding ".tmp" and six characters to these
    // 250 would make 260, so the usual temporary name can't be used here.
    const std::string name = std::string(246, 'n') + ".kvq";  // 250 bytes
    ASSERT_EQ(saveFileAtomically(native(folder + "/" + name), "one", 3), eSaveResult::ok);
    eAtomicFileWriter writer;
    ASSERT_TRUE(writer.open(native(folder + "/" + name)));
    // The temporary beside it has a short name.
    for (const std::string& n : namesIn(folder))
        if (n != name)
            EXPECT_EQ(n.size(), 27u) << n;  // "." + 16 hex digits + ".tmp" + 6
    // While the writer is open, the folder holds the saved file and one temporary. After the
    // commit the temporary is gone.
    EXPECT_EQ(namesIn(folder).size(), 2u);
    ASSERT_TRUE(writer.write("two", 3));
    ASSERT_EQ(writer.commit(), eSaveResult::ok);
    EXPECT_EQ(eTestEnv::readFile(folder + "/" + name), "two");
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{name}));
}

TEST(AtomicFile, StaleTemporariesOfTheSameFileAreSweptAndOthersKept)
{
    const std::string folder = eTestEnv::freshFolder("atomic-sweep");
    // Learn the temporary names of a.kvq from a writer that is still open.
    std::set<std::string> before = namesIn(folder);
    std::string temporary;
    {
        // The inner block ends the probe's life without a commit. Its temporary must vanish with
        // it, or it would turn up as a recent file in the final listing.
        eAtomicFileWriter probe;
        ASSERT_TRUE(probe.open(native(folder + "/a.kvq")));
        for (const std::string& n : namesIn(folder))
            if (!before.count(n))
                temporary = n;
    }
    ASSERT_EQ(temporary.size(), 15u) << temporary;  // "a.kvq.tmp" + 6
    EXPECT_EQ(temporary.rfind("a.kvq.tmp", 0), 0u) << temporary;
    // Cuts off the six varying characters. The names made below put six others in their place, so
    // they look like temporaries of a.kvq.
    const std::string prefix = temporary.substr(0, temporary.size() - 6);
    const std::string stale = folder + "/" + prefix + "OLD123";
    const std::string recent = folder + "/" + prefix + "NEW123";
    const std::string otherFile = folder + "/b.kvq.tmpOLD123";
    for (const std::string& path : {stale, recent, otherFile})
        eTestEnv::writeFile(path, "left by a crash");
    // Sets access and modification time two hours back. The recent file keeps its present time,
    // because it could belong to a writer that is still at work.
    const struct timeval twoHoursAgo[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
    ASSERT_EQ(utimes(stale.c_str(), twoHoursAgo), 0);
    // Just as old as the stale file, so if it survives, that is due to its name and not to its
    // age.
    ASSERT_EQ(utimes(otherFile.c_str(), twoHoursAgo), 0);

    ASSERT_EQ(saveFileAtomically(native(folder + "/a.kvq"), "a", 1), eSaveResult::ok);
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"a.kvq", prefix + "NEW123", "b.kvq.tmpOLD123"}));
}

TEST(AtomicFile, WriterWritesADeviceOrPipeInPlace)
{
    // Renaming a temporary file over a pipe (or /dev/full) would replace the node itself.
    const std::string folder = eTestEnv::freshFolder("atomic-fifo");
    const std::string fifo = folder + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reading end is opened first, since opening a pipe for writing normally blocks until
    // there is a reader. O_NONBLOCK lets this open return although no writer exists yet.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    eAtomicFileWriter writer;
    ASSERT_TRUE(writer.open(native(fifo)));
    EXPECT_TRUE(writer.write("abc", 3));
    EXPECT_EQ(writer.commit(), eSaveResult::ok);
    char got[8] = {};
    // The array is zeroed and larger than the three bytes, so what was read ends in a zero and can
    // be compared as a string.
    EXPECT_EQ(::read(reader, got, sizeof got), 3);
    EXPECT_STREQ(got, "abc");
    ::close(reader);
    struct stat st{};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"pipe"});
}

#include "foundation/generated_file.h"
#include "support/scripted_prompt.h"

namespace {
TEST(GeneratedFile, LineEndsAsCrLfWithoutAByteOrderMark)
{
    struct eCase {
        const char* text;
        const char* bytes;
    };
    // A CR is added just before an LF that has none, and a lone CR stays as it is. The degree
    // sign's literal is split because the C after it would otherwise be read as another hex digit.
    const eCase cases[] = {
        {"", ""},
        {"a\nb\n", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        // Texts already with CR LF (units tables, track headers) stay as they are.
        {"x\r\ny\n", "x\r\ny\r\n"},
        {"\r", "\r"},
        {"\xC2\xB0" "C\n", "\xC2\xB0" "C\r\n"},
    };
    const std::string folder = eTestEnv::freshFolder("generated-files");
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(crLfText(c.text), c.bytes);
        ASSERT_TRUE(writeGeneratedFile(native(folder + "/out.h"), c.text));
        EXPECT_EQ(eTestEnv::readFile(folder + "/out.h"), c.bytes);
    }
    // In parts, a CR at the end of one and its LF at the start of the next stay one line end.
    eGeneratedFileWriter parts;
    ASSERT_TRUE(parts.open(native(folder + "/parts.h")));
    EXPECT_TRUE(parts.write("one\r"));
    // The writer has to remember that the last part ended in CR, or this LF would get a second
    // one. The empty part further down must not disturb that memory, and the last "\n" is an empty
    // line of its own.
    EXPECT_TRUE(parts.write("\ntwo\n"));
    EXPECT_TRUE(parts.write(""));
    EXPECT_TRUE(parts.write("\n"));
    EXPECT_EQ(parts.commit(), eSaveResult::ok);
    EXPECT_EQ(eTestEnv::readFile(folder + "/parts.h"), "one\r\ntwo\r\n\r\n");
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"out.h", "parts.h"}));
}

TEST(GeneratedFile, FailuresAreReportedByNameAndTheOlderFileStays)
{
    const std::string folder = eTestEnv::freshFolder("generated-failures");
    testPrompt().clear();
    // A folder in the file's place, and a folder that is not there.
    ASSERT_EQ(mkdir((folder + "/taken.h").c_str(), 0755), 0);
    EXPECT_FALSE(writeGeneratedFile(native(folder + "/taken.h"), "x\n"));
    EXPECT_FALSE(writeGeneratedFile(native(folder + "/missing/a.h"), "x\n"));
    eGeneratedFileWriter blocked;
    EXPECT_FALSE(blocked.open(native(folder + "/taken.h")));
    // A commit after a failed open still reports the failure to create the file, so a caller that
    // checks nothing but the commit learns of it.
    EXPECT_EQ(blocked.commit(), eSaveResult::cannotCreate);
    // Cut off by a file size limit part-way.
    eTestEnv::writeFile(folder + "/kept.h", "old");
    const std::string big(100000, 'x');
    // The checks inside are folded into one exit status. The function must run in a process of its
    // own, since its clear() leaves the two warnings recorded above untouched for the comparison
    // at the end.
    const int status = eTestEnv::runWithFileSizeLimit(4096, [&] {
        testPrompt().clear();
        const bool written = writeGeneratedFile(native(folder + "/kept.h"), big + "\n");
        const bool told = testPrompt().count() == 1 && testPrompt().last().message == "Cannot write file 'kept.h'";
        eGeneratedFileWriter parts;
        const bool opened = parts.open(native(folder + "/kept.h"));
        // 100000 bytes can't fit under the limit of 4096, so the write fails, and the commit after
        // it must not replace the older file.
        const bool partWritten = parts.write(big);
        const bool committed = parts.commit() == eSaveResult::ok;
        return !written && told && opened && !partWritten && !committed ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(eTestEnv::readFile(folder + "/kept.h"), "old");
    EXPECT_EQ(eTestEnv::folderListing(folder), "kept.h\ntaken.h\n");
    std::vector<std::string> said;
    for (const ePromptRecord& r : testPrompt().records())
        said.push_back((r.caption + ": " + r.message).utf8_string());
    // The warnings name the file without its folder. There are two, from the two
    // writeGeneratedFile calls; the writer that failed to open reports through its return values
    // alone.
    EXPECT_EQ(said, (std::vector<std::string>{"WARNING: Cannot open file 'taken.h' for writing",
                                              "WARNING: Cannot open file 'a.h' for writing"}));
}
} // namespace
