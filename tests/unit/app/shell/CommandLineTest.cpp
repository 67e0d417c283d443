/*
 * Pins down what the command line parser accepts and what it says when it refuses. Each test hands
 * a list of arguments to Parse and looks at the two sides of the result: commandLine, which is set
 * on success, and error, which holds the message otherwise. The tests cover the defaults, a run
 * with nearly every flag at once, a table of bad input, and the usage text. A new flag needs a
 * place in each of them, with its default, its field, its errors and its usage line.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace pb {
namespace {

// Takes a vector by value so that a test can write its arguments as a braced list. The program's
// name is not among them.
ParseResult Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLine, DefaultsWithoutArguments) {
    auto r = Parse({});
    // ASSERT rather than EXPECT, because the next line dereferences the result and must not be
    // reached without one.
    ASSERT_TRUE(r.commandLine);
    const CommandLine& cl = *r.commandLine;
    EXPECT_FALSE(cl.engine.headless);
    EXPECT_EQ(cl.engine.width, 1280);
    EXPECT_EQ(cl.engine.height, 720);
    EXPECT_FLOAT_EQ(cl.engine.fixedFrameSeconds, 1.0f / 60.0f);
    EXPECT_EQ(cl.frames, -1);
    // The seed is optional: none given differs from a seed of 0.
    EXPECT_FALSE(cl.engine.seed);
    EXPECT_TRUE(cl.engine.dataDir.empty());
    EXPECT_FALSE(cl.showHelp);
    // Analytics stay on this machine unless a collector is named.
    EXPECT_TRUE(cl.engine.analyticsCollector.empty());
    EXPECT_EQ(cl.engine.analyticsMaxEvents, 10000);
}

// The values differ from the defaults, so a flag that is parsed but never stored shows up.
// --screenshot is given twice to show that its values add up in order instead of replacing each
// other.
TEST(CommandLine, EveryFlagReachesItsField) {
    auto r = Parse({"--headless",
                    "--frames",
                    "30",
                    "--dt",
                    "0.02",
                    "--size",
                    "640x360",
                    "--data-dir",
                    "d",
                    "--assets",
                    "a",
                    "--seed",
                    "18446744073709551615",
                    "--input",
                    "in.txt",
                    "--screenshot",
                    "5:one.png",
                    "--screenshot",
                    "9:dir/two:x.png",
                    "--trace",
                    "t.jsonl",
                    "--no-render",
                    "--paced",
                    "--autoplay",
                    "--log-file",
                    "run.log",
                    "--analytics-collector",
                    "https://collector.example/v1/events",
                    "--analytics-max-events",
                    "250"});
    // Prints the parser's message when the list is refused, which names the flag at fault.
    ASSERT_TRUE(r.commandLine) << r.error;
    const CommandLine& cl = *r.commandLine;
    EXPECT_TRUE(cl.engine.headless);
    EXPECT_EQ(cl.frames, 30);
    EXPECT_FLOAT_EQ(cl.engine.fixedFrameSeconds, 0.02f);
    EXPECT_EQ(cl.engine.width, 640);
    EXPECT_EQ(cl.engine.height, 360);
    EXPECT_EQ(cl.engine.dataDir, "d");
    EXPECT_EQ(cl.engine.assetsDir, "a");
    // This is 2^64 - 1, the largest 64-bit unsigned value; parsing through a signed or floating
    // type would lose it.
    EXPECT_EQ(cl.engine.seed, 18446744073709551615ull);
    EXPECT_EQ(cl.engine.inputFile, "in.txt");
    // The size is asserted first, since the lines below index into the list.
    ASSERT_EQ(cl.screenshots.size(), 2u);
    EXPECT_EQ(cl.screenshots[0].frame, 5);
    EXPECT_EQ(cl.screenshots[0].path, "one.png");
    // Only the first colon separates frame from path: "9:dir/two:x.png" is frame 9 and a path that
    // holds a colon itself.
    EXPECT_EQ(cl.screenshots[1].path, "dir/two:x.png");
    EXPECT_EQ(cl.engine.traceFile, "t.jsonl");
    EXPECT_TRUE(cl.engine.noRender);
    EXPECT_TRUE(cl.engine.paced);
    EXPECT_TRUE(cl.autoplay);
    EXPECT_EQ(cl.engine.logFile, "run.log");
    EXPECT_EQ(cl.engine.analyticsCollector, "https://collector.example/v1/events");
    EXPECT_EQ(cl.engine.analyticsMaxEvents, 250);

    // Each of these is parsed alone, and must succeed without any other argument.
    EXPECT_TRUE(Parse({"--help"}).commandLine->showHelp);
    EXPECT_TRUE(Parse({"-h"}).commandLine->showHelp);
    EXPECT_TRUE(Parse({"--version"}).commandLine->showVersion);
}

// The parser must refuse each row and name the trouble. A message here is only a part of the
// expected text, so rows can leave out the beginning that repeats the flag and its value.
TEST(CommandLine, BadArgumentsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // A following flag does not count as a value: "--frames --headless" reports a missing number.
    // A single dash does, so "--frames -1" reports a bad count instead. An empty folder name is
    // treated like a missing one. Several rows sit just outside a limit, such as 0 and 10000001
    // for a count between 1 and 10000000, or frame 0 where frames count from 1. The last row puts
    // the bad flag after good ones, to show that a valid start does not hide it.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"--frames=30"}, "unknown option \"--frames=30\""},
        {{"level1"}, "unexpected argument \"level1\""},
        {{"--frames"}, "--frames needs a number of frames"},
        {{"--frames", "ten"}, "--frames: \"ten\" is not a frame count"},
        {{"--frames", "-1"}, "--frames: \"-1\" is not a frame count"},
        {{"--frames", "3.5"}, "--frames: \"3.5\" is not a frame count"},
        {{"--frames", "--headless"}, "--frames needs a number of frames"},
        {{"--dt", "0"}, "--dt: \"0\" is not a frame time"},
        {{"--dt", "2"}, "--dt: \"2\" is not a frame time"},
        {{"--dt", "nan"}, "--dt: \"nan\" is not a frame time"},
        {{"--dt"}, "--dt needs a number of seconds"},
        {{"--size", "1280"}, "--size: \"1280\" is not WIDTHxHEIGHT"},
        {{"--size", "1280x"}, "is not WIDTHxHEIGHT"},
        {{"--size", "10x10"}, "is not WIDTHxHEIGHT between 64 and 6144"},
        {{"--size", "7000x720"}, "is not WIDTHxHEIGHT between 64 and 6144"},
        {{"--size", "99999x720"}, "is not WIDTHxHEIGHT"},
        {{"--size", "-640x480"}, "is not WIDTHxHEIGHT"},
        {{"--seed", "-3"}, "--seed: \"-3\" is not a non-negative integer"},
        {{"--seed", "99999999999999999999999"}, "is not a non-negative integer"},
        {{"--seed", "0x10"}, "is not a non-negative integer"},
        {{"--data-dir"}, "--data-dir needs a folder"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--assets", "--headless"}, "--assets needs a folder"},
        {{"--input"}, "--input needs a file"},
        {{"--trace", "--headless"}, "--trace needs a file"},
        {{"--log-file"}, "--log-file needs a file"},
        {{"--screenshot", "shot.png"}, "is not FRAME:PATH"},
        {{"--screenshot", "5:"}, "is not FRAME:PATH"},
        {{"--screenshot", "0:shot.png"}, "frames count from 1"},
        {{"--screenshot", "x:shot.png"}, "is not FRAME:PATH"},
        {{"--analytics-collector"}, "--analytics-collector needs an http or https address"},
        {{"--analytics-collector", "--headless"}, "needs an http or https address"},
        {{"--analytics-collector", "ftp://example.org/in"}, "is not usable"},
        {{"--analytics-collector", "file:///etc/passwd"}, "is not usable"},
        {{"--analytics-collector", "collector.example"}, "is not usable"},
        {{"--analytics-collector", "http://"}, "is not usable"},
        {{"--analytics-collector", "http://a b/"}, "is not usable"},
        {{"--analytics-max-events"}, "--analytics-max-events needs a number"},
        {{"--analytics-max-events", "0"}, "is not a count between 1 and 10000000"},
        {{"--analytics-max-events", "-5"}, "is not a count between 1 and 10000000"},
        {{"--analytics-max-events", "10000001"}, "is not a count between 1 and 10000000"},
        {{"--analytics-max-events", "12k"}, "is not a count between 1 and 10000000"},
        {{"--headless", "--frames", "30", "--nope"}, "unknown option \"--nope\""},
    };
    // The checks below are EXPECT, so one failing row does not keep the later ones from running.
    for (const Case& c : cases) {
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        // Adds the row's arguments to any failure inside the loop, which would otherwise show the
        // same line for every row.
        SCOPED_TRACE(joined);
        auto r = Parse(c.args);
        // No command line may come back along with an error, not even one filled in halfway.
        EXPECT_FALSE(r.commandLine);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    }
}

TEST(CommandLine, UsageListsEveryFlag) {
    std::string usage = UsageText();
    // The flags are searched for together with their placeholders, so the usage text must also
    // show what each value is. A flag added to the parser has to be added here by hand; nothing
    // links the two lists.
    for (const char* flag :
         {"--headless", "--frames N", "--dt SECONDS", "--size WxH", "--data-dir DIR",
          "--assets DIR", "--seed N", "--input FILE", "--screenshot FRAME:PATH", "--trace FILE",
          "--no-render", "--paced", "--autoplay", "--log-file FILE", "--analytics-collector URL",
          "--analytics-max-events N", "--version", "--help"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace pb
