package com.quenvoy.tumblewick;

/** The host's feedback activity, which can end the game. */
public class Feedback {
    public native void endGame();
}
