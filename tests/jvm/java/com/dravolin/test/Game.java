package com.dravolin.test;

import com.dravolin.engine.EngineNative;
import java.io.IOException;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.atomic.AtomicLong;
import java.util.stream.Stream;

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
        // The pictures' sizes the headless runner uses, so touches hit what they hit there.
        try (Stream<Path> tables = Files.list(Path.of(System.getProperty("dravolin.sizes")))) {
            for (Path table : tables.filter(p -> p.toString().endsWith(".txt")).sorted().toList())
                Check.that(EngineNative.loadSizeTable(table.toString()), "cannot load the size table " + table);
        } catch (IOException e) {
            throw new Check.Failure("cannot list the size tables: " + e);
        }
        EngineNative.setStorePath(game.store.toString());
        EngineNative.surfaceCreated(WIDTH, HEIGHT);
        return game;
    }

    static Trace trace() {
        return Trace.parse(EngineNative.traceText());
    }

    /** One node of the running scene, as the engine's dump shows it (positions in the parent's space). */
    record Node(int depth, String type, String name, float x, float y) {}

    /** The running scene's nodes, depth first. */
    static List<Node> nodes() {
        List<Node> nodes = new ArrayList<>();
        for (String line : EngineNative.dumpText().split("\n")) {
            if (line.isEmpty()) continue;
            // FRAME node DEPTH TYPE "NAME" x y w h sx sy visible opacity z; NAME escapes '"' and '\'.
            String[] head = line.split(" ", 5);
            StringBuilder name = new StringBuilder();
            int at = 1;
            for (; head[4].charAt(at) != '"'; ++at) {
                if (head[4].charAt(at) == '\\') ++at;
                name.append(head[4].charAt(at));
            }
            String[] tail = head[4].substring(at + 2).split(" ");
            nodes.add(new Node(Integer.parseInt(head[2]), head[3], name.toString(), Float.parseFloat(tail[0]),
                               Float.parseFloat(tail[1])));
        }
        return nodes;
    }

    /** The first node of the running scene with this type and name. */
    Node node(String type, String name) {
        return nodes().stream()
            .filter(n -> n.type().equals(type) && n.name().equals(name))
            .findFirst()
            .orElseThrow(() -> new Check.Failure("no " + type + " \"" + name + "\" on screen"));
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
