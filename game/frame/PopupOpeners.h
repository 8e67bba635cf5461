#pragma once
// The pop-ups that the play frame opens. They are declared here, below the pop-ups, and each
// is defined beside its pop-up (game/popups), so that the frame opens them without
// including anything built on it. A missing definition fails at link time.
#include <functional>

class MyAds;
namespace engine {
class Node;
}

namespace frame {

// The in-house banner added to `screen` (null when none is shown).
MyAds* addBanner(engine::Node* screen);
// The exit dialog in its in-game form, added to `screen`.
void openExitDialog(engine::Node* screen);
// The more-games action: the catalogue over `screen` (after `touchStatus(false)`), the
// store page, or nothing when offline.
void showMoreGames(engine::Node* screen, const std::function<void(bool)>& touchStatus);

}  // namespace frame
