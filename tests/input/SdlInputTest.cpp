// The SDL translator every program uses: what reaches the game's listeners from SDL's
// mouse, finger and key events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/EventListener.h"
#include "engine/platform/SdlInput.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Records each touch and key event that reaches a listener as one line of text, so a test can
// compare a whole sequence, order included, with a list. The helpers build SDL events by hand; no
// real window or device is involved.
class SdlInputTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        auto* touches = EventListenerTouchAllAtOnce::create();
        // Builds one handler per phase. The phase is captured by value because the handlers run
        // long after note has returned; it points to a string literal, so it stays valid.
        auto note = [this](const char* phase) {
            return [this, phase](const std::vector<Touch*>& t, Event*) {
                for (Touch* touch : t) {
                    char line[64];
                    Vec2 p = touch->getLocationInView();
                    std::snprintf(line, sizeof line, "%s %d %.0f,%.0f", phase, touch->getId(), p.x, p.y);
                    log.push_back(line);
                }
            };
        };
        touches->onTouchesBegan = note("began");
        touches->onTouchesMoved = note("moved");
        touches->onTouchesEnded = note("ended");
        // The listeners are tied to the layer, which was added to the scene above so that it is
        // part of the running graph when events arrive.
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, layer);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) {
            log.push_back("key down " + std::to_string(int(k)));
        };
        keys->onKeyReleased = [this](KeyCode k, Event*) {
            log.push_back("key up " + std::to_string(int(k)));
        };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, layer);
    }

    // Translates the events (by default a high-density window: two surface pixels a
    // window unit) and runs a frame.
    std::vector<std::string> feed(const std::vector<SDL_Event>& events,
                                  const WindowFit& fit = fitInWindow({768, 1024}, {384, 512})) {
        // Only the log starts anew with each call. The translator keeps its state, so a finger
        // left down in one feed is still down in the next.
        log.clear();
        for (const SDL_Event& e : events) input.translate(e, director().getEventDispatcher(), fit);
        // The frame runs before the log is returned, so the handlers have finished whether an
        // event is delivered at once or during the frame.
        frames(1);
        return log;
    }
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the member filled must be the one that belongs to the type; a
        // motion event ignores the button argument.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not in pixels as for the
    // mouse.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    // A repeat other than 0 marks a key down that comes from holding the key.
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym, e.key.repeat = repeat;
        return e;
    }

    SdlInput input;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;
const std::string kBack = std::to_string(int(KeyCode::Back));

TEST_F(SdlInputTest, TheLeftButtonIsTouchZeroInViewPixels) {
    // The default fit doubles window units: 10,20 becomes 20,40 and 30,41 becomes 60,82. Motion
    // before the press and after the release gives no line, and neither does the right button
    // pressed in between.
    EXPECT_EQ(feed({mouse(SDL_MOUSEMOTION, 5, 5), mouse(SDL_MOUSEBUTTONDOWN, 10, 20),
                    mouse(SDL_MOUSEMOTION, 30, 40), mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
                    mouse(SDL_MOUSEBUTTONUP, 30, 41), mouse(SDL_MOUSEMOTION, 50, 50)}),
              (Log{"began 0 20,40", "moved 0 60,80", "ended 0 60,82"}));
    // Mouse events SDL makes up from touches are not a second finger.
    EXPECT_EQ(feed({mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}), Log{});
}

TEST_F(SdlInputTest, FingersTakeFreeIdsFromOneUntilTheyGoUp) {
    // Fractions are scaled by the 768 by 1024 surface, so 0.5,0.25 lands on 384,256. Ids start at
    // 1 because 0 belongs to the mouse. Finger 99 never went down, so its motion is dropped.
    EXPECT_EQ(feed({finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 5, 0.25f, 0.5f),
                    finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f), finger(SDL_FINGERUP, 77, 0.5f, 0.5f),
                    finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f)}),
              (Log{"began 1 384,256", "began 2 192,512", "moved 1 384,512", "ended 1 384,512"}));
    // Finger 77's id is free again; finger 5 keeps id 2.
    EXPECT_EQ(feed({finger(SDL_FINGERDOWN, 8, 0, 0), finger(SDL_FINGERUP, 5, 0.25f, 0.5f)}),
              (Log{"began 1 0,0", "ended 2 192,512"}));
    // More fingers than the engine tracks: the extra ones are left out.
    std::vector<SDL_Event> many;
    for (int i = 0; i < EventDispatcher::kMaxTouches + 2; ++i)
        many.push_back(finger(SDL_FINGERDOWN, 100 + i, 0, 0));
    // Of the kMaxTouches ids, one is the mouse's 0 and another is id 1, still held by finger 8
    // from the feed before; the rest go to the new fingers.
    EXPECT_EQ(feed(many).size(), std::size_t(EventDispatcher::kMaxTouches - 1 - 1));
}

