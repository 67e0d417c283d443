// Documents parsed on the workers ahead of need: the same documents and the same errors as a
// load that reads the file itself, each handed out once, and a document nobody has started on
// yet is parsed by the thread that asks for it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/platform/WorkerPool.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/JsonReader.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

namespace fs = std::filesystem;

// Fixture that gives each test its own asset tree: two good documents, one cut short, one with a
// number too large for a double, a text file and a folder named like a document. Together they
// cover every outcome that the plain and the prefetched load must share.
class DocumentPrefetchTest : public ::testing::Test {
  protected:
    // The resources are built from the log and the folder, so both must be declared before them.
    // Destruction runs the other way round, so the log and the folder outlive the resources.
    DocumentPrefetchTest() : resources(log, dir.str()) {
        log.SetStderr(false);
        Write("Scenes/Game.json", R"({"objects": [{"include": "Scenes/Parts/Hud.json"}]})");
        Write("Scenes/Parts/Hud.json", R"({"name": "Hud", "position": [1, 2, 3]})");
        Write("Scenes/Parts/Broken.json", R"({"name": "Broken", "position": [1, 2)");
        Write("Scenes/Parts/Huge.json", R"({"big": 1e400})");
        Write("Scenes/Parts/notes.txt", "not a document");
        fs::create_directories(dir.path() / "Scenes/Parts/Folder.json");
    }
    void Write(const std::string& relative, const std::string& text) {
        fs::path p = dir.path() / relative;
        // An ofstream creates no folders, so the parents have to exist first.
        fs::create_directories(p.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the next line reads or prefetches it.
        std::ofstream(p) << text;
    }
    /// What a load of `file` gives: its name, the text of its first member, or the error.
    std::string Load(const std::string& file) {
        // Both ways of loading are reduced to one comparable string. A good Hud.json gives
        // "Scenes/Parts/Hud.json name", an empty result gives "(none)", and a ContentError gives
        // "error: " and its text.
        try {
            std::optional<JsonReader> doc = resources.LoadAssetDocument(file);
            if (!doc) return "(none)";
            std::vector<std::string> keys = doc->Keys();
            return doc->file() + " " + (keys.empty() ? "{}" : keys.front());
        } catch (const ContentError& e) {
            return std::string("error: ") + e.what();
        }
    }

    Log log;
    test::TempDir dir;
    Resources resources;
};

TEST_F(DocumentPrefetchTest, GivesWhatAReadOfTheFileGivesErrorsIncluded) {
    // Four documents, the folder and a name that does not exist. The order matters, since the
    // checks below index the results by position.
    const char* files[] = {"Scenes/Game.json",         "Scenes/Parts/Hud.json",
                           "Scenes/Parts/Broken.json", "Scenes/Parts/Huge.json",
                           "Scenes/Parts/Folder.json", "Scenes/Parts/Absent.json"};
    std::vector<std::string> read;
    std::vector<std::string> readLog;
    {
        // The capture ends with this block, so the lines of the plain loads stay apart from those
        // of the prefetched ones captured later.
        LogCapture capture(log);
        for (const char* f : files) read.push_back(Load(f));
        for (const LogLine& l : capture.Lines()) readLog.push_back(l.text);
    }
    // rfind with position 0 can match only at the start, so this is a prefix test. The byte
    // position that follows is left open.
    EXPECT_EQ(read[2].rfind("error: Scenes/Parts/Broken.json: /: invalid JSON at byte", 0), 0u)
        << read[2];
    EXPECT_EQ(read[3].rfind("error: Scenes/Parts/Huge.json: /: invalid JSON: ", 0), 0u) << read[3];
    EXPECT_EQ(read[4], "(none)");
    // Of the six loads only the folder logs a line. The broken documents throw instead, and the
    // absent one is silent.
    ASSERT_EQ(readLog.size(), 1u) << "the folder named like a document is reported";

    WorkerPool workers(2);
    resources.Prefetch(workers, {"Scenes", "Scenes/Parts"});
    EXPECT_EQ(resources.prefetchCounts().posted, 5u) << "the .json files, the folder included";
    LogCapture capture(log);
    for (std::size_t i = 0; i < std::size(files); ++i) {
        // The same loads in the same order, now with workers parsing beside them; results and
        // messages must not differ from the plain read.
        EXPECT_EQ(Load(files[i]), read[i]) << files[i];
    }
    std::vector<std::string> prefetchLog;
    for (const LogLine& l : capture.Lines()) prefetchLog.push_back(l.text);
    EXPECT_EQ(prefetchLog, readLog);
    // Six loads but five taken: Absent.json was not there to be posted, so its load had nothing to
    // take.
    EXPECT_EQ(resources.prefetchCounts().taken, 5u);
}

TEST_F(DocumentPrefetchTest, EachDocumentIsHandedOutOnceThenTheFileIsReadAgain) {
    WorkerPool inPlace(0);  // every job runs as it is posted: the prefetch is complete here
    resources.Prefetch(inPlace, {"Scenes/Parts"});
    // The edit comes after the parse, so the first key tells the sources apart: "name" is the
    // prefetched document, "edited" is the file as it is now.
    Write("Scenes/Parts/Hud.json", R"({"edited": true})");
    EXPECT_FALSE(resources.HasPrefetched("Scenes/Game.json")) << "not in a prefetched folder";
    EXPECT_TRUE(resources.HasPrefetched("Scenes/Parts/Hud.json"));
    EXPECT_EQ(Load("Scenes/Parts/Hud.json"), "Scenes/Parts/Hud.json name") << "the prefetched one";
    EXPECT_FALSE(resources.HasPrefetched("Scenes/Parts/Hud.json"));
    EXPECT_EQ(Load("Scenes/Parts/Hud.json"), "Scenes/Parts/Hud.json edited") << "read again";

    // Names are matched as they stand; one that only leads to the same file is read the usual
    // way, and an unsafe one is refused as always.
    Write("Scenes/Parts/Broken.json", R"({"fixed": 1})");
    // Neither spelling gives a document, and neither uses up the prefetched one, which is still
    // held under its plain name.
    EXPECT_EQ(Load("Scenes/./Parts/Broken.json"), "(none)");
    EXPECT_EQ(Load("Scenes/Parts/../Parts/Broken.json"), "(none)");
    EXPECT_TRUE(resources.HasPrefetched("Scenes/Parts/Broken.json"));

    resources.EndPrefetch();
    Resources::PrefetchCounts counts = resources.prefetchCounts();
    // Four posted from Scenes/Parts: Hud, Broken, Huge and Folder. Hud was taken once, its second
    // load came from the file and does not count, and the other three are dropped.
    EXPECT_EQ(counts.posted, 4u);
    EXPECT_EQ(counts.taken, 1u);
    EXPECT_EQ(counts.dropped, 3u);
    // The prefetched parse was of the text cut short and would give an error, so "fixed" proves
    // that the file was read anew.
    EXPECT_EQ(Load("Scenes/Parts/Broken.json"), "Scenes/Parts/Broken.json fixed")
        << "after the end of the prefetch every file is read";
}

TEST_F(DocumentPrefetchTest, ADocumentNoWorkerHasStartedIsParsedByTheAskingThread) {
    WorkerPool workers(1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> started;
    // The job signals that it has begun and then holds the worker. The shared future is copied
    // into the lambda, while the started promise is used by reference and so has to outlive the
    // job.
    auto blocker = workers.Run([&started, released] {
        started.set_value();
        released.wait();
        return 0;
    });
    started.get_future().wait();  // the only worker is busy until released
    resources.Prefetch(workers, {"Scenes", "Scenes/Parts"});
    // The release comes only after these loads, so a load that waited for the worker would hang
    // here for ever. Finishing at all is the main check.
    EXPECT_EQ(Load("Scenes/Parts/Hud.json"), "Scenes/Parts/Hud.json name");
    EXPECT_EQ(Load("Scenes/Game.json"), "Scenes/Game.json objects");
    EXPECT_EQ(Load("Scenes/Parts/Broken.json").rfind("error: Scenes/Parts/Broken.json: ", 0), 0u);
    // The job cannot return its 0 until it is released, so this has to come before the result is
    // taken.
    release.set_value();
    EXPECT_EQ(blocker->Take(), 0);
}

TEST_F(DocumentPrefetchTest, ManyDocumentsTakenWhileTheWorkersParseThem) {
    std::string big = "[";
    // Builds 5000 triples, "[[0, 0.5, -1],[1, 0.5, -1],...]", so that each document takes long
    // enough to parse for the loads to overlap with the workers.
    for (int i = 0; i < 5000; ++i) big += (i ? ",[" : "[") + std::to_string(i) + ", 0.5, -1]";
    big += "]";
    for (int i = 0; i < 40; ++i)
        Write("Resources/Levels/L" + std::to_string(100 + i) + ".json",
              R"({"n": )" + std::to_string(i) + R"(, "v": )" + big + "}");
    for (int round = 0; round < 3; ++round) {
        // A new pool each round, and EndPrefetch is called before it is destroyed at the end of
        // the round.
        WorkerPool workers(3);
        resources.Prefetch(workers, {"Resources/Levels"});
        for (int i = 0; i < 40; ++i) {
            std::string file = "Resources/Levels/L" + std::to_string(100 + i) + ".json";
            std::optional<JsonReader> doc = resources.LoadAssetDocument(file);
            ASSERT_TRUE(doc) << file;
            // Each file carries its own number, so a document handed out under another file's name
            // would show here.
            EXPECT_EQ(doc->Int("n"), i);
            EXPECT_EQ(doc->At("v").AsVec3s().size(), 5000u);
        }
        resources.EndPrefetch();
    }
    Resources::PrefetchCounts counts = resources.prefetchCounts();
    // The counts run on across prefetches: 3 rounds of 40 files. A document counts as taken
    // whichever thread parsed it.
    EXPECT_EQ(counts.posted, 120u);
    EXPECT_EQ(counts.taken, 120u);
    EXPECT_EQ(counts.dropped, 0u);
}

TEST_F(DocumentPrefetchTest, RefusedFolderNamesAreReportedAndSkipped) {
    WorkerPool workers(1);
    LogCapture capture(log);
    resources.Prefetch(workers, {"../outside", "/etc", "Scenes"});
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
    // Only Game.json lies directly in Scenes. The documents in Scenes/Parts are not posted, so a
    // folder is prefetched without its subfolders.
    EXPECT_EQ(resources.prefetchCounts().posted, 1u);
    EXPECT_EQ(Load("Scenes/Game.json"), "Scenes/Game.json objects");
}

TEST_F(DocumentPrefetchTest, DocumentsNotTakenAreDroppedWithTheWorkersStillBusy) {
    // Destroyed with jobs queued and running: nothing is left waiting or touched afterwards.
    auto workers = std::make_unique<WorkerPool>(1);
    resources.Prefetch(*workers, {"Scenes", "Scenes/Parts"});
    workers.reset();
    // The worker may or may not have finished this document before the pool went, so only the file
    // name at the front is checked; an error would begin with "error: ".
    EXPECT_EQ(Load("Scenes/Parts/Hud.json").rfind("Scenes/Parts/Hud.json", 0), 0u)
        << "a cancelled document is read by the asking thread";
    resources.EndPrefetch();
    // Five were posted and Hud was asked for, which leaves four to drop, whether they had been
    // parsed or not.
    EXPECT_EQ(resources.prefetchCounts().dropped, 4u);
}

}  // namespace
}  // namespace pb
