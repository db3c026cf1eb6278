package com.dravolin.test;

import static com.dravolin.engine.EngineNative.KEY_BACK;
import static com.dravolin.engine.EngineNative.TOUCH_BEGAN;
import static com.dravolin.engine.EngineNative.TOUCH_ENDED;
import static com.dravolin.engine.EngineNative.TOUCH_MOVED;

import com.dravolin.engine.EngineNative;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.function.Consumer;
import java.util.stream.Stream;

/**
 * Runs one scenario of the game inside this VM: java Driver LIBRARY SCENARIO. The library loads
 * once per process, so each scenario (and each host variant on the class path) is a VM of its own.
 * Exit status 0 when every check holds, 1 with a message otherwise.
 */
public final class Driver {
    private static final Map<String, Consumer<Game>> SCENARIOS = new LinkedHashMap<>();

    static {
        SCENARIOS.put("launch", Driver::launch);
        SCENARIOS.put("host-thread", Driver::hostThread);
        SCENARIOS.put("missing-methods", Driver::missingMethods);
        SCENARIOS.put("throwing-methods", Driver::throwingMethods);
        SCENARIOS.put("no-host", Driver::noHost);
        SCENARIOS.put("every-host-method", Driver::everyHostMethod);
        SCENARIOS.put("native-thread", Driver::nativeThread);
    }

    /** The ten static methods of the host activity, in the order a player first reaches them below. */
    private static final List<String> HOST_METHODS =
        List.of("getScaleLevel", "moreGames", "displayVideoAds", "shareApp", "extiDialog", "isDataConnection",
                "rateUs", "showFullAd", "callRewardedVideo", "AppLovin_FullAd");

    private Driver() {}

    public static void main(String[] args) throws IOException {
        if (args.length != 2 || !SCENARIOS.containsKey(args[1])) {
            System.err.println("usage: Driver LIBRARY SCENARIO, SCENARIO one of " + SCENARIOS.keySet());
            System.exit(2);
        }
        String scenario = args[1];
        Path folder = Files.createTempDirectory("dravolincase-jvm");
        try {
            configureHost(scenario);
            configureStore(scenario, folder);
            SCENARIOS.get(scenario).accept(Game.boot(args[0], folder));
            Game.expectHostCallsMatchTrace();
        } catch (Throwable failure) {
            System.err.println("FAIL " + scenario + ": " + failure.getMessage());
            failure.printStackTrace();
            System.exit(1);
        } finally {
            deleteTree(folder);
        }
        System.out.println("PASS " + scenario);
    }

    // The host's answers must be in place before launch: the loading screen starts polling.
    private static void configureHost(String scenario) {
        // Exactly 1: no screen scales or moves touches, so the walk below taps where the pictures stand.
        HostCalls.answerScale(scenario.equals("every-host-method") ? 1.0f : 1.25f);
        if (scenario.equals("throwing-methods")) HostCalls.throwFrom("getScaleLevel", "moreGames");
    }

    // The store of a player who has solved cases 1 and 2 and not rated yet, so case 3 offers the
    // rate-us popup: playing both cases through inside the VM would only make the test slow.
    private static void configureStore(String scenario, Path folder) throws IOException {
        if (!scenario.equals("every-host-method")) return;
        StringBuilder store = new StringBuilder("temp=1\ntemp_rate=1\ncaseno=1\nno_of_hint=2\n");
        for (int c = 2; c <= 6; ++c) store.append("case").append(c).append('=').append(c <= 3 ? 1 : 0).append('\n');
        for (int c = 1; c <= 7; ++c)
            for (int l = 2; l <= 3; ++l)
                store.append("case_").append(c).append("_levelno_").append(l).append('=').append(c <= 2 ? 2 : 1)
                        .append('\n');
        Files.writeString(folder.resolve("settings.txt"), store.toString());
    }