TEST_F(SdlInputTest, OnlyTheBackKeysReachTheGame) {
    // Six events give five lines, as the repeated backspace is swallowed. The last release is
    // reported although no press of that key came before it.
    EXPECT_EQ(feed({key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_ESCAPE),
                    key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYDOWN, SDLK_BACKSPACE, 1),
                    key(SDL_KEYUP, SDLK_BACKSPACE), key(SDL_KEYUP, SDLK_AC_BACK)}),
              (Log{"key down " + kBack, "key up " + kBack, "key down " + kBack, "key up " + kBack,
                   "key up " + kBack}));
    EXPECT_EQ(feed({key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYUP, SDLK_SPACE), key(SDL_KEYUP, SDLK_RETURN),
                    key(SDL_KEYUP, SDLK_a)}),
              Log{});
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    // False tells the caller that the event was not one for the translator.
    EXPECT_FALSE(
        input.translate(window, director().getEventDispatcher(), fitInWindow({768, 1024}, {768, 1024})));
}

// A resized window shows the surface scaled to fit, its aspect kept, centred.
TEST(WindowFitTest, TheSurfaceFitsTheWindowKeepingItsAspect) {
    struct Case {
        Size window;
        float scale, x, y;
    } cases[] = {
        {{768, 1024}, 1, 0, 0},                                          // as it started
        {{500, 700}, 500.0f / 768, 0, (700 - 1024 * 500.0f / 768) / 2},  // narrower: bars above and below
        {{1536, 1024}, 1, 384, 0},                                       // wider: bars left and right
        {{1536, 2048}, 2, 0, 0},                                         // larger
        {{0, 0}, 1, 0, 0},                                               // not yet mapped: 1:1
    };
    for (const Case& c : cases) {
        // The smaller of the two ratios is the scale. For 500 by 700 that is 500/768, about 0.651,
        // against 700/1024, about 0.684; the surface is then about 667 high, which leaves a bar of
        // roughly 16.7 at the top and the bottom.
        WindowFit fit = fitInWindow({768, 1024}, c.window);
        EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.window.width << "x" << c.window.height;
        EXPECT_FLOAT_EQ(fit.origin.x, c.x) << c.window.width << "x" << c.window.height;
        EXPECT_FLOAT_EQ(fit.origin.y, c.y) << c.window.width << "x" << c.window.height;
        // The window's centre is the surface's.
        Vec2 centre = fit.toSurface({fit.window.width / 2, fit.window.height / 2});
        // The centre is taken from the fit's own window, not from the case: for the 0 by 0 window
        // the case's centre would be 0,0, which at scale 1 without an offset is not the middle of
        // the surface.
        EXPECT_FLOAT_EQ(centre.x, 384);
        EXPECT_FLOAT_EQ(centre.y, 512);
    }
}

TEST_F(SdlInputTest, ALetterboxedWindowMapsTheMouseOntoTheSurface) {
    // 1536x1024: the surface at scale 1 between bars 384 wide.
    const WindowFit wide = fitInWindow({768, 1024}, {1536, 1024});
    // A press at x 100 lies in the left bar and starts no touch, so its release is silent too. The
    // press at 400 is 16 past the bar. Once a touch has begun, points beyond the surface are
    // clamped to its edge: 1500 - 384 = 1116 becomes 768, and 2000 becomes 1024.
    EXPECT_EQ(feed({mouse(SDL_MOUSEBUTTONDOWN, 100, 500), mouse(SDL_MOUSEBUTTONUP, 100, 500),
                    mouse(SDL_MOUSEBUTTONDOWN, 400, 10), mouse(SDL_MOUSEMOTION, 1500, 10),
                    mouse(SDL_MOUSEBUTTONUP, 1500, 2000)},
                   wide),
              (Log{"began 0 16,10", "moved 0 768,10", "ended 0 768,1024"}));
    // 384x1024: half the size, bars 256 high above and below.
    const WindowFit tall = fitInWindow({768, 1024}, {384, 1024});
    // Window y 256 is the surface's top edge, and 768 gives (768 - 256) / 0.5 = 1024. Finger
    // fractions cover the whole window, bars included: 0.25 of 1024 is 256, so y is 0, while x is
    // 0.25 of 384 = 96, doubled to 192.
    EXPECT_EQ(feed({mouse(SDL_MOUSEBUTTONDOWN, 192, 256), mouse(SDL_MOUSEBUTTONUP, 384, 768),
                    finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), finger(SDL_FINGERUP, 3, 0.25f, 0.25f)},
                   tall),
              (Log{"began 0 384,0", "ended 0 768,1024", "began 1 384,512", "ended 1 192,0"}));
}

}  // namespace
