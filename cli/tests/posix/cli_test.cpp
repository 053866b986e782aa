// SPDX-License-Identifier: MIT
// Runs the built converter under the names a user may start it by and checks
// its exit status, its standard output, an always empty standard error and
// the files it leaves.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "test_files.h"

namespace {

using namespace kabo_test;

// The result of one finished run. A status of -1 stands for a converter that did not exit by
// itself; it can't be mistaken for an exit status, which lies between 0 and 255.
struct Exit {
    int status = -1;
    std::string out;
};

// The ways a run can differ from a plain start. The defaults leave standard input as the test has
// it, set no limit and pass the arguments as given. Everything but the filling of the pipe takes
// effect in the child, so the test process keeps its own descriptors and limits.
struct RunOptions {
    std::optional<Bytes> stdin_bytes;  // fed through a pipe
    // The capture file is still created first, so reading it back afterwards gives an empty text.
    bool close_stdout = false;
    // In bytes, for the soft limit alone. The kernel answers a write beyond it with SIGXFSZ, which
    // ends a process by default; as run() demands a normal exit, the converter has to survive that
    // signal and report the failed write.
    std::optional<rlim_t> file_size_limit;
    bool empty_argument_vector = false;
};

// Builds the options inside the call to run(): the lambda receives default options and changes
// only what its test needs.
template <typename Set>
RunOptions with(Set set)
{
    RunOptions options;
    set(options);
    return options;
}

// Copies by length, so zero bytes in a database stay in the text and can be compared.
std::string text_of(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Starts the converter with `argv0` as its program name. Fails the test if
// anything reaches standard error or the program dies of a signal.
Exit run(const std::string& argv0, const std::vector<std::string>& args, const RunOptions& options = {})
{
    // The captured streams get a folder of their own, so a test that lists the entries of its
    // folder sees just what it and the converter put there.
    TempDir capture;
    const std::string out_path = capture / "stdout";
    const std::string err_path = capture / "stderr";
    // Standard input is in the pipe before the converter starts: it may end
    // without reading, and a later write would then meet a pipe without reader.
    int feed[2] = {-1, -1};
    if (options.stdin_bytes) {
        const Bytes& in = *options.stdin_bytes;
        if (pipe(feed) != 0) ADD_FAILURE() << "pipe";
        // Nobody reads the pipe yet, so a write larger than its capacity would block for good. The
        // size is compared with the pipe's real capacity first, to put a message in front of such
        // a hang.
        if (in.size() > static_cast<size_t>(fcntl(feed[1], F_GETPIPE_SZ))) ADD_FAILURE() << "stdin is beyond the pipe's room";
        if (write(feed[1], in.data(), in.size()) != static_cast<ssize_t>(in.size())) ADD_FAILURE() << "feeding stdin";
        // Closed before the fork, so that no process holds a writing end any more. The converter
        // then meets the end of its input after the last byte instead of waiting for more.
        close(feed[1]);
    }

    const pid_t child = fork();
    if (child == 0) {
        if (options.stdin_bytes) {
            dup2(feed[0], 0);
            close(feed[0]);
        }
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        close(out);
        close(err);
        if (options.close_stdout) close(1);
        // Set between fork and exec: the limit survives execv but leaves the test process alone.
        // The hard limit is read first and handed back unchanged. The limit also covers the
        // captured output, so a message must fit below it.
        if (options.file_size_limit) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = *options.file_size_limit;
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> argv;
        // With an empty vector the closing null pointer is the only element, and the converter
        // starts without even a program name.
        if (!options.empty_argument_vector) {
            argv.push_back(const_cast<char*>(argv0.c_str()));
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        // The program file is the same in each run and only argv[0] varies. Names such as
        // MIDIKABO.EXE can thus be tried without a file of that name.
        execv(BMPKABO_PATH, argv.data());
        // Reached only if execv failed. _exit ends the forked copy without running the test
        // program's exit handlers or flushing its buffers a second time, and 127 is a status that
        // no test here expects.
        _exit(127);
    }
    if (options.stdin_bytes) close(feed[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // WTERMSIG means something only after a death by signal, and the message is built only when
    // this check has failed.
    EXPECT_TRUE(WIFEXITED(status)) << argv0 << " ended by signal " << WTERMSIG(status);
    EXPECT_EQ(text_of(read_file(err_path)), "") << argv0 << ": standard error must stay empty";
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text_of(read_file(out_path))};
}

// Written out here in full and not taken from the converter, so a change to the program's text
// alone makes the tests fail.
const std::string bitmap_usage =
    "\n"
    "bmpkabo v2.1 by the KABO developers\n"
    "\n"
    "This program is part of the Zellix package.\n"
    "Documentation: the manual page bmpkabo(1)\n"
    "\n"
    "syntax: bmpkabo <bmp file> <pdb file> <description text>\n"
    "\n"
    "example: 1) bmpkabo zorbo.bmp zorbo.pdb \"Zorbo Quillet\"\n"
    "         2) bmpkabo tibo.bmp tibo.pdb Tibo\n"
    "\n"
    "run \"bmpkabo\" as \"bmpkabo_silent\" for no output\n"
    "\n";

const std::string midi_usage =
    "\n"
    "midikabo v2.1 by the KABO developers\n"
    "\n"
    "This program is part of the Zellix package.\n"
    "Documentation: the manual page midikabo(1)\n"
    "\n"
    "syntax: midikabo <midi file> <pdb file> <description text>\n"
    "\n"
    "example: 1) midikabo rock.mid rock.pdb \"Rock Song\"\n"
    "         2) midikabo dingdong.mid dingdong.pdb DingDong\n"
    "\n"
    "run \"midikabo\" as \"midikabo_silent\" for no output\n"
    "\n";

// One line serves both an unreadable source and a destination that can't be opened; the exit
// status is 1 for both.
const std::string open_line = "Err: can't open BMP or PDB file\n";

// --- Program name and argument count -------------------------------------------

struct NameCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* row;
    std::string argv0;
    const std::string* usage;  // nullptr: silent
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.row; }
};

// Every wrong count of arguments: none, one that looks like an option, two
// and four.
const std::vector<std::vector<std::string>> wrong_argument_counts = {{}, {"-h"}, {"a", "b"}, {"a", "b", "c", "d"}};

// Each name in the table is tried with all the wrong argument counts inside one test, hence the
// trace that tells which count failed.
class Usage : public testing::TestWithParam<NameCase> {};

// The usage of the named kind (none when silent) and status 0.
TEST_P(Usage, ShownUnlessSilent)
{
    const NameCase& name = GetParam();
    for (const auto& arguments : wrong_argument_counts) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const Exit r = run(name.argv0, arguments);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, name.usage != nullptr ? *name.usage : std::string());
    }
}

