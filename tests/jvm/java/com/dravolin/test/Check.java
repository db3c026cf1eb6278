package com.dravolin.test;

import java.util.Objects;

/** Plain checks that do not depend on -ea. */
final class Check {
    static final class Failure extends RuntimeException {
        private static final long serialVersionUID = 1L;

        Failure(String message) {
            super(message);
        }
    }

    private Check() {}

    static void that(boolean ok, String message) {
        if (!ok) throw new Failure(message);
    }

    static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual))
            throw new Failure(what + ": expected " + expected + ", got " + actual);
    }
}
