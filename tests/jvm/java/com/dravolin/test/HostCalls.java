package com.dravolin.test;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/** What the test's host activity was asked, on which thread, and what it answers. */
public final class HostCalls {
    private static final List<String> calls = new ArrayList<>();
    private static final List<String> offEngineThread = new ArrayList<>();
    private static final Set<String> throwing = new HashSet<>();
    private static float scale = 1.0f;
    private static Thread engineThread;

    private HostCalls() {}

    /** Called by every host method first; a method set to throw throws after it is recorded. */
    public static synchronized void call(String method) {
        calls.add(method);
        Thread current = Thread.currentThread();
        if (current != engineThread) offEngineThread.add(method + " on thread " + current.getName());
        if (throwing.contains(method)) throw new RuntimeException("host method " + method + " failed");
    }

    /** A host method that answers the view scale. */
    public static synchronized float scaleCall(String method) {
        call(method);
        return scale;
    }

    static synchronized void answerScale(float value) {
        scale = value;
    }

    static synchronized void throwFrom(String... methods) {
        throwing.addAll(List.of(methods));
    }

    static synchronized void stopThrowing() {
        throwing.clear();
    }

    static synchronized void setEngineThread(Thread thread) {
        engineThread = thread;
    }

    static synchronized List<String> calls() {
        return new ArrayList<>(calls);
    }

    static synchronized List<String> offEngineThread() {
        return new ArrayList<>(offEngineThread);
    }
}
