package com.dravolin.test;

import com.dravolin.engine.EngineNative;
import java.io.IOException;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.atomic.AtomicLong;

/**
 * The game as the Android host runs it: the library loaded by the VM, launched by the renderer's
 * surface, driven frame by frame on this (the engine's) thread, with the host's native calls
 * made from a thread of its own.
 */
final class Game {
    // Window pixels: twice the design size, so touches show the conversion to design points.
    static final int WIDTH = 2048;
    static final int HEIGHT = 1536;

    private final Path store;
    private final AtomicLong framesRun = new AtomicLong();
    private int mark;

    private Game(Path store) {
        this.store = store;
    }

    /** Loads the library (JNI_OnLoad runs the start hook), points the store at a file, launches. */
    static Game boot(String library, Path folder) {
        HostCalls.setEngineThread(Thread.currentThread());
        System.load(library);
        Trace loaded = trace();
        Check.that(loaded.size() == 1 && loaded.lines().get(0).frame() == 0
                           && loaded.lines().get(0).kind().equals("log"),
                   "loading the library should run the start hook and its one log line, got:\n" + loaded);
        Game game = new Game(folder.resolve("settings.txt"));
        EngineNative.setStorePath(game.store.toString());
        EngineNative.surfaceCreated(WIDTH, HEIGHT);
        return game;
    }

    static Trace trace() {
        return Trace.parse(EngineNative.traceText());
    }

    /** The trace since the last mark. */
    Trace sinceMark() {
        return trace().since(mark);
    }

    void mark() {
        mark = trace().size();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    private void frame() {
        EngineNative.frame();
        framesRun.incrementAndGet();
    }

    /** A touch phase at a design point (origin bottom left), sent as the window pixels it covers. */
    void touch(int phase, float x, float y) {
        EngineNative.touch(phase, x * WIDTH / 1024f, HEIGHT - y * HEIGHT / 768f);
    }

    void tap(float x, float y) {
        touch(EngineNative.TOUCH_BEGAN, x, y);
        touch(EngineNative.TOUCH_ENDED, x, y);
    }

    /** The store file as written on disk. */
    Map<String, Integer> storeFile() {
        Map<String, Integer> values = new HashMap<>();
        try {
            for (String line : Files.readAllLines(store)) {
                int eq = line.indexOf('=');
                Check.that(eq > 0, "store line without key=value: " + line);
                values.put(line.substring(0, eq), Integer.parseInt(line.substring(eq + 1)));
            }
        } catch (IOException e) {
            throw new Check.Failure("cannot read the store " + store + ": " + e);
        }
        return values;
    }

    /** Runs calls on a host thread of their own and waits for it; no frame runs meanwhile. */
    void fromHostThread(String... nativeMethods) {
        HostThread host = new HostThread(nativeMethods, 1, null);
        host.start();
        host.finish();
    }

    /**
     * Runs the calls `rounds` times on a host thread while this thread keeps running frames; the
     * host waits for at least one frame between rounds, so the calls are spread over many frames
     * and race with them. One more frame runs after the host is done.
     */
    void fromHostThreadWhileFramesRun(int rounds, String... nativeMethods) {
        HostThread host = new HostThread(nativeMethods, rounds, framesRun);
        host.start();
        while (host.isAlive()) frame();
        host.finish();
        frame();
    }

    /** Every host call the trace shows reached the Java host, in order, on the engine's thread. */
    static void expectHostCallsMatchTrace() {
        List<String> traced = trace().details("host");
        Check.equal(traced, HostCalls.calls(), "host calls made by the game vs received by the Java host");
        Check.equal(List.of(), HostCalls.offEngineThread(), "host calls off the engine's thread");
    }

    private static final class HostThread extends Thread {
        private final Method[] methods;
        private final int rounds;
        private final AtomicLong framesRun;
        private Throwable failure;

        HostThread(String[] names, int rounds, AtomicLong framesRun) {
            super("host");
            this.rounds = rounds;
            this.framesRun = framesRun;
            methods = new Method[names.length];
            try {
                Class<?> host = Class.forName(System.getProperty("dravolin.hostClass"));
                for (int i = 0; i < names.length; ++i) methods[i] = host.getMethod(names[i]);
            } catch (ReflectiveOperationException e) {
                throw new Check.Failure("the host class has no native method: " + e);
            }
        }

        @Override
        public void run() {
            try {
                for (int round = 0; round < rounds; ++round) {
                    long seen = framesRun == null ? 0 : framesRun.get();
                    for (Method method : methods) method.invoke(null);
                    while (framesRun != null && framesRun.get() == seen) Thread.onSpinWait();
                }
            } catch (InvocationTargetException e) {
                failure = e.getCause();
            } catch (Throwable e) {
                failure = e;
            }
        }

        void finish() {
            try {
                join();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                throw new Check.Failure("interrupted while waiting for the host thread");
            }
            if (failure != null) throw new Check.Failure("a native call on the host thread threw " + failure);
        }
    }
}
