package org.emberkit.lib;

import com.quenvoy.tumblewick.Feedback;
import java.util.concurrent.FutureTask;
import java.util.concurrent.LinkedBlockingQueue;
import org.emberkit.cpp.AppActivity;

/**
 * What a phone host does with the library: loads it (System.load, from a class of the app's
 * own class loader) and runs the engine and every native callback on one drawing thread,
 * "GLThread". Each request waits until the drawing thread has done it.
 */
public class PhoneHarness {
    private static final LinkedBlockingQueue<Runnable> tasks = new LinkedBlockingQueue<>();
    private static Thread glThread;

    public static String load(String path) {
        try {
            System.load(path);
            return "loaded";
        } catch (Throwable e) {
            return "failed " + e;
        }
    }

    /** Runs one request on the drawing thread: start, frames, activity, endGame or stop. */
    public static synchronized String onGlThread(String what, String arg) throws Exception {
        if (glThread == null) {
            glThread = new Thread(() -> {
                while (true) {
                    try {
                        tasks.take().run();
                    } catch (InterruptedException e) {
                        return;
                    }
                }
            }, "GLThread");
            glThread.setDaemon(true);
            glThread.start();
        }
        FutureTask<String> task = new FutureTask<>(() -> perform(what, arg));
        tasks.put(task);
        return task.get();
    }

    private static String perform(String what, String arg) throws Exception {
        switch (what) {
            case "start": {
                String[] a = arg.split("\n", -1);
                return String.valueOf(EngineLoop.nativeStart(Integer.parseInt(a[0]), Integer.parseInt(a[1]), a[2],
                                                             a[3], a[4], a[5]));
            }
            case "frames": {
                int n = Integer.parseInt(arg);
                for (int i = 0; i < n; ++i)
                    if (!EngineLoop.nativeFrame()) return "ended after " + i;
                return "ran " + n;
            }
            case "activity":
                AppActivity.class.getMethod(arg).invoke(new AppActivity());
                return "called";
            case "endGame":
                new Feedback().endGame();
                return "called";
            case "pause":
                EngineLoop.nativePause();
                return "paused";
            case "resume":
                EngineLoop.nativeResume();
                return "resumed";
            case "stop":
                EngineLoop.nativeStop();
                return "stopped";
            default:
                return "unknown " + what;
        }
    }
}
