package org.emberkit.cpp;

/** Stands in for the host activity: records every call the engine makes. */
public class AppActivity {
    private static final StringBuilder calls = new StringBuilder();

    private static synchronized void record(String call) {
        calls.append(call).append('\n');
    }

    /** The text with every code point above ASCII written as U+XXXX. */
    static String describe(String s) {
        StringBuilder out = new StringBuilder();
        s.codePoints().forEach(cp -> {
            if (cp < 0x80) {
                out.append((char) cp);
            } else {
                out.append(String.format("U+%04X", cp));
            }
        });
        return out.toString();
    }

    public static void hideAd() { record("hideAd"); }
    public static void showAd() { record("showAd"); }
    public static void isAvailAd() { record("isAvailAd"); }
    public static void loadAdmob() { record("loadAdmob"); }
    public static void loadChartboost() { record("loadChartboost"); }
    public static void ShareImageJNI() { record("ShareImageJNI"); }
    public static void setValueForCheckScreen(String marker) { record("setValueForCheckScreen " + describe(marker)); }
    public static void showMoreApps(String url) { record("showMoreApps " + describe(url)); }
    public static void loadApp(String key, String a, String b) {
        record("loadApp " + describe(key) + "|" + describe(a) + "|" + describe(b));
    }
    public static void failing() {
        record("failing");
        throw new IllegalStateException("host failure");
    }

    public static synchronized String takeCalls() {
        String s = calls.toString();
        calls.setLength(0);
        return s;
    }
}
