#include <gtest/gtest.h>

#include "RenderTestScene.h"
#include "engine/render/CopyStoragePool.h"
#include "engine/render/RenderDevice.h"

namespace pb {
namespace {

struct StepCase {
    int side, screen, size;
};

TEST(CopyStoragePool, StorageSizesStepUpAndStopAtTheScreen) {
    for (const StepCase& c :
         {StepCase{1, 720, 16}, StepCase{16, 720, 16}, StepCase{17, 720, 24}, StepCase{79, 720, 96},
          StepCase{437, 1280, 512}, StepCase{700, 720, 720}, StepCase{720, 720, 720},
          StepCase{1100, 1280, 1280}, StepCase{1300, 1280, 2048}, StepCase{3000, 6144, 3072},
          StepCase{30, 20, 32}})
        EXPECT_EQ(CopyStoragePool::StepSize(c.side, c.screen), c.size)
            << c.side << " on " << c.screen;
}

class CopyStoragePoolTest : public ::testing::Test {
  protected:
    test::RenderTestScene t{320, 180};
    SDL_Renderer* renderer = t.engine().render().renderer();
    CopyStoragePool pool;  // nothing reserved yet: every storage is made by Take
};

TEST_F(CopyStoragePoolTest, LendsTheSmallestFreeStorageAndTakesItBack) {
    const CopyStoragePool::Lent big = pool.Take(renderer, 100, 60, 10);
    const CopyStoragePool::Lent small = pool.Take(renderer, 30, 30, 10);
    ASSERT_NE(big.texture, nullptr);
    ASSERT_NE(small.texture, nullptr);
    EXPECT_EQ(big.width, 128);
    EXPECT_EQ(big.height, 64);
    EXPECT_EQ(small.width, 32);
    EXPECT_EQ(pool.storages(), 2);
    EXPECT_EQ(pool.lent(), 2);
    pool.Give(small.index, small.lease);
    pool.Give(big.index, big.lease);
    EXPECT_FALSE(pool.Holds(small.index, small.lease));
    EXPECT_EQ(pool.lent(), 0);

    // Both fit 20 x 20: the smaller one is lent, and made again nothing.
    const CopyStoragePool::Lent again = pool.Take(renderer, 20, 20, 11);
    EXPECT_EQ(again.texture, small.texture);
    EXPECT_TRUE(pool.Holds(again.index, again.lease));
    const CopyStoragePool::Lent wide = pool.Take(renderer, 120, 10, 11);
    EXPECT_EQ(wide.texture, big.texture);
    EXPECT_EQ(pool.storages(), 2);
    // A lease given back twice, or one that ended, changes nothing.
    pool.Give(small.index, small.lease);
    EXPECT_EQ(pool.lent(), 2);
}

TEST_F(CopyStoragePoolTest, StorageOfACopyNotDrawnLatelyIsTakenBackWhenNoneIsFree) {
    const CopyStoragePool::Lent a = pool.Take(renderer, 40, 40, 10);
    // Drawn in this frame and the last: kept, so new storage is made.
    const CopyStoragePool::Lent b = pool.Take(renderer, 40, 40, 11);
    EXPECT_NE(b.texture, a.texture);
    EXPECT_EQ(pool.storages(), 2);
    pool.Touch(b.index, 13);
    // In frame 13, a was last drawn in frame 10: its storage is lent again.
    const CopyStoragePool::Lent c = pool.Take(renderer, 40, 40, 13);
    EXPECT_EQ(c.texture, a.texture);
    EXPECT_FALSE(pool.Holds(a.index, a.lease));
    EXPECT_TRUE(pool.Holds(b.index, b.lease));
    EXPECT_EQ(pool.reclaimed(), 1);
    EXPECT_EQ(pool.lent(), 2);
    EXPECT_EQ(pool.storages(), 2);
    // Giving back the ended lease does not free c's storage.
    pool.Give(a.index, a.lease);
    EXPECT_TRUE(pool.Holds(c.index, c.lease));
    EXPECT_EQ(pool.lent(), 2);
}

TEST_F(CopyStoragePoolTest, StorageKeepsToOpaqueOrTranslucentCopies) {
    const CopyStoragePool::Lent solid = pool.Take(renderer, 50, 50, 10, true);
    const CopyStoragePool::Lent clear = pool.Take(renderer, 50, 50, 10, false);
    pool.Give(solid.index, solid.lease);
    pool.Give(clear.index, clear.lease);
    // Equal sizes: each kind gets the storage set up for it.
    EXPECT_EQ(pool.Take(renderer, 50, 50, 11, false).texture, clear.texture);
    EXPECT_EQ(pool.Take(renderer, 50, 50, 11, true).texture, solid.texture);
    // Only storage of the other kind free: it is lent rather than a new one made.
    const CopyStoragePool::Lent third = pool.Take(renderer, 10, 10, 11, true);
    EXPECT_EQ(pool.storages(), 3);
    pool.Give(third.index, third.lease);
    EXPECT_EQ(pool.Take(renderer, 10, 10, 12, false).texture, third.texture);
    EXPECT_EQ(pool.storages(), 3);
}

TEST_F(CopyStoragePoolTest, ReservingTopsUpWhatTheFirstFrameMadeAndLaterStorageIsCounted) {
    CopyStoragePool full;
    full.Reserve(renderer, 320, 180);
    const int planned = full.storages();
    const CopyStoragePool::Lent first = pool.Take(renderer, 10, 10, 0);
    EXPECT_EQ(pool.madeInPlay(), 0) << "before the reserve: the first frame's";
    pool.Reserve(renderer, 320, 180);
    EXPECT_EQ(pool.storages(), planned) << "the first frame's storage is part of the plan";
    EXPECT_TRUE(pool.Holds(first.index, first.lease));
    // Wider than the screen, larger than anything planned: made, and counted.
    const CopyStoragePool::Lent big = pool.Take(renderer, 400, 100, 5);
    EXPECT_EQ(big.width, 512);
    EXPECT_NE(big.texture, nullptr);
    EXPECT_EQ(pool.madeInPlay(), 1);
    EXPECT_EQ(pool.storages(), planned + 1);
}

TEST_F(CopyStoragePoolTest, ReservingLeavesTheScreenAsItWas) {
    t.camera().SetBackgroundColor({0.8f, 0.3f, 0.1f, 1});
    const RgbaImage before = t.Render();
    pool.Reserve(renderer, 320, 180);
    EXPECT_TRUE(pool.reserved());
    EXPECT_GT(pool.storages(), 20);
    EXPECT_EQ(pool.madeInPlay(), 0);
    EXPECT_GT(pool.bytes(), 0);
    const RgbaImage after = t.engine().render().ReadPixels();
    ASSERT_EQ(after.width, before.width);
    EXPECT_EQ(after.pixels, before.pixels);
    pool.Forget();
    EXPECT_FALSE(pool.reserved());
    EXPECT_EQ(pool.storages(), 0);
}

}  // namespace
}  // namespace pb
