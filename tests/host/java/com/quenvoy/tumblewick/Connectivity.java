package com.quenvoy.tumblewick;

/** Stands in for the host's connectivity test. */
public class Connectivity {
    public static boolean connected = false;
    public static int asked = 0;

    public static boolean isConnected() {
        ++asked;
        return connected;
    }

    public static boolean isConnectedFailing() {
        throw new RuntimeException("no network service");
    }
}