// The converter lowers its whole argv[0] and searches it for "midikabo" and "kabo_silent" at any
// position. Thus "./MidiKabo_Silent" is a silent melody converter, and "/opt/midikabo/bin/bmpkabo"
// a melody converter because of its folder. Without "midikabo" anywhere, bitmap mode is the
// default.
INSTANTIATE_TEST_SUITE_P(Name, Usage,
                         testing::Values(NameCase{"bmpkabo", "bmpkabo", &bitmap_usage},
                                         NameCase{"midikabo", "midikabo", &midi_usage},
                                         NameCase{"capitals", "MIDIKABO.EXE", &midi_usage},
                                         NameCase{"full_path", "/usr/local/bin/midikabo", &midi_usage},
                                         // The directory part counts too.
                                         NameCase{"midi_folder", "/opt/midikabo/bin/bmpkabo", &midi_usage},
                                         // Neither token: bitmap mode, and the usage names bmpkabo.
                                         NameCase{"other_name", "converter", &bitmap_usage},
                                         // A hyphen is not the underscore.
                                         NameCase{"bitmap_hyphen_silent", "bmpkabo-silent", &bitmap_usage},
                                         NameCase{"midi_hyphen_silent", "midikabo-silent", &midi_usage},
                                         NameCase{"empty_name", "", &bitmap_usage},
                                         NameCase{"bitmap_silent", "bmpkabo_silent", nullptr},
                                         NameCase{"bitmap_silent_capitals", "BMPKABO_SILENT.EXE", nullptr},
                                         NameCase{"midi_silent", "midikabo_silent", nullptr},
                                         NameCase{"midi_silent_mixed_case", "./MidiKabo_Silent", nullptr}),
                         [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.row); });

