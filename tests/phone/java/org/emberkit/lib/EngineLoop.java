package org.emberkit.lib;

/** The engine's frame loop, as the host's drawing thread drives it. */
public class EngineLoop {
    public static native boolean nativeStart(int width, int height, String dataDir, String assetsDir,
                                             String configFile, String traceFile);
    public static native boolean nativeFrame();
    public static native void nativePause();
    public static native void nativeResume();
    public static native void nativeStop();

    /** A host's wrong guess at the start's arguments: it must fail to link, not call in. */
    public static native boolean nativeStart(int width, int height, String dataDir);
}