    private static void launch(Game game) {
        Map<String, Integer> stored = game.storeFile();
        Map<String, Integer> firstRun = new LinkedHashMap<>();
        for (String key : List.of("temp_rate", "temp", "caseno")) firstRun.put(key, 1);
        firstRun.put("no_of_hint", 2);
        for (int c = 2; c <= 6; ++c) firstRun.put("case" + c, 0);
        for (int c = 1; c <= 7; ++c)
            for (int l = 2; l <= 3; ++l) firstRun.put("case_" + c + "_levelno_" + l, 1);
        firstRun.forEach((key, value) -> Check.equal(value, stored.get(key), "stored " + key));
        Check.that(!stored.containsKey("case7"), "case7 should not be written at the first run");
        Game.trace().expectInOrder("music preload dravolin_escape.mp3", "music play dravolin_escape.mp3 loop",
                                   "store set temp_rate 1", "store flush", "scene Loading_Screen");

        game.frames(600);
        Trace loading = Game.trace();
        loading.expectInOrder("host getScaleLevel", "log Get Scale Height 1.250000",
                              "log vekmar_VIEW_SCALE= 1.250000", "scene HelloWorld");
        long home = loading.frameOf("scene HelloWorld");
        Check.that(home >= 590 && home <= 600, "the loading screen should last 10 s, HelloWorld came at frame " + home);

        game.frames(60);
        Game.trace().expectInOrder("scene HelloWorld", "host moreGames");

        // Down on the pink piano, dragged off, up elsewhere: the button acts at down, the layer
        // logs where the touch ended.
        game.mark();
        game.touch(TOUCH_BEGAN, 80, 710);
        game.touch(TOUCH_MOVED, 300, 200);
        game.touch(TOUCH_ENDED, 400, 100);
        Trace touched = game.sinceMark();
        touched.expectInOrder("effect bomb.mp3", "host moreGames", "log x= 400.000000  y = 100.000000");
        Check.equal(1, touched.logsStartingWith("x= ").size(), "touch-ended log lines");

        game.mark();
        EngineNative.keyReleased(KEY_BACK);
        game.sinceMark().expectInOrder("log You pressed back button", "host extiDialog");

        // While the activity is away no frame runs: a touch logs at the frame the loop stopped.
        game.mark();
        EngineNative.pause();
        long paused = Game.trace().lastFrame();
        game.frames(30);
        game.tap(400, 100);
        Trace stopped = game.sinceMark();
        stopped.expectInOrder("loop stop", "music pause", "log x= 400.000000  y = 100.000000");
        Check.equal(paused, stopped.lastFrame(), "frame count while the activity is away");
        EngineNative.resume();
        game.frames(1);
        game.tap(400, 100);
        Trace back = game.sinceMark();
        back.expectInOrder("loop stop", "music pause", "loop start", "music resume");
        Check.equal(paused + 1, back.lastFrame(), "frame count after coming back");
    }

    private static void hostThread(Game game) {
        game.frames(1);
        game.mark();
        game.fromHostThread("callCppMethod", "TimerStart");
        Check.equal(List.of(), game.sinceMark().lines(), "trace before the engine's next frame");
        Check.equal(2, game.storeFile().get("no_of_hint"), "stored no_of_hint before the engine's next frame");
        game.frames(1);
        Trace applied = game.sinceMark();
        applied.expectInOrder("log doNowt says Hiya before 2", "store set no_of_hint 4", "store flush",
                              "log doNowt says Hiya  after 4", "log vekmar_jnimethod");
        Check.equal(2L, applied.frameOf("log vekmar_jnimethod"), "frame the host's calls were applied at");
        Check.equal(4, game.storeFile().get("no_of_hint"), "stored no_of_hint after one reward");

        game.mark();
        game.fromHostThreadWhileFramesRun(50, "callCppMethod", "TimerStart");
        Trace raced = game.sinceMark();
        List<String> before = new ArrayList<>();
        List<String> after = new ArrayList<>();
        for (int i = 1; i <= 50; ++i) {
            before.add(String.valueOf(2 + 2 * i));
            after.add(String.valueOf(4 + 2 * i));
        }
        Check.equal(before, raced.logsStartingWith("doNowt says Hiya before "), "hints read before each reward");
        Check.equal(after, raced.logsStartingWith("doNowt says Hiya  after "), "hints after each reward");
        Check.equal(50, raced.logsStartingWith("vekmar_jnimethod").size(), "TimerStart lines");
        long frames = raced.lines().stream().filter(l -> l.detail().startsWith("doNowt")).map(Trace.Line::frame)
                              .distinct().count();
        // The host waits for a frame after each round, so one frame applies at most two rounds.
        Check.that(frames >= 25, "the rewards should arrive over many frames, came in " + frames);
        Check.equal(104, game.storeFile().get("no_of_hint"), "stored no_of_hint after 51 rewards");
    }

