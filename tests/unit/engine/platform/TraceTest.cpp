/*
 * Checks the JSON lines that a Trace writes, and that one with no open file does no conversion
 * work. Each line starts with the frame and time taken from the Time object, followed by kind and
 * the caller's fields. BeginFrame advances both values, so the order of calls decides which frame
 * a line belongs to.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Trace.h"
#include "engine/time/Time.h"
#include "support/TestSupport.h"

namespace pb {

/// An argument that counts how often it was turned into JSON.
struct CountedArg {
    int* conversions;
};
// nlohmann::json finds this by argument-dependent lookup, so it must stay in CountedArg's
// namespace. The count goes through a pointer because the argument arrives as const.
void to_json(nlohmann::ordered_json& j, const CountedArg& a) {
    ++*a.conversions;
    j = "counted";
}

namespace {

std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Trace, LinesKeepFrameTimeKindFirst) {
    test::TempDir dir;
    Time time;
    Trace trace(time);
    ASSERT_TRUE(trace.Open((dir.path() / "trace.jsonl").string()));
    EXPECT_TRUE(trace.enabled());
    time.BeginFrame(0.25f);
    trace.State("Ball", "Punched");
    time.BeginFrame(0.25f);
    trace.Event("GameEvent.OnLevelComplete", true);
    trace.Event("GameEvent.OnNewSpot");
    trace.Event("Hub.Mixed", 3, "text", 1.5);
    // The trace's own frame wins over the 99 given here, and the other fields keep the caller's
    // order, zeta before alpha.
    trace.Write({{"kind", "note"}, {"zeta", 1}, {"alpha", 2}, {"frame", 99}});

    // The trace is still open, so its lines must have reached the file without waiting for it to
    // close.
    EXPECT_EQ(
        Lines(dir.path() / "trace.jsonl"),
        (std::vector<std::string>{
            R"({"frame":1,"time":0.25,"kind":"state","machine":"Ball","state":"Punched"})",
            R"({"frame":2,"time":0.5,"kind":"event","name":"GameEvent.OnLevelComplete","args":[true]})",
            R"({"frame":2,"time":0.5,"kind":"event","name":"GameEvent.OnNewSpot","args":[]})",
            R"({"frame":2,"time":0.5,"kind":"event","name":"Hub.Mixed","args":[3,"text",1.5]})",
            R"({"frame":2,"time":0.5,"kind":"note","zeta":1,"alpha":2})",
        }));
}

TEST(Trace, OffBuildsNothing) {
    Time time;
    Trace trace(time);
    EXPECT_FALSE(trace.enabled());
    int conversions = 0;
    trace.Event("Hub.Event", CountedArg{&conversions});
    trace.State("Game", "Playing");
    EXPECT_EQ(conversions, 0);

    test::TempDir dir;
    ASSERT_TRUE(trace.Open((dir.path() / "t.jsonl").string()));
    trace.Event("Hub.Event", CountedArg{&conversions});
    EXPECT_EQ(conversions, 1);
}

TEST(Trace, UnwritablePathIsRefused) {
    Time time;
    Trace trace(time);
    test::TempDir dir;
    EXPECT_FALSE(trace.Open((dir.path() / "no" / "such" / "folder.jsonl").string()));
    EXPECT_FALSE(trace.enabled());
}

}  // namespace
}  // namespace pb
