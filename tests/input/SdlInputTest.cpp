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

// Feeds hand-made SDL events through the translator into the real dispatcher and logs what the
// listeners receive. The translator is a member, so the fingers it tracks carry over from one feed
// to the next within a test.
class SdlInputTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        auto* touches = EventListenerTouchAllAtOnce::create();
        // Builds the handler for one phase. Only the pointer to the phase name is captured, which
        // is enough because the callers pass string literals.
        auto note = [this](const char* phase) {
            return [this, phase](const std::vector<Touch*>& t, Event*) {
                for (Touch* touch : t) {
                    char line[64];
                    Vec2 p = touch->getLocationInView();
                    // Writes the phase, the touch id and the view position in whole pixels, for
                    // example "began 0 20,40".
                    std::snprintf(line, sizeof line, "%s %d %.0f,%.0f", phase, touch->getId(), p.x, p.y);
                    log.push_back(line);
                }
            };
        };
        touches->onTouchesBegan = note("began");
        touches->onTouchesMoved = note("moved");
        touches->onTouchesEnded = note("ended");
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

    // Translates the events (mouse scale 2: a high-density window) and runs a frame.
    std::vector<std::string> feed(const std::vector<SDL_Event>& events) {
        // Each call returns only what its own events caused, while the translator keeps its state.
        log.clear();
        for (const SDL_Event& e : events)
            input.translate(e, director().getEventDispatcher(), {2, 2}, {768, 1024});
        frames(1);
        return log;
    }
    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so only the member that belongs to the type may be filled in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y, e.motion.which = which;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
        }
        return e;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id, e.tfinger.x = x, e.tfinger.y = y;
        return e;
    }
    // A non-zero repeat marks a key-down that the keyboard produced because the key is being held.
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
// The log holds the key code as a number; building the expected text from the enum keeps the tests
// independent of its value.
const std::string kBack = std::to_string(int(KeyCode::Back));

TEST_F(SdlInputTest, TheLeftButtonIsTouchZeroInViewPixels) {
    // With the scale of 2 the press at 10,20 arrives as 20,40. Motion counts only while the left
    // button is held, so the first and the last event vanish, and the right button pressed in
    // between neither starts a touch nor ends the running one.
    EXPECT_EQ(feed({mouse(SDL_MOUSEMOTION, 5, 5), mouse(SDL_MOUSEBUTTONDOWN, 10, 20),
                    mouse(SDL_MOUSEMOTION, 30, 40), mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
                    mouse(SDL_MOUSEBUTTONUP, 30, 41), mouse(SDL_MOUSEMOTION, 50, 50)}),
              (Log{"began 0 20,40", "moved 0 60,80", "ended 0 60,82"}));
    // Mouse events SDL makes up from touches are not a second finger.
    EXPECT_EQ(feed({mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)}), Log{});
}

TEST_F(SdlInputTest, FingersTakeFreeIdsFromOneUntilTheyGoUp) {
    // SDL gives finger positions as fractions of the window: 0.5 of 768 is 384 and 0.25 of 1024 is
    // 256. Id 0 is left to the mouse, so the fingers get 1 and 2 whatever their SDL ids are.
    // Finger 99 never went down and its motion is dropped.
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
    // Id 0 is kept for the mouse and finger 8 still holds id 1 from the feed before, which leaves
    // kMaxTouches - 2 free ids. The loop sends four fingers more than that.
    EXPECT_EQ(feed(many).size(), std::size_t(EventDispatcher::kMaxTouches - 1 - 1));
}

TEST_F(SdlInputTest, OnlyTheBackKeysReachTheGame) {
    // Escape, Backspace and the Android back key all become Back. Six events give five entries,
    // because the repeated key-down is dropped; the last key-up is delivered although no key-down
    // came before it.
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
    // False tells the caller that the event was not input and is still its own to handle.
    EXPECT_FALSE(input.translate(window, director().getEventDispatcher(), {1, 1}, {768, 1024}));
}

}  // namespace
