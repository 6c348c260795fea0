// What a run decides, read as steps from the Planner over a file system in
// memory: naming, -out=, collisions, frames, limits, the up-to-date test and
// what a run refuses.

#include "MemoryFileView.h"
#include "TestSupport.h"
#include "driver/Planner.h"
#include "driver/SizeTable.h"
#include "formats/stream/ByteSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The steps of a plan, one short line each, with '/' as the separator.
class StepLog final : public StepSink {
public:
    // The expected lines in the tests below are written in exactly this form, so a change to a
    // word or a space here breaks them. The mark after a destination is the limit the step
    // carries, and +folder is added when the step asks for the destination's folder to be made.
    void Take(const Step& step) override
    {
        std::string line;
        switch (step.kind) {
        case StepKind::FolderScanned:
            line = "scan " + step.source;
            break;
        case StepKind::Print:
            line = (step.toError ? "err " : "out ") + step.text;
            break;
        case StepKind::Convert:
            line = "convert " + step.source + " > " + step.destination + " @" + std::to_string(step.limit) +
                   (step.makeFolder ? " +folder" : "");
            break;
        case StepKind::UpToDate:
            line = "up to date " + step.source + " > " + step.destination;
            break;
        case StepKind::Skip:
            line = "skip " + step.source + ": " + step.text;
            break;
        case StepKind::Fail:
            line = "fail " + step.source + ": " + step.text;
            break;
        case StepKind::FramesBegin:
            line = "frames {";
            break;
        case StepKind::FramesEnd:
            line = "}";
            break;
        case StepKind::Combine:
            line = "combine " + step.destination;
            break;
        case StepKind::Stop:
            line = "stop";
            break;
        }
        // A Print text may or may not end its line, and the lines are compared without that
        // difference. The texts kept below hold it.
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        // Paths reach the Planner with the platform's separator, so backslashes are turned round
        // to let one set of expected lines serve on every platform. This changes texts as well as
        // paths.
        std::replace(line.begin(), line.end(), '\\', '/');
        lines.push_back(line);
        if (step.kind == StepKind::Print)
            texts.push_back(step.text);
    }
    std::vector<std::string> lines;
    std::vector<std::string> texts; // of the Print steps, as they are
};

// The result is what the Planner's call returned: in these tests 0 for a run that only converts or
// warns, and -1 for one that refuses something.
struct Planned {
    int32_t result;
    std::vector<std::string> steps;
};

// Plans with a new, empty size table, so the limit printed is the default of 1024. The log is
// local and the steps are copied out, so plans made from the same files do not mix.
Planned PlanPath(const MemoryFileView& files, const std::string& path, PlanOptions options = {})
{
    StepLog log;
    SizeTable sizes;
    Planner planner(files, sizes, log, options);
    const int32_t result = planner.ConvertPath(NativePath(path));
    return {result, log.lines};
}

Planned PlanNamed(const MemoryFileView& files, const std::string& source, const std::string& destination,
                  PlanOptions options = {})
{
    StepLog log;
    SizeTable sizes;
    Planner planner(files, sizes, log, options);
    // ConvertNamed takes the destination first, the reverse of this helper's own order.
    const int32_t result = planner.ConvertNamed(NativePath(destination), NativePath(source));
    return {result, log.lines};
}

// Only the steps that are decisions, not texts.
std::vector<std::string> Decisions(const std::vector<std::string>& steps)
{
    std::vector<std::string> decisions;
    for (const std::string& step : steps) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The err lines stay: a refusal or a warning counts as a decision.
        if (step.rfind("out ", 0) != 0)
            decisions.push_back(step);
    }
    return decisions;
}

using Lines = std::vector<std::string>;

