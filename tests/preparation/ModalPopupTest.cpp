// A pop-up that a play scene opens stays modal: while it is open the scene's own step
// callbacks cannot turn the scene's input back on, a touch reaches nothing underneath and
// the back key opens no second dialog; once it closes, input is as the steps last asked.
#include <string>

#include "PreparationFixture.h"
#include "game/popups/RingAlertExtra.h"
#include "game/scenes/cooking/PopcornMaker1.h"

using preparation_test::OtherBowlTest;
using preparation_test::PutBowlTest;
using preparation_test::worldOf;

namespace {

int exitDialogs(const engine::Node* scene) {
    int n = 0;
    for (const engine::Node* child : scene->getChildren())
        n += dynamic_cast<const RingAlertExtra*>(child) != nullptr;
    return n;
}

RingAlertExtra* exitDialog(const engine::Node* scene) {
    for (engine::Node* child : scene->getChildren())
        if (auto* dialog = dynamic_cast<RingAlertExtra*>(child)) return dialog;
    return nullptr;
}

// The fixture, with the dialog's close button tapped once it has popped in.
template <class Base>
class Modal : public Base {
  protected:
    // True once the close handshake has been taken (the dialog is gone).
    bool closeExitDialog(const engine::Node* scene) {
        RingAlertExtra* dialog = exitDialog(scene);
        if (!dialog) return false;
        this->seconds(1.0);
        for (engine::Node* child : dialog->getDialogBox()->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (!sprite || sprite->getFileName() != "BT_Close.png") continue;
            this->tapNode(child);
            return this->until([&] { return exitDialogs(scene) == 0 && RingIndex == 0; }, 2);
        }
        return false;
    }
};
using ModalOtherBowl = Modal<OtherBowlTest>;
using ModalPutBowl = Modal<PutBowlTest>;
using ModalPan = Modal<cooking_test::PlaySceneTest>;

// The back key during a bottle's tilt (input still on); the stir step 4.1 s after the tilt
// asks for input while the dialog is open.
TEST_F(ModalOtherBowl, ExitDialogOpenedDuringABottleTiltHoldsThroughTheStirStep) {
    ASSERT_NE(open(), nullptr);
    pourKernels();
    drag(scene->bottle(0), mid(scene->getBottlePourZone()), 12, false);
    ASSERT_TRUE(scene->isInputOn());  // the tilt has started, input is still on
    const double tilted = now();
    backKey();
    upAt(mid(scene->getBottlePourZone()));
    ASSERT_EQ(exitDialogs(scene), 1);
    EXPECT_FALSE(scene->isInputOn());

    at(tilted + 1.0 + 4.1 + 1.3);  // past the stir step and the spatula's 1.2 s jump
    ASSERT_EQ(scene->getBowlPhase(), 2);
    EXPECT_FALSE(scene->isInputOn());
    EXPECT_FALSE(scene->getTopMenu().topMenu->isEnabled());
    const engine::Vec2 spatulaAt = worldOf(scene->getSpatula());
    downAt(spatulaAt);
    for (int move = 0; move < 60; ++move)
        moveTo(fingerForTipAt(scene->bowlKernelPoint(0, move % PopconPutTheOtherBowl::kBowlKernels)));
    upAt(spatulaAt);
    EXPECT_EQ(played("stir_1.mp3"), 0);
    expectNear(worldOf(scene->getSpatula()), spatulaAt);
    const int clicks = buttonSounds();
    backKey();
    EXPECT_EQ(exitDialogs(scene), 1);
    EXPECT_EQ(buttonSounds(), clicks);

    ASSERT_TRUE(closeExitDialog(scene));
    EXPECT_TRUE(scene->isInputOn());
    stirBowl();
    EXPECT_GT(played("stir_1.mp3"), 0);
}

// The back key just after the last piece of a cob: the end-of-cob lock ends 1.5 s after the
// last kernel settles and asks for input while the dialog is open.
TEST_F(ModalPutBowl, ExitDialogOpenedAsACobEmptiesHoldsThroughTheEndOfCobLock) {
    ASSERT_NE(open(), nullptr);
    placeCob();
    rub(0, PopconePutBowl::kPiecesPerCob - 1);
    ASSERT_TRUE(scene->isInputOn());
    backKey();
    ASSERT_EQ(exitDialogs(scene), 1);
    // The last kernel falls 1.0 s and settles 0.5 s later; the lock then lasts 1.5 s.
    seconds(1.5 + 1.5 + 0.2);
    ASSERT_EQ(scene->getCurrentCob(), 1);
    EXPECT_FALSE(scene->isInputOn());
    const engine::Vec2 cobAt = worldOf(scene->cob(1));
    const int clicks = buttonSounds();
    drag(scene->cob(1), centreOf(scene->getBigBowl()), 12);
    EXPECT_EQ(buttonSounds(), clicks);
    expectNear(worldOf(scene->cob(1)), cobAt);
    backKey();
    EXPECT_EQ(exitDialogs(scene), 1);

    ASSERT_TRUE(closeExitDialog(scene));
    EXPECT_TRUE(scene->isInputOn());
    placeCob();
}

// A cooking scene at a hint (input on): taps and the back key reach nothing under the dialog,
// whatever the steps ask while it is open; the close gives input back as they last asked.
TEST_F(ModalPan, ExitDialogAtAHintHoldsWhateverTheStepsAskAndClosesToTheirLastAsk) {
    for (bool lastAsk : {true, false}) {
        SCOPED_TRACE(lastAsk);
        auto* pan = enter<PopcornMaker1>(&ScreenManager::onPopcornMaker1);
        ASSERT_NE(pan, nullptr);
        ASSERT_TRUE(until([&] { return pan->isInputOn(); }));
        backKey();
        ASSERT_EQ(exitDialogs(pan), 1);

        // The hint step again: input on after 0.3 s, asked for under the dialog.
        pan->HandIndication();
        seconds(1);
        EXPECT_FALSE(pan->isInputOn());
        trace.clear();
        tapNode(pan->getStoveKnob());
        backKey();
        EXPECT_EQ(pan->getStoveKnob()->getOpacity(), 255);
        EXPECT_EQ(played("button.mp3"), 0);
        EXPECT_EQ(exitDialogs(pan), 1);
        pan->TouchStatus(lastAsk);

        ASSERT_TRUE(closeExitDialog(pan));

        EXPECT_EQ(pan->isInputOn(), lastAsk);
        EXPECT_EQ(pan->getTopMenu().topMenu->isEnabled(), lastAsk);
    }
}

}  // namespace
