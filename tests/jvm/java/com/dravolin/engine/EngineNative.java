package com.dravolin.engine;

import java.nio.charset.StandardCharsets;

/**
 * The engine's native side as the host drives it. The renderer calls {@link #surfaceCreated} and
 * {@link #frame} on its own thread, which is the engine's thread; the activity hands touches, keys,
 * pause and resume over to that thread (GLSurfaceView.queueEvent), translating Android's codes to
 * the ones below.
 */
public final class EngineNative {
    public static final int TOUCH_BEGAN = 0;
    public static final int TOUCH_MOVED = 1;
    public static final int TOUCH_ENDED = 2;
    public static final int TOUCH_CANCELLED = 3;
    /** The engine's code for the back key (Android's KEYCODE_BACK is 4). */
    public static final int KEY_BACK = 6;

    private EngineNative() {}

    /** The settings file, before the first surfaceCreated: a file in the app's files folder. */
    public static void setStorePath(String path) {
        openStore(path.getBytes(StandardCharsets.UTF_8));
    }

    /**
     * Test aid: picture sizes from a size table ("name width height" a line), where no asset folder
     * stands behind the engine; false when the file cannot be read.
     */
    public static boolean loadSizeTable(String path) {
        return loadSizeTable(path.getBytes(StandardCharsets.UTF_8));
    }

    /** The drawing surface exists (again), in pixels; the first call launches the game. */
    public static native void surfaceCreated(int widthPixels, int heightPixels);

    public static native void frame();

    /** One touch phase at a window point in pixels, origin top left. */
    public static native void touch(int phase, float xPixels, float yPixels);

    public static native void keyReleased(int keyCode);

    /** The activity leaves the screen. */
    public static native void pause();

    /** The activity comes back. */
    public static native void resume();

    /** Everything recorded so far, one "FRAME KIND DETAIL" line each (tests, bug reports). */
    public static String traceText() {
        return new String(traceBytes(), StandardCharsets.UTF_8);
    }

    /**
     * Test and bug-report aid: the running scene's nodes, one "FRAME node DEPTH TYPE \"NAME\" x y w h
     * sx sy visible opacity z" line each, as the headless runner's dump prints them.
     */
    public static String dumpText() {
        return new String(dumpBytes(), StandardCharsets.UTF_8);
    }

    /**
     * Test aid: calls the static void method of the class (slash-separated path) through the
     * engine's Java bridge from a new native thread that the VM does not know, and returns once
     * that thread has ended; false when no such method was found.
     */
    public static boolean callFromNativeThread(String classPath, String method) {
        return callVoidFromNativeThread(classPath.getBytes(StandardCharsets.UTF_8),
                                        method.getBytes(StandardCharsets.UTF_8));
    }

    private static native void openStore(byte[] utf8Path);

    private static native byte[] traceBytes();

    private static native byte[] dumpBytes();

    private static native boolean loadSizeTable(byte[] utf8Path);

    private static native boolean callVoidFromNativeThread(byte[] classPath, byte[] method);
}