TEST(Planner, AScanNamesEachPictureAndEntersEachFolder)
{
    // The names that must give no step are art/f.paa and art/notes.txt, since neither is a picture
    // a scan converts. The files are added out of order, and the steps still come in the listing's
    // order, with the case of the letters ignored.
    MemoryFileView files;
    for (const char* name : {"art/a.tga", "art/b.gif", "art/c.png", "art/d.jpg", "art/e.jpeg", "art/f.paa",
                             "art/notes.txt", "art/sub/g.TGA", "art/h.pac"})
        files.AddFile(NativePath(name), 100);
    // A folder named like a picture is entered, not converted. It stands between e.jpeg and h.pac
    // in the listing, and its scan step comes at that place; a folder's contents are planned
    // before the next entry of the folder above.
    files.AddFolder(NativePath("art/grass.tga"));
    const Planned plan = PlanPath(files, "art");
    EXPECT_EQ(plan.result, 0);
    EXPECT_EQ(plan.steps,
              (Lines{"scan art", "out Limit size of art/a.paa to 1024", "convert art/a.tga > art/a.paa @-1",
                     "out Limit size of art/b.pac to 1024", "convert art/b.gif > art/b.pac @-1",
                     "out Limit size of art/c.paa to 1024", "convert art/c.png > art/c.paa @-1",
                     "out Limit size of art/d.pac to 1024", "convert art/d.jpg > art/d.pac @-1",
                     "out Limit size of art/e.pac to 1024", "convert art/e.jpeg > art/e.pac @-1", "scan art/grass.tga",
                     "out Limit size of art/h.pac to 1024", "up to date art/h.pac > art/h.pac", "scan art/sub",
                     "out Limit size of art/sub/g.paa to 1024", "convert art/sub/g.TGA > art/sub/g.paa @-1"}));
}

// Each conversion carries what its source is expected to take, so that the
// runner can weigh it against the memory budget.
TEST(Planner, ConversionsCarryTheirSourcesMemoryEstimates)
{
    MemoryFileView files;
    files.AddFile(NativePath("art/a.tga"), 100);
    files.AddFile(NativePath("art/b.jpg"), 100);
    files.SetConversionMemory(NativePath("art/a.tga"), 1000);
    files.SetConversionMemory(NativePath("art/b.jpg"), 64 << 20);
    // StepLog leaves the memory out of its lines, so this sink collects it from the Convert steps
    // alone, in plan order.
    struct Estimates final : StepSink {
        void Take(const Step& step) override
        {
            if (step.kind == StepKind::Convert)
                memory.push_back(step.memory);
        }
        std::vector<uint64_t> memory;
    } estimates;
    SizeTable sizes;
    PlanOptions options;
    // The estimates have to be asked for in the options; the files then answer with the figures
    // set above.
    options.estimateMemory = true;
    Planner planner(files, sizes, estimates, options);
    EXPECT_EQ(planner.ConvertPath(NativePath("art")), 0);
    // The second figure is 64 times 1048576, or 67108864 bytes, and it must arrive unchanged.
    EXPECT_EQ(estimates.memory, (std::vector<uint64_t>{1000, 64 << 20}));
}