// The empty vector gives an argument count that is not 4, so the converter shows its usage and
// ends with 0. Without argv[0] it takes its name from its own executable, which is the bitmap one.
TEST(ProgramName, MissingCountsAsWrongArgumentCount)
{
    const Exit r = run("", {}, with([](RunOptions& o) { o.empty_argument_vector = true; }));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, bitmap_usage);
}

// Source and destination are valid here, so a converter that merely ignored the surplus argument
// would leave logo.pdb behind.
TEST(ProgramName, WrongArgumentCountOpensNoFile)
{
    TempDir dir;
    write_file(dir / "logo.bmp", make_bitmap({20, 20, 1, 0}));
    run("bmpkabo", {dir / "logo.bmp", dir / "logo.pdb", "Logo", "extra"});
    EXPECT_FALSE(exists(dir / "logo.pdb"));
}

// --- Outcomes --------------------------------------------------------------------

struct OutcomeCase {
    const char* name;
    const char* argv0;
    Bytes source;
    // The whole of standard output, not a part to search for; empty where the converter ends
    // without a message.
    std::string line;
    // Also decides whether a database is expected: it must exist after status 0 and must not exist
    // after any other.
    int status;
    friend void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }
};

class Outcome : public testing::TestWithParam<OutcomeCase> {};

// Runs each case twice on the same source, under its plain name and under the silent one. Silence
// may take away the line but not change the status. Each run has its own destination, so the
// second starts without a file from the first.
TEST_P(Outcome, LineAndStatus)
{
    const OutcomeCase& c = GetParam();
    TempDir dir;
    write_file(dir / "source", c.source);
    const Exit r = run(c.argv0, {dir / "source", dir / "out.pdb", "My Logo"});
    EXPECT_EQ(r.out, c.line);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(exists(dir / "out.pdb"), c.status == 0);

    std::string silent_name = c.argv0;
    // Puts the suffix straight after "kabo": in "bmpkabo" that is found at 3, so the insertion at
    // 7 gives "bmpkabo_silent"; in "midikabo" it is found at 4, and 8 gives "midikabo_silent".
    silent_name.insert(silent_name.find("kabo") + 4, "_silent");
    const Exit quiet = run(silent_name, {dir / "source", dir / "quiet.pdb", "My Logo"});
    EXPECT_EQ(quiet.out, "") << silent_name;
    EXPECT_EQ(quiet.status, c.status) << silent_name;
}