    // Host without getScaleLevel and moreGames.
    private static void missingMethods(Game game) {
        game.frames(660);
        Trace t = Game.trace();
        t.expectInOrder("scene Loading_Screen", "scene HelloWorld", "log continues call= 1.000000");
        Check.equal(t.lastFrame(), t.lines().stream().filter(l -> l.detail().startsWith("continues call="))
                                           .mapToLong(Trace.Line::frame).max().orElse(-1),
                    "the home screen's scale poll should still run at the last frame");
        Check.equal(List.of(), t.logsStartingWith("Get Scale Height"), "scale lines from a host without the method");
        Check.equal(List.of(), t.logsStartingWith("vekmar_VIEW_SCALE"), "view scaling without a host scale");
        Check.equal(List.of(), t.details("host"), "host calls before the back key");

        game.mark();
        EngineNative.keyReleased(KEY_BACK);
        game.sinceMark().expectInOrder("log You pressed back button", "host extiDialog");
        Check.equal(List.of("extiDialog"), HostCalls.calls(), "calls the Java host received");
    }

    // getScaleLevel and moreGames throw until told otherwise.
    private static void throwingMethods(Game game) {
        game.frames(660);
        Trace t = Game.trace();
        t.expectInOrder("host getScaleLevel", "log java bridge: getScaleLevel raised an exception; cleared",
                        "scene HelloWorld", "host moreGames",
                        "log java bridge: moreGames raised an exception; cleared");
        Check.equal(List.of(), t.logsStartingWith("Get Scale Height"), "scale lines from a throwing host");
        Check.that(t.details("host").stream().filter("getScaleLevel"::equals).count() > 100,
                   "the scale poll should keep asking a host that throws");

        game.mark();
        EngineNative.keyReleased(KEY_BACK);
        game.sinceMark().expectInOrder("log You pressed back button", "host extiDialog");

        HostCalls.stopThrowing();
        game.mark();
        game.frames(3);
        game.sinceMark().expectInOrder("host getScaleLevel", "log Get Scale Height 1.250000",
                                       "log vekmar_VIEW_SCALE= 1.250000");
    }

    // No host activity on the class path at all: every lookup fails at the class.
    private static void noHost(Game game) {
        game.frames(660);
        EngineNative.keyReleased(KEY_BACK);
        Trace t = Game.trace();
        t.expectInOrder("scene Loading_Screen", "scene HelloWorld", "log You pressed back button");
        Check.equal(List.of(), t.details("host"), "host calls without a host class");
        Check.equal(List.of(), t.logsStartingWith("Get Scale Height"), "scale lines without a host class");
    }

