// The solver's verdict and the autoplayer's choice from a report's windows.

#include <gtest/gtest.h>

#include "game/autoplay/HoleSolver.h"
#include "game/autoplay/ShotBook.h"

namespace pb {
namespace {

HoleReport ReportWith(std::vector<ShotWindow> windows) {
    HoleReport r;
    r.hole = "Hole";
    r.passFrames = 40;
    r.frameSeconds = 1.0f / 60.0f;
    r.maxPower = 5;
    r.windows = std::move(windows);
    // Every frame gets an angle of its own, so a shot aimed at the wrong frame cannot compare
    // equal by chance.
    for (int u = 1; u <= r.passFrames; ++u) r.aims.push_back(70.0f - u);  // 69, 68, ... 30
    return r;
}

TEST(HoleReport, ThresholdIsTheLongestWindow) {
    struct Case {
        std::vector<ShotWindow> windows;
        int minFrames;
        bool meets;
    };
    // A window holds the power, then its first and last frame, both included: 10 to 14 is 5 frames
    // and meets 5, while 10 to 13 is only 4. In the last row the windows have 2, 4 and 2 frames, 8
    // together, and still miss 5, because windows are not added up.
    const Case cases[] = {
        {{}, 1, false},
        {{{3, 10, 10}}, 1, true},
        {{{3, 10, 13}}, 5, false},
        {{{3, 10, 14}}, 5, true},
        {{{1, 2, 3}, {4, 20, 24}, {5, 30, 31}}, 5, true},
        {{{1, 2, 3}, {4, 20, 23}, {5, 30, 31}}, 5, false},
    };
    for (const Case& c : cases) {
        HoleReport r = ReportWith(c.windows);
        SolveThreshold t{c.minFrames};
        EXPECT_EQ(r.Meets(t), c.meets) << c.windows.size() << " windows, " << c.minFrames;
    }
}

TEST(HoleReport, WindowLastsItsFramesInMilliseconds) {
    // Frames 11 to 16 are 6 frames, and 6 / 60 s is 100 ms.
    HoleReport r = ReportWith({{2, 11, 16}});
    EXPECT_EQ(r.Best()->Frames(), 6);
    EXPECT_FLOAT_EQ(r.WindowMilliseconds(*r.Best()), 100.0f);
}

TEST(HoleSolver, PowerOrderFromTheMiddleOut) {
    using V = std::vector<int>;
    // With false the powers simply rise. With true the order starts at n / 2 + 1 and then
    // alternates one below and one above, skipping what falls outside 1 to n: for 6 it is 4, 3, 5,
    // 2, 6, 1, and for 2 it is 2, 1.
    EXPECT_EQ(HoleSolver::PowerOrder(6, false), (V{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(HoleSolver::PowerOrder(6, true), (V{4, 3, 5, 2, 6, 1}));
    EXPECT_EQ(HoleSolver::PowerOrder(5, true), (V{3, 2, 4, 1, 5}));
    EXPECT_EQ(HoleSolver::PowerOrder(2, true), (V{2, 1}));
    EXPECT_EQ(HoleSolver::PowerOrder(1, true), (V{1}));
}

TEST(ShotBook, ShotIsTheMiddleHalfOfTheLongestWindow) {
    HoleReport r = ReportWith({{1, 2, 4}, {3, 11, 19}, {4, 25, 33}});
    ShotBook::Shot shot = ShotBook::FromReport(r);
    // The first of the two 9-frame windows; its middle half is frames 13 to 17.
    EXPECT_EQ(shot.power, 3);
    EXPECT_EQ(shot.windowFrames, 9);
    // Two of the nine frames come off each end, 11 to 13 and 19 to 17, which leaves a margin on
    // both sides of the press. In this report those frames have the aims 57 and 53 degrees.
    EXPECT_FLOAT_EQ(shot.aimFrom, r.AimAt(13));
    EXPECT_FLOAT_EQ(shot.aimTo, r.AimAt(17));
}

TEST(ShotBook, OneFrameWindowIsPressedOnItsFrame) {
    HoleReport r = ReportWith({{2, 7, 7}});
    ShotBook::Shot shot = ShotBook::FromReport(r);
    // A single frame leaves nothing to trim, so both ends of the aim range fall on frame 7.
    EXPECT_FLOAT_EQ(shot.aimFrom, r.AimAt(7));
    EXPECT_FLOAT_EQ(shot.aimTo, r.AimAt(7));
}

TEST(ShotBook, FindsShotsByLevelName) {
    ShotBook book;
    book.Add("Hole01", {2, 40, 42, 6});
    book.Add("Tutorial", {3, 50, 52, 8});
    // Find returns null for an unknown name, so the pointer is asserted before it is dereferenced.
    ASSERT_NE(book.Find("Tutorial"), nullptr);
    EXPECT_EQ(book.Find("Tutorial")->power, 3);
    EXPECT_EQ(book.Find("Hole02"), nullptr);
    // "Hole0" is the beginning of a stored name, yet it finds nothing: the whole name has to
    // match.
    EXPECT_EQ(book.Find("Hole0"), nullptr);
}

}  // namespace
}  // namespace pb