// Several rows sit on a limit: 200 pixels pass and 201 fail, 10240 bytes pass and 10241 fail. The
// 200 by 200 bitmap with 8 bits per pixel has allowed sides and depth, but its 40000 bytes of
// pixels exceed the 10240. The row bitmap_as_melody would be refused as a bitmap for width, depth
// and compression; as a melody its content doesn't matter.
INSTANTIATE_TEST_SUITE_P(
    Table, Outcome,
    testing::Values(OutcomeCase{"bitmap_written", "bmpkabo", make_bitmap({200, 200, 1, 0}), "", 0},
                    OutcomeCase{"melody_written", "midikabo", pattern(10240), "", 0},
                    OutcomeCase{"bitmap_as_melody", "midikabo", make_bitmap({300, 10, 24, 1}), "", 0},
                    OutcomeCase{"headers_short", "bmpkabo", Bytes(53, 0), "", 1},
                    OutcomeCase{"too_wide", "bmpkabo", make_bitmap({201, 10, 1, 0}),
                                "Err: BMP file too big - you won't see the whole image anyway\n", 2},
                    OutcomeCase{"melody_as_bitmap", "bmpkabo", pattern(500),
                                "Err: BMP file too big - you won't see the whole image anyway\n", 2},
                    OutcomeCase{"compressed", "bmpkabo", make_bitmap({20, 20, 8, 1}),
                                "Err: only uncompresses images are allowed\n", 3},
                    OutcomeCase{"true_colour", "bmpkabo", make_bitmap({20, 20, 24, 0}),
                                "Err: only images with a color depth of 1, 4 or 8 bits per pixel are allowed\n", 5},
                    OutcomeCase{"bitmap_too_big", "bmpkabo", make_bitmap({200, 200, 8, 0}),
                                "Err: file too big - at most 10240 bytes fit into a PDB file\n", 1},
                    OutcomeCase{"melody_too_big", "midikabo", pattern(10241),
                                "Err: file too big - at most 10240 bytes fit into a PDB file\n", 1}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST(Outcome, WrittenDatabaseHoldsKindNameAndSource)
{
    TempDir dir;
    const Bytes bitmap = make_bitmap({200, 200, 1, 0});
    write_file(dir / "logo.bmp", bitmap);
    ASSERT_EQ(run("bmpkabo", {dir / "logo.bmp", dir / "logo.pdb", "My Logo"}).status, 0);
    // The same bitmap goes through the melody converter with an empty description, which shows
    // that the kind comes from the program's name and not from the source.
    ASSERT_EQ(run("midikabo", {dir / "logo.bmp", dir / "ring.pdb", ""}).status, 0);

    const Bytes logo = read_file(dir / "logo.pdb");
    // 86 bytes of front and 5662 of bitmap: a row of 200 one-bit pixels takes 25 bytes, padded to
    // 28, so 200 rows take 5600, and 62 remain for the headers and the two colours. The assertion
    // stops the test before the ranges below could reach past a shorter file.
    ASSERT_EQ(logo.size(), 5748u);
    // The description fills the first 32 bytes and is padded with zeros: 7 characters and 25
    // zeros.
    EXPECT_EQ(text_of(Bytes(logo.begin(), logo.begin() + 32)), std::string("My Logo") + std::string(25, '\0'));
    // Of these eight bytes the first four differ between bitmap and melody, as the second database
    // shows; the last four are the same.
    EXPECT_EQ(text_of(Bytes(logo.begin() + 60, logo.begin() + 68)), "S25LKZT6");
    EXPECT_EQ(Bytes(logo.begin() + 86, logo.end()), bitmap);

    const Bytes ring = read_file(dir / "ring.pdb");
    EXPECT_EQ(text_of(Bytes(ring.begin(), ring.begin() + 32)), std::string(32, '\0'));
    EXPECT_EQ(text_of(Bytes(ring.begin() + 60, ring.begin() + 68)), "SMIDKZT6");
}

// Covers a missing file, an empty path and a folder, both as source and as destination, and for
// the destination a missing parent folder. "-h" in the place of the source is taken as a file
// name, not as an option.
TEST(Outcome, FilesThatCannotBeOpenedShareOneLine)
{
    TempDir dir;
    write_file(dir / "logo.bmp", make_bitmap({20, 20, 1, 0}));
    mkdir((dir / "folder").c_str(), 0755);
    for (const char* name : {"bmpkabo", "midikabo"}) {
        for (const auto& args : std::vector<std::vector<std::string>>{{dir / "missing.bmp", dir / "out.pdb", "x"},
                                                                      {"", dir / "out.pdb", "x"},
                                                                      {"-h", dir / "out.pdb", "x"},
                                                                      {dir / "folder", dir / "out.pdb", "x"},
                                                                      {dir / "logo.bmp", "", "x"},
                                                                      {dir / "logo.bmp", dir / "missing/out.pdb", "x"},
                                                                      {dir / "logo.bmp", dir / "folder", "x"}}) {
            const Exit r = run(name, args);
            EXPECT_EQ(r.out, open_line) << name << " " << args[0] << " " << args[1];
            EXPECT_EQ(r.status, 1);
        }
    }
    // No run may have left anything, neither out.pdb beside a bad source nor a partial file beside
    // a bad destination.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder", "logo.bmp"}));
}

// Two of the names are other spellings of the path, one is a second hard link and one a symbolic
// link. Comparing the path texts would find none of them equal, so the files themselves have to be
// compared.
TEST(Outcome, SameFileUnderAnyNameIsRefused)
{
    TempDir dir;
    const Bytes bitmap = make_bitmap({20, 20, 1, 0});
    write_file(dir / "logo.bmp", bitmap);
    // The folder has to exist, because the system looks up "sub" before it follows the ".." behind
    // it.
    mkdir((dir / "sub").c_str(), 0755);
    ASSERT_EQ(link((dir / "logo.bmp").c_str(), (dir / "hard").c_str()), 0);
    // A relative target is looked up from the folder that holds the link, so the bare file name is
    // enough.
    ASSERT_EQ(symlink("logo.bmp", (dir / "soft").c_str()), 0);
    for (const std::string& destination : {dir / "./logo.bmp", dir / "sub/../logo.bmp", dir / "hard", dir / "soft"}) {
        const Exit r = run("bmpkabo", {dir / "logo.bmp", destination, "x"});
        EXPECT_EQ(r.out, "Err: source and destination are the same file\n") << destination;
        EXPECT_EQ(r.status, 1);
    }
    // The refusal must come before the destination is emptied or replaced, or the only copy of the
    // bitmap would be lost.
    EXPECT_EQ(read_file(dir / "logo.bmp"), bitmap);
}

// --- Streams and limits ------------------------------------------------------------

TEST(Streams, SourceFromAPipe)
{
    TempDir dir;
    const Bytes bitmap = make_bitmap({200, 200, 1, 0});
    // A pipe has no size to ask for and can't be rewound, so the converter has to read until the
    // input ends.
    const Exit r =
        run("bmpkabo", {"/dev/stdin", dir / "logo.pdb", "Logo"}, with([&](RunOptions& o) { o.stdin_bytes = bitmap; }));
    EXPECT_EQ(r.status, 0);
    const Bytes written = read_file(dir / "logo.pdb");
    ASSERT_EQ(written.size(), 5748u);
    EXPECT_EQ(Bytes(written.begin() + 86, written.end()), bitmap);
}

TEST(Streams, DatabaseToStandardOutput)
{
    TempDir dir;
    const Bytes melody = pattern(100);
    write_file(dir / "ring.mid", melody);
    const Exit r = run("midikabo", {dir / "ring.mid", "/dev/stdout", "Ring"});
    EXPECT_EQ(r.status, 0);
    // 86 bytes of front and 100 of melody. Nothing else may be on standard output, since a message
    // there would become part of the database.
    ASSERT_EQ(r.out.size(), 186u);
    EXPECT_EQ(r.out.substr(86), text_of(melody));
}

// A destination that the shell opened for the converter (/dev/stdout,
// /dev/fd/N) is written where the shell's descriptor stands, as cat writes.
struct DescriptorCase {
    const char* name;
    const char* script;  // "$1" is midikabo, "$2" the melody; ends with file f
    const char* before;  // what f holds before the database
    const char* after;   // and after it
    friend void PrintTo(const DescriptorCase& c, std::ostream* os) { *os << c.name; }
};

// The shell sets up the descriptor and the converter writes through it. Afterwards f must hold the
// text before, the whole database and the text after, with nothing lost or overwritten.
class Descriptor : public testing::TestWithParam<DescriptorCase> {};

TEST_P(Descriptor, WrittenWhereItStands)
{
    const DescriptorCase& c = GetParam();
    TempDir dir;
    const Bytes melody = pattern(100);
    write_file(dir / "ring.mid", melody);
    const std::string program = BMPKABO_PATH;
    // The scripts start the converter by path, so here the kind depends on a file called midikabo
    // in the folder of the built program.
    const std::string midikabo = program.substr(0, program.rfind('/')) + "/midikabo";
    const pid_t child = fork();
    if (child == 0) {
        const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(err, 2) < 0 || chdir(dir.path().c_str()) != 0) _exit(126);
        // The second "sh" becomes $0 of the script, which makes the converter $1 and the melody
        // $2. With -e the shell stops at the first command that fails and passes on its status, so
        // a failed conversion can't hide behind a later echo.
        execl("/bin/sh", "sh", "-ec", c.script, "sh", midikabo.c_str(), (dir / "ring.mid").c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(text_of(read_file(dir / "err")), "");
    const std::string f = text_of(read_file(dir / "f"));
    const std::string before = c.before, after = c.after;
    // For shared_with_shell this is 7 + 86 + 100 + 8 = 201. A database written from the start of f
    // would cover the header and make the file shorter.
    ASSERT_EQ(f.size(), before.size() + 86 + melody.size() + after.size());
    EXPECT_EQ(f.substr(0, before.size()), before);
    const std::string database = f.substr(before.size(), 86 + melody.size());
    // The length is given because the constructor would otherwise stop at the zero, and the zero
    // proves that the name ends after "Ring".
    EXPECT_EQ(database.substr(0, 5), std::string("Ring\0", 5));
    EXPECT_EQ(database.substr(60, 8), "SMIDKZT6");
    EXPECT_EQ(database.substr(86), text_of(melody));
    EXPECT_EQ(f.substr(f.size() - after.size()), after);
}

// The rows with ">>" append, the others share one file position with the shell. On Linux, opening
// /dev/stdout anew for a regular file gives a separate position at 0: the database would then
// overwrite the header, and the trailer would land inside the database.
INSTANTIATE_TEST_SUITE_P(
    Table, Descriptor,
    testing::Values(
        DescriptorCase{"appending", "printf old >f; \"$1\" \"$2\" /dev/stdout Ring >>f", "old", ""},
        DescriptorCase{"shared_with_shell", "{ echo header; \"$1\" \"$2\" /dev/stdout Ring; echo trailer; } >f",
                       "header\n", "trailer\n"},
        DescriptorCase{"fd_3_appending", "printf old >f; \"$1\" \"$2\" /dev/fd/3 Ring 3>>f", "old", ""},
        DescriptorCase{"proc_self_fd", "{ echo header; \"$1\" \"$2\" /proc/self/fd/1 Ring; } >f", "header\n", ""},
        DescriptorCase{"link_to_stdout", "ln -s /dev/stdout out; { echo a; \"$1\" \"$2\" out Ring; } >f", "a\n", ""}),
    [](const testing::TestParamInfo<DescriptorCase>& info) { return std::string(info.param.name); });

TEST(Streams, ReadOnlyDescriptorIsNotWritten)
{
    TempDir dir;
    write_file(dir / "ring.mid", pattern(100));
    write_file(dir / "in", pattern(10));
    // Descriptor 0 is the reading end of a pipe here, so it can't take the database. The converter
    // has to report it like any destination that can't be opened.
    const Exit r = run("midikabo", {dir / "ring.mid", "/dev/stdin", "Ring"},
                       with([&](RunOptions& o) { o.stdin_bytes = pattern(3); }));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, open_line);
}

TEST(Streams, SizeLimitGivesWriteLineKeepsOldFile)
{
    TempDir dir;
    write_file(dir / "logo.bmp", make_bitmap({200, 200, 1, 0}));
    const Bytes old = pattern(10);
    write_file(dir / "logo.pdb", old);
    // The database needs 5748 bytes, so both limits cut it off: 1024 well inside the bitmap, 100
    // only 14 bytes after the front. The error line has 26 bytes and still fits into the captured
    // output under either limit.
    for (rlim_t limit : {1024u, 100u}) {
        const Exit r = run("bmpkabo", {dir / "logo.bmp", dir / "logo.pdb", "Logo"},
                           with([&](RunOptions& o) { o.file_size_limit = limit; }));
        EXPECT_EQ(r.out, "Err: can't write PDB file\n");
        EXPECT_EQ(r.status, 1);
    }
    // A failed write must not have touched the earlier database, and the list of entries shows
    // that no partial file stays beside it.
    EXPECT_EQ(read_file(dir / "logo.pdb"), old);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"logo.bmp", "logo.pdb"}));
}

