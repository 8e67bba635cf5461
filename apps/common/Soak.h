#pragma once
// Random play: many games in a row, headless on the simulated clock, with random input
// thrown in among the route player's gestures — taps and drags anywhere, the back key,
// the host's callbacks, trips to the background and back — so every scene meets input at
// every moment of its script. Every game picks a random route.
//
// The generator is seeded (the same seed and event count give the same run), so a failure
// can be replayed. The soak fails when the running scene has taken no input for
// `kStuckSeconds` of simulated time (input off for good); crashes and sanitizer reports end
// the process on their own.
#include <cstdint>
#include <random>
#include <string>

#include "apps/common/RoutePlayer.h"

namespace apps {

class Soak {
  public:
    static constexpr double kStuckSeconds = 120;

    Soak(uint64_t seed, int64_t events);

    // Queues this frame's input (see RoutePlayer::beforeFrame).
    void beforeFrame(const std::string& sceneClass, bool inTransition);
    // The events asked for have been sent: input events (each touch down, move and up, each
    // back key), host callbacks and trips to the background.
    bool done() const { return eventsSent() >= events_; }
    // Why the soak failed ("" while it has not).
    const std::string& failure() const { return failure_; }
    int64_t eventsSent() const { return player_.inputEvents() + otherEvents_; }
    // Gestures started (the route player's and the random ones).
    int64_t gestures() const { return sent_; }
    int gamesPlayed() const { return player_.gamesDone(); }
    uint64_t seed() const { return seed_; }

  private:
    void randomEvent();
    double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }

    uint64_t seed_;
    int64_t events_;
    int64_t sent_ = 0;
    int64_t otherEvents_ = 0;
    int64_t reported_ = 0;
    std::mt19937_64 rng_;
    RoutePlayer player_;
    int64_t frame_ = 0;
    int64_t nextRandom_ = 0;
    int64_t lastAccepting_ = 0;
    int gamesSeen_ = 0;
    int64_t backgroundUntil_ = -1;
    std::string failure_;
};

}  // namespace apps
