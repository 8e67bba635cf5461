// The renderer's batch when it fills up: more quads of one texture than one draw call can
// take are sent in several calls, none is lost, and later quads still draw over earlier
// ones across the flush.
#include <algorithm>

#include "RenderFixture.h"
#include "engine/core/Sprite.h"
#include "engine/render/Texture.h"

using namespace engine;
using render_test::near;

namespace {

class BatchFull : public render_test::RenderTest {};

TEST_F(BatchFull, QuadsBeyondOneCallGoInTheNextCallsInOrder) {
    constexpr int kMax = int(Renderer::kMaxQuads);
    constexpr int kCell = 3, kColumns = 256;  // 256 x 128 cells of 3 px fill 768 x 384
    const Color3B kBatchColours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    struct Case {
        int quads;
        unsigned drawCalls;
    } cases[] = {{kMax, 1}, {kMax + 1, 2}, {2 * kMax + 1, 3}};
    // Held here: the sprites that share it are removed between cases.
    RefPtr<Texture> white(Texture::createSolid(kCell, kCell, {255, 255, 255, 255}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quads);
        scene->removeAllChildren();
        // Quad i fills cell i in the colour of the call it should go in; the frame's last
        // quad goes over cell 0, so it shows only if it was drawn after the first call.
        for (int i = 0; i < c.quads; ++i) {
            const int cell = i == c.quads - 1 ? 0 : i;
            auto* s = Sprite::createWithTexture(white.get());
            s->setAnchorPoint({0, 0});
            s->setPosition(float(cell % kColumns * kCell), float(cell / kColumns * kCell));
            s->setColor(kBatchColours[i / kMax]);
            scene->addChild(s);
        }
        auto img = frame();
        EXPECT_EQ(renderer->getFrameStats().drawCalls, c.drawCalls);
        EXPECT_EQ(renderer->getFrameStats().quads, unsigned(c.quads));
        auto centreOf = [&](int cell) {
            return at(img.get(), cell % kColumns * kCell + 1, cell / kColumns * kCell + 1);
        };
        const Color3B last = kBatchColours[(c.quads - 1) / kMax];
        EXPECT_TRUE(near(centreOf(0), last.r, last.g, last.b));
        // The first and last cell each call filled (cell 0 is covered by the last quad).
        for (unsigned call = 0; call < c.drawCalls; ++call) {
            const Color3B colour = kBatchColours[call];
            const int first = std::max(1, int(call) * kMax);
            const int stop = std::min((int(call) + 1) * kMax, c.quads - 1);
            if (stop <= first) continue;
            EXPECT_TRUE(near(centreOf(first), colour.r, colour.g, colour.b)) << call;
            EXPECT_TRUE(near(centreOf(stop - 1), colour.r, colour.g, colour.b)) << call;
        }
        // The cell of the last quad stayed empty (the clear colour).
        EXPECT_TRUE(near(centreOf(c.quads - 1), 0, 0, 0));
    }
}

}  // namespace