// With descriptor 1 closed, the next file opened would get that number, and a line printed to
// standard output would go into it. The first run fails on purpose, as 2086 bytes exceed the limit
// of 1024, so that there is a line to print; the second shows that a conversion still succeeds in
// this state.
TEST(Streams, ClosedStdoutLetsNoLineIntoDatabase)
{
    TempDir dir;
    const Bytes melody = pattern(2000);
    write_file(dir / "ring.mid", melody);
    const Exit failed = run("midikabo", {dir / "ring.mid", dir / "ring.pdb", "Ring"}, with([](RunOptions& o) {
                                o.close_stdout = true;
                                o.file_size_limit = 1024;
                            }));
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"ring.mid"});

    const Exit done = run("midikabo", {dir / "ring.mid", dir / "ring.pdb", "Ring"},
                          with([](RunOptions& o) { o.close_stdout = true; }));
    EXPECT_EQ(done.status, 0);
    const Bytes written = read_file(dir / "ring.pdb");
    ASSERT_EQ(written.size(), 2086u);
    EXPECT_EQ(Bytes(written.begin() + 86, written.end()), melody);
}

// --- Interrupted conversions --------------------------------------------------------

// Whether `db` is the whole database of `source` named `name`, whatever its dates.
bool is_whole_database(const Bytes& db, const Bytes& source, const std::string& name)
{
    // The size is compared first, so the ranges after it stay inside the file. Bytes 32 to 85,
    // where the dates are, are not compared. The name may have at most 32 characters, or the count
    // of zeros would wrap around; "Ring" is followed by 28.
    return db.size() == 86 + source.size() &&
           text_of(Bytes(db.begin(), db.begin() + 32)) == name + std::string(32 - name.size(), '\0') &&
           Bytes(db.begin() + 86, db.end()) == source;
}

