package org.emberkit.cpp;

/** Loads the engine's shared library the way the host activity does, and says how it went. */
public class NativeLoader {
    public static String result = "";

    public static void load(String path) {
        try {
            System.load(path);
            result = "loaded";
        } catch (Throwable e) {
            result = "failed " + e;
        }
    }
}
