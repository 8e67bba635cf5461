package org.emberkit.lib;

import com.quenvoy.tumblewick.Feedback;
import java.util.concurrent.FutureTask;
import java.util.concurrent.LinkedBlockingQueue;
import org.emberkit.cpp.AppActivity;

/**
 * What a phone host does with the library: loads it (System.load, from a class of the app's
 * own class loader), runs the engine on one drawing thread, "GLThread", and calls the native
 * callbacks from wherever an activity does: the drawing thread, its own thread, or a second
 * thread while frames run. Each request waits until it has been done.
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

    /** Runs one request on the drawing thread: start, frames, activity, endGame, pause, resume or stop. */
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

    /** Runs one request on the calling thread. */
    public static String here(String what, String arg) throws Exception {
        return perform(what, arg);
    }

    /**
     * Every callback in "callbacks" (separated by blanks), `rounds` times over, from a thread
     * "ui-thread", while the drawing thread runs `frames` frames; then what the frames said.
     */
    public static String whileFramesRun(String callbacks, int rounds, int frames) throws Exception {
        String[] names = callbacks.split(" ");
        Thread ui = new Thread(() -> {
            try {
                for (int r = 0; r < rounds; ++r) {
                    for (String name : names) {
                        perform(name.equals("endGame") ? "endGame" : "activity", name);
                        Thread.sleep(0, 200000);
                    }
                }
            } catch (Exception e) {
                throw new RuntimeException(e);
            }
        }, "ui-thread");
        ui.start();
        String ran = onGlThread("frames", String.valueOf(frames));
        ui.join();
        return ran;
    }

    private static String perform(String what, String arg) throws Exception {
        switch (what) {
            case "start": {
                String[] a = arg.split("\n", -1);
                return String.valueOf(EngineLoop.nativeStart(Integer.parseInt(a[0]), Integer.parseInt(a[1]), a[2],
                                                             a[3], a[4], a[5]));
            }
            case "wrongStart":
                try {
                    return String.valueOf(EngineLoop.nativeStart(768, 1024, arg));
                } catch (Throwable e) {
                    return e.toString();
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