// Sends a random signal at a random moment to conversions that in turn replace an old file and
// create a new one. Whatever the moment, the destination must hold the old bytes, hold the
// complete database or, if there was none before, be absent.
TEST(Signals, AnyMomentLeavesOldFileOrWholeNewOne)
{
    TempDir dir;
    const Bytes melody = pattern(10240);
    write_file(dir / "ring.mid", melody);
    const Bytes old = pattern(300);
    const std::string destination = dir / "ring.pdb";
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM};
    // The seed fixes the choice of signals and delays, but not how far the converter has come when
    // a signal arrives.
    std::mt19937 random(20261223);  // fixed, so that a failure can be run again
    int interrupted = 0;
    for (int round = 0; round < 700; ++round) {
        const bool replacing = round % 2 == 0;
        if (replacing)
            write_file(destination, old);
        else
            unlink(destination.c_str());
        const int signal = signals[random() % std::size(signals)];
        const pid_t child = fork();
        if (child == 0) {
            // SIGQUIT dumps core by default, which would cost time and could leave files in the
            // working folder.
            const rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            execl(BMPKABO_PATH, "midikabo", (dir / "ring.mid").c_str(), destination.c_str(), "Ring", nullptr);
            _exit(127);
        }
        // Up to 1199 microseconds, so signals can fall before the converter has started, during
        // its work or after its end.
        usleep(static_cast<useconds_t>(random() % 1200));
        // A child that has already ended keeps its process number until waitpid, so the signal
        // can't reach an unrelated process.
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        // Counts only children that the signal really ended; one that finished first, or handled
        // the signal and exited, is left out.
        if (WIFSIGNALED(status)) ++interrupted;

        const std::string at = "round " + std::to_string(round) + ", signal " + std::to_string(signal);
        if (exists(destination)) {
            const Bytes now = read_file(destination);
            // The old bytes are right only in a round that began with them. In any other round the
            // file must be a whole database, and a partly written one fails in both.
            EXPECT_TRUE(now == old ? replacing : is_whole_database(now, melody, "Ring")) << at;
            // The exact list also catches a temporary file that an interrupted conversion left
            // behind.
            EXPECT_EQ(dir.entries(), (std::vector<std::string>{"ring.mid", "ring.pdb"})) << at;
        }
        else {
            // Replacing must have no moment at which neither the old nor the new file is there
            // under the destination's name.
            EXPECT_FALSE(replacing) << at << ": the old file is gone";
            EXPECT_EQ(dir.entries(), std::vector<std::string>{"ring.mid"}) << at;
        }
        // Stops at the first bad round, before the next one changes the files, and keeps the
        // report to that round.
        if (HasFailure()) break;
    }
    // If all signals came too late, the rounds above would have passed without testing an
    // interruption.
    EXPECT_GT(interrupted, 0) << "no signal arrived in time to interrupt a conversion";
}

}  // namespace
