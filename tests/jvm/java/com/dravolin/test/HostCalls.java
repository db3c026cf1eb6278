package com.dravolin.test;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/** What the test's host activity was asked, on which thread, and what it answers. */
public final class HostCalls {
    /** One call the host received off the engine's thread, and the thread it came on. */
    record Call(String method, Thread thread) {}

    private static final List<String> calls = new ArrayList<>();
    private static final List<Call> offEngineThread = new ArrayList<>();
    private static final Set<String> throwing = new HashSet<>();
    private static float scale = 1.0f;
    private static Thread engineThread;

    private HostCalls() {}

    /** Called by every host method first; a method set to throw throws after it is recorded. */
    public static synchronized void call(String method) {
        calls.add(method);
        Thread current = Thread.currentThread();
        if (current != engineThread) offEngineThread.add(new Call(method, current));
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
        List<String> found = new ArrayList<>();
        for (Call call : offEngineThread) found.add(call.method() + " on thread " + call.thread().getName());
        return found;
    }

    /** The calls off the engine's thread so far, which a scenario expected; they are not reported again. */
    static synchronized List<Call> takeOffEngineThread() {
        List<Call> taken = new ArrayList<>(offEngineThread);
        offEngineThread.clear();
        return taken;
    }
}
