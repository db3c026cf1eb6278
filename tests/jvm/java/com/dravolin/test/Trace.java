package com.dravolin.test;

import java.util.ArrayList;
import java.util.List;

/** The engine's trace, "FRAME KIND DETAIL" a line, as the tests read it. */
final class Trace {
    record Line(long frame, String kind, String detail) {
        String event() {
            return kind + " " + detail;
        }
    }

    private final List<Line> lines;

    private Trace(List<Line> lines) {
        this.lines = lines;
    }

    static Trace parse(String text) {
        List<Line> lines = new ArrayList<>();
        for (String raw : text.split("\n")) {
            if (raw.isEmpty()) continue;
            String[] parts = raw.split(" ", 3);
            Check.that(parts.length >= 2, "trace line without a kind: " + raw);
            lines.add(new Line(Long.parseLong(parts[0]), parts[1], parts.length == 3 ? parts[2] : ""));
        }
        return new Trace(lines);
    }

    int size() {
        return lines.size();
    }

    List<Line> lines() {
        return lines;
    }

    /** The lines after the first n. */
    Trace since(int n) {
        return new Trace(lines.subList(Math.min(n, lines.size()), lines.size()));
    }

    List<String> details(String kind) {
        List<String> found = new ArrayList<>();
        for (Line line : lines)
            if (line.kind.equals(kind)) found.add(line.detail);
        return found;
    }

    /** The details of the log lines that start with prefix, without the prefix. */
    List<String> logsStartingWith(String prefix) {
        List<String> found = new ArrayList<>();
        for (Line line : lines)
            if (line.kind.equals("log") && line.detail.startsWith(prefix))
                found.add(line.detail.substring(prefix.length()));
        return found;
    }

    boolean has(String event) {
        return frameOf(event) >= 0;
    }

    /** The frame of the first line with this "KIND DETAIL", or -1. */
    long frameOf(String event) {
        for (Line line : lines)
            if (line.event().equals(event)) return line.frame;
        return -1;
    }

    long lastFrame() {
        return lines.isEmpty() ? 0 : lines.get(lines.size() - 1).frame;
    }

    /** Fails unless the events appear in this order (others may come between them). */
    void expectInOrder(String... events) {
        int next = 0;
        for (Line line : lines)
            if (next < events.length && line.event().equals(events[next])) ++next;
        Check.that(next == events.length,
                   "trace lacks \"" + (next < events.length ? events[next] : "") + "\" after "
                           + (next > 0 ? "\"" + events[next - 1] + "\"" : "the start") + "\n" + this);
    }

    void expectAbsent(String event) {
        Check.that(!has(event), "trace has \"" + event + "\" at frame " + frameOf(event));
    }

    @Override
    public String toString() {
        StringBuilder text = new StringBuilder();
        int from = Math.max(0, lines.size() - 40);
        if (from > 0) text.append("... (").append(from).append(" earlier lines)\n");
        for (Line line : lines.subList(from, lines.size()))
            text.append(line.frame).append(' ').append(line.event()).append('\n');
        return text.toString();
    }
}