// -out= places each destination at its source's place below the scanned
// folder; the folder is made when the texture is written, and a scan never
// enters the -out= folder.
TEST(Planner, OutPlacesDestinationsBelowItsFolder)
{
    MemoryFileView files;
    files.AddFile(NativePath("art/a.tga"), 100);
    files.AddFile(NativePath("art/sub/b.gif"), 100);
    // Adding this file also makes art/built, so the folder exists and lies inside the scanned one.
    // Its picture must not show up in the steps, and the conversions carry +folder although the
    // folder is there.
    files.AddFile(NativePath("art/built/old.tga"), 100);
    PlanOptions options;
    options.outFolder = NativePath("art/built");
    // The place below the folder counts from what was named. In a scan of art, art/sub/b.gif keeps
    // its sub; named by itself it goes straight into art/built.
    const struct {
        const char* path;
        Lines decisions;
    } cases[] = {
        {"art",
         {"scan art", "convert art/a.tga > art/built/a.paa @-1 +folder", "scan art/sub",
          "convert art/sub/b.gif > art/built/sub/b.pac @-1 +folder"}},
        {"art/sub/b.gif", {"convert art/sub/b.gif > art/built/b.pac @-1 +folder"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decisions(PlanPath(files, c.path, options).steps), c.decisions) << c.path;
}

TEST(Planner, OneSourceTakesEachDestination)
{
    // When two sources would make the same destination, the kind of picture decides, not the order
    // in which they are listed. The one that loses gets its Skip step at its own place in the
    // listing, so grass.png is skipped before grass.tga is converted. In the last case the PAC is
    // the destination itself, so it counts as up to date and is not skipped.
    const struct {
        const char* what;
        std::vector<const char*> names;
        std::string format;
        Lines decisions;
    } cases[] = {
        {"TGA before PNG",
         {"art/grass.tga", "art/grass.png"},
         "",
         {"scan art", "skip art/grass.png: art/grass.tga converts to art/grass.paa",
          "convert art/grass.tga > art/grass.paa @-1"}},
        {"GIF before JPEG",
         {"art/rock.jpg", "art/rock.gif"},
         "",
         {"scan art", "convert art/rock.gif > art/rock.pac @-1",
          "skip art/rock.jpg: art/rock.gif converts to art/rock.pac"}},
        {"a PAC as PAA comes last",
         {"art/sky.tga", "art/sky.pac"},
         ".paa",
         {"scan art", "skip art/sky.pac: art/sky.tga converts to art/sky.paa",
          "convert art/sky.tga > art/sky.paa @-1"}},
        {"a JPEG over its own PAC",
         {"art/x.jpg", "art/x.pac"},
         "",
         {"scan art", "convert art/x.jpg > art/x.pac @-1", "up to date art/x.pac > art/x.pac"}},
    };
    for (const auto& c : cases) {
        MemoryFileView files;
        // The ages matter in the last case: x.pac at 50 is older than x.jpg at 100, so the JPEG is
        // converted. With equal times it would be up to date.
        for (const char* name : c.names) // the PACs are older: a texture made before
            files.AddFile(NativePath(name), std::string(name).find(".pac") != std::string::npos ? 50 : 100);
        PlanOptions options;
        options.format = c.format;
        EXPECT_EQ(Decisions(PlanPath(files, "art", options).steps), c.decisions) << c.what;
    }
}

TEST(Planner, TheUpToDateTest)
{
    // A destination counts as up to date when it is at least as new as its source, belongs to the
    // user and nothing is forced; equal times of 100 are enough. The Overwrite text appears only
    // where a destination is there to be replaced, so the missing one is converted without it.
    const struct {
        const char* what;
        uint64_t sourceTime;
        uint64_t destinationTime; // 0: missing
        bool ownDestination;
        bool force;
        Lines steps;
    } cases[] = {
        {"missing", 100, 0, true, false, {"convert a.tga > a.paa @-1"}},
        {"newer", 100, 200, true, false, {"up to date a.tga > a.paa"}},
        {"as new", 100, 100, true, false, {"up to date a.tga > a.paa"}},
        {"older", 200, 100, true, false, {"out Overwrite a.tga->a.paa", "convert a.tga > a.paa @-1"}},
        {"forced", 100, 200, true, true, {"out Overwrite a.tga->a.paa", "convert a.tga > a.paa @-1"}},
        {"another user's", 100, 200, false, false, {"out Overwrite a.tga->a.paa", "convert a.tga > a.paa @-1"}},
    };
    for (const auto& c : cases) {
        MemoryFileView files;
        files.AddFile("a.tga", c.sourceTime);
        // A time of 0 leaves the destination out of the files altogether, which is not the same as
        // a very old one.
        if (c.destinationTime != 0)
            files.AddFile("a.paa", c.destinationTime, c.ownDestination);
        PlanOptions options;
        options.force = c.force;
        Planned plan = PlanNamed(files, "a.tga", "a.paa", options);
        plan.steps.erase(plan.steps.begin()); // the Limit line
        EXPECT_EQ(plan.steps, c.steps) << c.what;
    }
}

// A texture that is its own destination is never converted from itself,
// whatever -force says and whoever owns it.
TEST(Planner, ATextureIsNeverItsOwnConversion)
{
    for (const bool force : {false, true}) {
        for (const bool own : {true, false}) {
            MemoryFileView files;
            files.AddFile(NativePath("art/x.pac"), 100, own);
            PlanOptions options;
            options.force = force;
            // Neither an Overwrite nor a Convert step may appear in the four combinations.
            EXPECT_EQ(Decisions(PlanPath(files, "art", options).steps),
                      (Lines{"scan art", "up to date art/x.pac > art/x.pac"}))
                << force << own;
        }
    }
}

TEST(Planner, LimitsComeFromTheTableAndTheCommand)
{
    MemoryFileView files;
    files.AddFile("a.tga", 100);
    // The command's limit goes into the step, while the text keeps the table's 1024. The smaller
    // of the two is carried: 512 gives @512 and 2048 gives @1024. With -1, the command sets no
    // limit, and the minimum passes the -1 on to the step.
    for (const int32_t command : {-1, 512, 2048}) {
        PlanOptions options;
        options.sizeLimit = command;
        const Planned plan = PlanPath(files, "a.tga", options);
        EXPECT_EQ(plan.steps, (Lines{"out Limit size of a.paa to 1024",
                                     "convert a.tga > a.paa @" + std::to_string(std::min(command, 1024))}));
    }
    // On a terminal the Limit text ends its line.
    for (const bool terminal : {false, true}) {
        StepLog log;
        SizeTable sizes;
        PlanOptions options;
        options.limitLineEnds = terminal;
        Planner(files, sizes, log, options).ConvertPath("a.tga");
        // This reads the texts and not the lines, because the lines have lost the newline that is
        // tested here.
        EXPECT_EQ(log.texts.front(), terminal ? "Limit size of a.paa to 1024\n" : "Limit size of a.paa to 1024");
    }

    // The destination's entry: at most the command limit; 0 never reduces.
    for (const int16_t entry : {256, 0}) {
        // The entry holds the destination's name from byte 0 and its limit in bytes 34 and 35, low
        // byte first, so 256 is stored as 0 and 1. The rest stays zero. The name is in capitals
        // while the destination is a.paa, so the entry must be found whatever the case.
        uint8_t record[40] = {'A', '.', 'P', 'A', 'A'};
        record[34] = static_cast<uint8_t>(entry);
        record[35] = static_cast<uint8_t>(entry >> 8);
        MemorySource in(record, sizeof record);
        SizeTable sizes;
        sizes.ReadTexInfo(in);
        StepLog log;
        PlanOptions options;
        options.sizeLimit = 512;
        Planner(files, sizes, log, options).ConvertPath("a.tga");
        // Here the entry shows in both the text and the step: 256 is below the command's 512 and
        // wins, and 0 is passed on as it stands instead of giving way to 512.
        EXPECT_EQ(log.lines, (Lines{"out Limit size of a.paa to " + std::to_string(entry),
                                    "convert a.tga > a.paa @" + std::to_string(entry)}));
    }
}

TEST(Planner, FramesRunUntilOneIsMissing)
{
    MemoryFileView files;
    for (const char* name : {"water.00.tga", "water.01.tga", "water.02.tga", "water.04.tga", "my.texture.tga"})
        files.AddFile(name, 100);
    // The frame numbers come from the source: the run starts at water.00, so the destinations
    // start at out.00 although out.07 was named. The gap at 03 ends the run, and the warning is
    // given because water.04 lies beyond it. The Limit text and the warning come once, ahead of
    // the frames.
    EXPECT_EQ(PlanNamed(files, "water.00.tga", "out.07.paa").steps,
              (Lines{"out Limit size of out.07.paa to 1024",
                     "err texforge: warning: water.03.tga is missing, so the animation ends before it; water.04.tga "
                     "and the frames after it are not converted",
                     "frames {", "convert water.00.tga > out.00.paa @-1", "convert water.01.tga > out.01.paa @-1",
                     "convert water.02.tga > out.02.paa @-1", "}"}));
    // The run starts at the frame that was named, so water.00 is left out. The five lines are the
    // warning, the two lines around the frames, and the conversions of 01 and 02.
    EXPECT_EQ(Decisions(PlanNamed(files, "water.01.tga", "out.01.paa").steps).size(), 5u); // warning, 2 frames
    // Only digits make a frame number.
    EXPECT_EQ(Decisions(PlanPath(files, "my.texture.tga").steps),
              (Lines{"convert my.texture.tga > my.texture.paa @-1"}));
    // A frame whose destination has no frame number ends the run.
    const Planned wrong = PlanNamed(files, "water.00.tga", "out.paa");
    // The source has a frame number and out.paa has no place for one, so the call fails and Stop
    // is the last step.
    EXPECT_EQ(wrong.result, -1);
    EXPECT_EQ(wrong.steps.back(), "stop");
}

// What a run refuses, and what it only warns about.
TEST(Planner, RefusalsAndWarnings)
{
    MemoryFileView files;
    for (const char* name : {"w.00.tga", "w.01.tga", "v.01.tga", "empty/notes.txt"})
        files.AddFile(NativePath(name), 100);
    files.AddFolder(NativePath("dest.paa"));
    files.AddFile(NativePath("d.tga"), 100);
    // The plans are made while the table is built, from the one set of files, which planning does
    // not change. Each refusal is told twice, as an err text for the user and as a Fail step with
    // the same reason, and the result is -1. A folder without pictures only warns and gives 0.
    const struct {
        const char* what;
        Planned plan;
        int32_t result;
        Lines decisions;
    } cases[] = {
        {"a frame over a source",
         PlanNamed(files, "w.00.tga", "v.00.tga"),
         -1,
         {"err texforge: v.01.tga: is an existing TGA picture; to convert several files, quote the pattern (\"*.tga\") "
          "or name the folder",
          "fail w.01.tga: is an existing TGA picture; to convert several files, quote the pattern (\"*.tga\") or name "
          "the folder"}},
        {"a missing pattern folder",
         PlanPath(files, "nosuchdir/*.tga"),
         -1,
         {"scan nosuchdir/*.tga", "err texforge: nosuchdir/*.tga: cannot open: No such file or directory",
          "fail nosuchdir/*.tga: cannot open: No such file or directory"}},
        {"no picture",
         PlanPath(files, "empty"),
         0,
         {"scan empty", "err texforge: warning: empty: no picture to convert (.tga, .gif, .png, .jpg, .jpeg, .pac)"}},
        {"a folder in the destination's place",
         PlanNamed(files, "d.tga", "dest.paa"),
         -1,
         {"err texforge: dest.paa: a folder, not a regular file: it is not replaced",
          "fail d.tga: a folder, not a regular file: it is not replaced"}},
        {"a missing source",
         PlanNamed(files, "gone.tga", "gone.paa"),
         -1,
         {"err texforge: gone.tga: cannot open: No such file or directory",
          "fail gone.tga: cannot open: No such file or directory"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.plan.result, c.result) << c.what;
        EXPECT_EQ(Decisions(c.plan.steps), c.decisions) << c.what;
    }
}

// The combine's up-to-date rule is the conversions' own: every input counts,
// a missing one only when nothing else makes the texture outdated.
TEST(Planner, TheCombineIsOutdatedByAnyInput)
{
    // The texture has the time 200 and the four pictures 100, so the water alone decides unless
    // the combine is forced. Water at 300 is newer and outdates the texture; at 100 it does not.
    // #transparent# is not looked up as a file, so it cannot be missing.
    const struct {
        const char* what;
        uint64_t waterTime;
        bool force;
        const char* water;
        const char* lastStep;
    } cases[] = {
        {"up to date", 100, false, "w.tga", "up to date a.tga > t.pac"},
        {"newer water", 300, false, "w.tga", "combine t.pac"},
        {"forced", 100, true, "w.tga", "combine t.pac"},
        {"missing water", 0, false, "w.tga", "fail w.tga: cannot open: No such file or directory"},
        {"the transparent picture", 0, false, "#transparent#", "up to date a.tga > t.pac"},
    };
    for (const auto& c : cases) {
        MemoryFileView files;
        for (const char* name : {"a.tga", "b.tga", "c.tga", "d.tga"})
            files.AddFile(name, 100);
        files.AddFile("t.pac", 200);
        // A time of 0 leaves the water picture out of the files.
        if (c.waterTime != 0)
            files.AddFile("w.tga", c.waterTime);
        StepLog log;
        SizeTable sizes;
        PlanOptions options;
        options.force = c.force;
        Planner(files, sizes, log, options)
            .CombineIfOutdated("t.pac", {"a.tga", "b.tga", "c.tga", "d.tga"}, "", c.water);
        // Only the last step is compared, since it tells what was decided. An up-to-date combine
        // is reported under its first picture, a.tga.
        EXPECT_EQ(log.lines.back(), c.lastStep) << c.what;
    }
}

} // namespace
