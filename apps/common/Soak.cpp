/*
 * Drives random play one frame at a time: beforeFrame first settles a pending return from the
 * background, then picks a new route after a finished game, checks that input is still being
 * taken, and last either throws in a random event or lets the route player act. Routes, gaps and
 * events come from one seeded generator, so an added draw shifts the later choices. Deadlines are
 * frame numbers, and frame_ advances only in beforeFrame.
 */
#include "apps/common/Soak.h"

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/platform/Trace.h"
#include "game/app/NativeCallbacks.h"

namespace apps {

namespace {
constexpr int kFps = 60;
// The host callbacks thrown in. Quitting ("endGame") is left out: it ends the run.
const char* const kCallbacks[] = {"AvailAd",       "NotAvailAd",        "ShowBannerAd",     "HideBannerAd",
                                  "myCppFunction", "myInternetMessage", "initGameViaNative"};
}  // namespace

Soak::Soak(uint64_t seed, int64_t events)
    : seed_(seed), events_(events), rng_(seed), player_(Route{}, 1 << 30) {
    player_.setRoute(Route{bool(rng_() & 1), int(rng_() % 3) + 1});
}

void Soak::beforeFrame(const std::string& sceneClass, bool inTransition) {
    ++frame_;
    if (!failure_.empty()) return;
    auto& app = *engine::Application::getInstance();
    // Until the deadline nothing else runs, so the caller must keep calling this in the background
    // or the game never comes back. A 1.5 s trip begun at frame 600 ends at frame 690.
    if (backgroundUntil_ >= 0) {
        if (frame_ < backgroundUntil_) return;
        backgroundUntil_ = -1;
        engine::trace::Event("foreground");
        app.applicationWillEnterForeground();
    }
    // A new game: a new route.
    if (player_.gamesDone() != gamesSeen_) {
        gamesSeen_ = player_.gamesDone();
        player_.setRoute(Route{bool(rng_() & 1), int(rng_() % 3) + 1});
    }
    // A transition counts as taking input, so only a settled scene can run up the 7200 frames (120
    // s at 60) that fail the soak.
    if (look::acceptsInput() || inTransition) lastAccepting_ = frame_;
    if (frame_ - lastAccepting_ > int64_t(kStuckSeconds * kFps)) {
        char text[160];
        std::snprintf(text, sizeof text, "%s has taken no input for %.0f s (after %lld events, seed %llu)",
                      sceneClass.c_str(), kStuckSeconds, static_cast<long long>(eventsSent()),
                      static_cast<unsigned long long>(seed_));
        failure_ = text;
        return;
    }
    // The next gap is 6 to 90 frames. A random event has its frame to itself; once done() holds,
    // only the route player goes on.
    if (!done() && !inTransition && frame_ >= nextRandom_) {
        nextRandom_ = frame_ + int64_t(uniform(0.1, 1.5) * kFps);
        // About one gesture in three is random; the rest move the game on.
        if (uniform(0, 1) < 0.35) {
            randomEvent();
            ++sent_;
            return;
        }
        ++sent_;
    }
    player_.beforeFrame(sceneClass, inTransition);
    // A line every 10,000 events, so a long run shows how far it got.
    if (eventsSent() / 10000 != reported_) {
        reported_ = eventsSent() / 10000;
        std::printf("soak seed %llu: %lld events, %d games so far\n", static_cast<unsigned long long>(seed_),
                    static_cast<long long>(eventsSent()), gamesPlayed());
        std::fflush(stdout);
    }
}

void Soak::randomEvent() {
    engine::Director& director = engine::Director::instance();
    engine::Size size = director.getVisibleSize();
    auto point = [&] { return engine::Vec2(float(uniform(0, size.width)), float(uniform(0, size.height))); };
    // One draw picks the event by bands: 60% tap, 25% drag, 6% back key, 7% host callback, 2%
    // background; 0.87 gives the back key.
    double r = uniform(0, 1);
    if (r < 0.6) {
        player_.tap(point());
    } else if (r < 0.85) {
        player_.drag({point(), point(), point()}, uniform(0.1, 1.5));
    } else if (r < 0.91) {
        player_.backKey();
    } else if (r < 0.98) {
        const char* name = kCallbacks[rng_() % (sizeof kCallbacks / sizeof *kCallbacks)];
        engine::trace::Event("soak.host").str("callback", name);
        game::callNativeCallback(name);
        ++otherEvents_;
    } else {
        engine::trace::Event("background");
        engine::Application::getInstance()->applicationDidEnterBackground();
        backgroundUntil_ = frame_ + int64_t(uniform(0.1, 3.0) * kFps);
        // Leaving and coming back are two events, both counted here.
        otherEvents_ += 2;
    }
}

}  // namespace apps