    // Played as a player would, from the loading screen to a level's time-out, so that each of the
    // ten host methods is reached through the bridge by its name and signature.
    private static void everyHostMethod(Game game) {
        game.frames(600);  // the loading screen asks for the view scale every frame
        game.frames(60);   // the home screen opens the more-games page after 1 s
        game.mark();
        game.tap(950, 350);  // "video_ads.png"
        game.tap(950, 180);  // "share.png"
        game.tap(80, 710);   // "pink_pian_btn.png"
        EngineNative.keyReleased(KEY_BACK);
        game.sinceMark().expectInOrder("host displayVideoAds", "host shareApp", "host moreGames", "host extiDialog");

        game.mark();
        game.tap(520, 300);  // "play.png"
        game.frames(2);      // the case selection reads the open cases at its first frame
        game.tap(490, 502);  // case 3, open and not rated yet: the rate-us popup
        game.frames(1);
        game.tap(410, 250);  // the popup's Rate button
        game.frames(1);
        game.tap(912, 488);  // case 1
        game.frames(1);
        game.sinceMark().expectInOrder("host isDataConnection", "scene case_screen", "host rateUs",
                                       "host showFullAd", "scene case1_levelscreen");

        game.mark();
        game.tap(262, 528);  // level 1
        game.frames(1);
        Game.Node hintBox = game.node("sprite", "hint-box.png");
        for (int hint = 1; hint <= 3; ++hint) {  // two hints owned, the third asks for a video
            game.tap(hintBox.x(), hintBox.y());
            game.frames(60);
        }
        Trace hinted = game.sinceMark();
        hinted.expectInOrder("scene case1_level1_playarea", "host callRewardedVideo", "log Android callRewardedVideo");
        Check.equal("0", hintLabel(hintBox).name(), "hint label with none left");

        // The reward arrives from the host's thread while the level is on screen.
        game.mark();
        game.fromHostThread("callCppMethod", "TimerStart");
        game.frames(1);
        game.sinceMark().expectInOrder("log doNowt says Hiya before 0", "log doNowt says Hiya  after 2",
                                       "log vekmar_jnimethod");
        Check.equal("2 ", hintLabel(hintBox).name(), "hint label after the reward");

        game.mark();
        game.frames(120 * 60);  // the countdown, going on after the video, runs out
        game.sinceMark().expectInOrder("log vekmar_jnimethod_1", "host AppLovin_FullAd", "log AppLovin_FullAd CALLED");

        List<String> received = HostCalls.calls();
        List<String> firstCalls = received.stream().distinct().toList();
        Check.equal(HOST_METHODS, firstCalls, "host methods the Java host received, in the order first reached");
    }

    // The label that stands on the hint box.
    private static Game.Node hintLabel(Game.Node hintBox) {
        return Game.nodes().stream()
            .filter(n -> n.type().equals("label") && n.x() == hintBox.x() && n.y() == hintBox.y())
            .findFirst()
            .orElseThrow(() -> new Check.Failure("no label on the hint box"));
    }

    // Bridge calls from native threads the VM has never seen: each is attached for its call and
    // detached when it ends, and the engine's own thread goes on calling the host as before.
    private static void nativeThread(Game game) {
        game.frames(1);
        String host = System.getProperty("dravolin.hostClass").replace('.', '/');
        game.mark();
        Check.that(EngineNative.callFromNativeThread(host, "shareApp"), "shareApp should be found");
        Check.that(EngineNative.callFromNativeThread(host, "rateUs"), "rateUs should be found");
        Check.that(!EngineNative.callFromNativeThread(host, "noSuchMethod"), "noSuchMethod should not be found");
        game.sinceMark().expectInOrder("host shareApp", "host rateUs");

        List<HostCalls.Call> off = HostCalls.takeOffEngineThread();
        Check.equal(List.of("shareApp", "rateUs"), off.stream().map(HostCalls.Call::method).toList(),
                    "calls received off the engine's thread");
        for (HostCalls.Call call : off)
            Check.that(!call.thread().isAlive(), "a native thread stays attached after it ended: " + call.thread());
        Check.that(off.get(0).thread() != off.get(1).thread(), "two native threads should be two Java threads");

        game.frames(600);
        game.mark();
        EngineNative.keyReleased(KEY_BACK);
        game.sinceMark().expectInOrder("log You pressed back button", "host extiDialog");
    }

    private static void deleteTree(Path folder) throws IOException {
        try (Stream<Path> paths = Files.walk(folder)) {
            for (Path path : paths.sorted(Comparator.reverseOrder()).toList()) Files.delete(path);
        }
    }
}
