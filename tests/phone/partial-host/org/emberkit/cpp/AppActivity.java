package org.emberkit.cpp;

/**
 * A host activity that lacks one of the methods the game calls ("hideAd"); otherwise as the
 * full one. Its class directory comes first on the class path, so it stands in for that one.
 */
public class AppActivity {
    private static final StringBuilder calls = new StringBuilder();

    static synchronized void record(String call) {
        calls.append(call).append(" @").append(Thread.currentThread().getName()).append('\n');
    }

    public static void showAd() { record("showAd"); }
    public static void isAvailAd() { record("isAvailAd"); }
    public static void loadAdmob() { record("loadAdmob"); }
    public static void loadChartboost() { record("loadChartboost"); }
    public static void ShareImageJNI() { record("ShareImageJNI"); }
    public static void setValueForCheckScreen(String marker) { record("setValueForCheckScreen " + marker); }
    public static void showMoreApps(String url) { record("showMoreApps " + url); }
    public static void loadApp(String key, String a, String b) { record("loadApp " + key + "|" + a + "|" + b); }
    public static void showMessageBox(String title, String message) { record("showMessageBox " + title + "|" + message); }

    public static synchronized String takeCalls() {
        String s = calls.toString();
        calls.setLength(0);
        return s;
    }

    public native void myCppFunction();
    public native void myInternetMessage();
    public native void AvailAd();
    public native void NotAvailAd();
    public native void ShowBannerAd();
    public native void HideBannerAd();
    public native void initGameViaNative();
}
