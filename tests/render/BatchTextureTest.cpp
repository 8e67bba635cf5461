// Quads queued in the batch hold only their texture's GL name: a texture released before the
// flush must still show its own picture, never what GL later keeps under that name.
#include "RenderFixture.h"
#include "engine/render/Texture.h"
#include "engine/render/TexturePage.h"

using namespace engine;
using render_test::near;

namespace {

class BatchTexture : public render_test::RenderTest {};

TEST_F(BatchTexture, QueuedQuadsShowTheirPictureWhenItsTextureGoesBeforeTheFlush) {
    enum class Going { Destroyed, ReleasedAndUploadedAgain, LastOfItsPage };
    for (Going going : {Going::Destroyed, Going::ReleasedAndUploadedAgain, Going::LastOfItsPage}) {
        SCOPED_TRACE(going == Going::Destroyed                  ? "destroyed"
                     : going == Going::ReleasedAndUploadedAgain ? "released and uploaded again"
                                                                : "the last picture of a shared page");
        Texture* red = Texture::createSolid(8, 8, {255, 0, 0, 255});
        // Its page goes with it, and the next page may get the page's GL name.
        if (going == Going::LastOfItsPage) {
            ASSERT_TRUE(TexturePage::place(red));
        }
        red->retain();
        AutoreleasePool::instance().drain();  // ours alone: the release below destroys it
        renderer->beginFrame();
        renderer->drawTexturedRect(red, AffineTransform::identity(), Rect(0, 0, 100, 100), 0, 1, 1, 0,
                                   {255, 255, 255, 255}, BlendFunc{});
        if (going == Going::ReleasedAndUploadedAgain)
            red->releaseGLTexture();
        else
            red->release();
        // A new picture uploaded now may get the freed GL name.
        Texture* green = Texture::createSolid(8, 8, {0, 255, 0, 255});
        if (going == Going::LastOfItsPage) TexturePage::place(green);
        renderer->drawTexturedRect(green, AffineTransform::identity(), Rect(200, 0, 100, 100), 0, 1, 1, 0,
                                   {255, 255, 255, 255}, BlendFunc{});
        if (going == Going::ReleasedAndUploadedAgain) {
            renderer->drawTexturedRect(red, AffineTransform::identity(), Rect(400, 0, 100, 100), 0, 1, 1, 0,
                                       {255, 255, 255, 255}, BlendFunc{});
        }
        renderer->endFrame();
        RefPtr<Image> img(surface->readPixels());
        EXPECT_TRUE(near(at(img.get(), 50, 50), 255, 0, 0));
        EXPECT_TRUE(near(at(img.get(), 250, 50), 0, 255, 0));
        if (going == Going::ReleasedAndUploadedAgain) {
            EXPECT_TRUE(near(at(img.get(), 450, 50), 255, 0, 0));
            red->release();
        }
    }
}

}  // namespace
