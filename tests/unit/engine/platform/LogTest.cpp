/*
 * Checks where a log line goes: stderr, an opened file and a live LogCapture. Each test makes its
 * own Log and compares complete text or captured lines. SetStderr(false) silences only the stderr
 * copy, so a capture still receives its lines.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

TEST(Log, StderrAndFileLinesCarryTheLevel) {
    test::TempDir dir;
    std::string path = (dir.path() / "run.log").string();
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // OpenFile. The exact comparison below then fails unless OpenFile empties the file.
    std::ofstream(path) << "left over from an earlier run\n";
    Log log;
    ASSERT_TRUE(log.OpenFile(path));
    testing::internal::CaptureStderr();
    log.Debug("starting");
    log.Warning("no audio device");
    log.Error("resource name refused: \"../x\"");
    std::string err = testing::internal::GetCapturedStderr();
    const std::string expected =
        "[debug] starting\n"
        "[warning] no audio device\n"
        "[error] resource name refused: \"../x\"\n";
    EXPECT_EQ(err, expected);
    std::ifstream in(path);
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_EQ(file.str(), expected);
}

TEST(Log, CaptureSeesLinesWhileItLives) {
    Log log;
    log.SetStderr(false);
    testing::internal::CaptureStderr();
    {
        LogCapture capture(log);
        log.Debug("one");
        log.Error("two");
        EXPECT_EQ(capture.Lines().size(), 2u);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "two"));
        EXPECT_FALSE(capture.Contains(LogLevel::Error, "one"));
        EXPECT_EQ(capture.Count(LogLevel::Debug), 1);
    }
    log.Error("after");  // no capture left to receive it
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Log, FileThatCannotBeCreatedIsReported) {
    test::TempDir dir;
    Log log;
    log.SetStderr(false);
    // The capture must exist before OpenFile, because the failure is reported as a line in this
    // same log.
    LogCapture capture(log);
    EXPECT_FALSE(log.OpenFile((dir.path() / "missing" / "run.log").string()));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "cannot open the log file"));
}

}  // namespace
}  // namespace pb
