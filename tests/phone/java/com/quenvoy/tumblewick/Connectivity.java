package com.quenvoy.tumblewick;

/** The host's connectivity test: offline, counting the questions and their threads. */
public class Connectivity {
    public static int asked = 0;
    public static String lastThread = "";

    public static synchronized boolean isConnected() {
        ++asked;
        lastThread = Thread.currentThread().getName();
        return false;
    }
}
