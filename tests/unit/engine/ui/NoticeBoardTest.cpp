#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/RenderDevice.h"
#include "engine/ui/NoticeBoard.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

/// Pixels in the band where notices sit that differ from the cleared sky blue.
int ChangedPixels(const RgbaImage& image) {
    int changed = 0;
    for (int y = image.height * 3 / 4; y < image.height * 9 / 10; ++y)
        for (int x = 0; x < image.width; ++x) {
            Color32 c = image.At(x, y);
            if (c.r != 51 || c.g != 153 || c.b != 204) ++changed;
        }
    return changed;
}

TEST(NoticeBoard, ANoticeIsDrawnOverTheScreenForItsTimeThenGoes) {
    test::HeadlessEngine engine(640, 360);
    RenderDevice& device = engine->render();
    NoticeBoard& notices = engine->notices();
    auto draw = [&] {
        device.Clear(0.2f, 0.6f, 0.8f);
        notices.Render(device, engine->textRenderer());
        return device.ReadPixels();
    };
    EXPECT_EQ(ChangedPixels(draw()), 0);

    notices.Show("Progress cannot be saved: the disk is full");
    EXPECT_EQ(notices.current(), "Progress cannot be saved: the disk is full");
    RgbaImage shown = draw();
    // A dark box with light text, in the lower part of the screen, within its width.
    EXPECT_GT(ChangedPixels(shown), 640 * 10);
    EXPECT_EQ(shown.At(2, shown.height * 85 / 100).b, 204);

    notices.Advance(NoticeBoard::kShowSeconds - 0.5f);
    EXPECT_GT(ChangedPixels(draw()), 0);
    notices.Advance(1.0f);
    EXPECT_EQ(notices.current(), "");
    EXPECT_EQ(ChangedPixels(draw()), 0);
    EXPECT_EQ(notices.shownCount(), 1);
}

}  // namespace
}  // namespace pb
