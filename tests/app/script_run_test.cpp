// Automation scripts run against a game with a small fixture scene.

#include "app/game.h"
#include "app/script.h"
#include "app/script_runner.h"
#include "core/core.h"
#include "prefs/prefs.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/rect_transform.h"
#include "ui/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

using namespace kb;

namespace {

// The component that the fixture's scripts act on. Call lines run its operations and expect lines
// read its fields, both through the names registered below, so a test can drive it from script
// text and see the effect in the same way.
class Counter : public Behaviour {
    KB_BEHAVIOUR(Counter)
public:
    static inline Handle<Counter> instance;
    int total = 0;
    int updates = 0;
    float ratio = 0.5f;
    std::string label = "start";
    GameObject* panel = nullptr;
    GameObject* dialog = nullptr;

    void awake() override {
        // The first one to wake keeps the shared instance, and a later one does not replace it
        // while it is set.
        if (!instance) instance = this;
    }
    // Counts frames, whatever the time scale, which lets a script measure how many frames a wait
    // took.
    void update() override { ++updates; }
    void add(int n) { total += n; }
    void rename(std::string s) { label = std::move(s); }
    void showPanel() { panel->setActive(true); }
    // The scale belongs to the engine's clock, not to this object, so it stays at zero after the
    // script ends until something sets it back.
    void freeze() { engine().clock().timeScale = 0; }
    void closeDialog() { dialog->setActive(false); }
    // The delayed call is looked up by name, so the string must match the method below. The
    // one-second delay gives an until line something to wait for.
    void loadOtherLater() { invoke("loadOther", 1.0f); }
    void loadOther() { engine().loadScene("Other"); }
};

// Only what is listed here can be named in a script. The dialog pointer is not listed, so scripts
// reach it through closeDialog; a field that is not registered is reported as "no field".
KB_REGISTER(Counter, KB_OP(add), KB_OP(rename), KB_OP(showPanel), KB_OP(freeze), KB_OP(closeDialog),
            KB_OP(loadOtherLater), KB_OP(loadOther), KB_FIELD(total), KB_FIELD(updates),
            KB_FIELD(ratio), KB_FIELD(label), KB_FIELD(panel), KB_INSTANCE(instance))

// A button (with its Image, the area that takes a finger) at `position` on the canvas
// (canvas units from its centre) that counts its clicks.
GameObject& addButton(Scene& s, GameObject& parent, const char* name, Vec2 position, int& clicks) {
    GameObject& o = s.createObject(name, &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.anchoredPosition = position;
    rt.sizeDelta = {200, 100};
    o.addComponent<Image>();
    // The listener holds a reference to the caller's counter, not a copy, so the counter must
    // still exist whenever the button is pressed.
    o.addComponent<Button>().onClick.addListener([&clicks] { ++clicks; });
    return o;
}

// Gives each test its own game and a scene to load by name. The game is not started here, so a
// test must load the scene itself before it runs a script that uses it.
struct ScriptRunFixture : ::testing::Test {
    // Declared ahead of the game so that log capture is in place while the game is built and lasts
    // until after it is destroyed. The options must also come before the game, which is
    // constructed from them.
    LogCapture log;
    RunOptions options;
    Game game{options, Settings{}};
    int clicks = 0;      // Canvas/Pause/Resume
    int otherClicks = 0; // every other button

    // Canvas: Pause/Resume, shown; Under, beneath PausePanel/Dialog (a full-screen image
    // drawn after it); Far, off the right edge; Off, inactive; Locked, not interactable.
    void SetUp() override {
        // Registering only stores the function; the objects are made when the scene is loaded. It
        // captures the fixture because the buttons count into its members.
        game.engine().registerScene("Fixture", [this](Scene& s) {
            GameObject& canvas = s.createObject("Canvas");
            canvas.addComponent<Canvas>();
            canvas.addComponent<RectTransform>();
            GameObject& pause = s.createObject("Pause", &canvas);
            pause.addComponent<RectTransform>().stretchToParent();
            addButton(s, pause, "Resume", {0, 0}, clicks);
            addButton(s, canvas, "Under", {-300, 200}, otherClicks);
            addButton(s, canvas, "Far", {1100, 0}, otherClicks);
            addButton(s, canvas, "Off", {300, 200}, otherClicks).setActive(false);
            addButton(s, canvas, "Locked", {300, -200}, otherClicks)
                .getComponent<Button>()
                ->interactable = false;
            GameObject& pausePanel = s.createObject("PausePanel", &canvas);
            pausePanel.addComponent<RectTransform>().stretchToParent();
            GameObject& dialog = s.createObject("Dialog", &pausePanel);
            // Centred on the same point as Under and drawn later, so its image takes the tap meant
            // for that button. PausePanel stretches over the canvas but has no image of its own,
            // which is why Resume, 300 units to the right, can still be pressed.
            dialog.addComponent<RectTransform>().anchoredPosition = {-300, 200};
            dialog.addComponent<Image>();
            GameObject& panel = s.createObject("Panel");
            panel.setActive(false);
            // The text differs from the panel's name so that a test can match the panel field by
            // either one.
            s.createObject("Label", &panel).addComponent<Text>().text = "2/3";
            auto& counter = s.createObject("Manager").addComponent<Counter>();
            // Both pointers are needed before a script calls showPanel or closeDialog, as those
            // operations use them without a null check.
            counter.panel = &panel;
            counter.dialog = &dialog;
        });
        // Has no Counter and no canvas; it exists to be the target of a scene change.
        game.engine().registerScene("Other", [](Scene& s) { s.createObject("Nothing"); });
    }

    // Runs a script from text; returns the exit status and keeps what it printed.
    int run(const std::string& text, std::string* printed = nullptr) {
        ScriptError error;
        auto script = parseScript(text, error);
        // An ASSERT macro returns without a value and cannot be used in a function returning int,
        // so the failure is recorded here and the return follows by hand.
        EXPECT_TRUE(script) << "line " << error.line << ": " << error.message;
        if (!script) return 2;
        std::ostringstream out;
        ScriptRunner runner(game, out);
        const int status = runner.run(*script);
        if (printed) *printed = out.str();
        return status;
    }
};

TEST_F(ScriptRunFixture, PreferencesSetAndExpectedAcrossWaits) {
    ASSERT_TRUE(game.engine().loadSceneNow("Fixture"));
    // A key that was never written matches both 0 and the empty string. Mode shows that a decimal
    // such as 0.1, which has no exact binary form, still equals itself after being stored as a
    // float.
    EXPECT_EQ(run("set pref int Vehicle0 1\n"
                  "wait 0.5\n"
                  "expect pref Vehicle0 1\n"
                  "set pref float TotalEarning 1\n"
                  "expect pref TotalEarning 1\n"
                  "set pref float Mode 0.1\n"
                  "expect pref Mode 0.1\n"
                  "expect pref Missing 0\n"
                  "expect pref Missing \"\"\n"
                  "set pref string PlayerName \"Ann Lee\"\n"
                  "frames 2\n"
                  "expect pref PlayerName \"Ann Lee\"\n"),
              0);
    // Every write reached the database with the frame it was made in.
    EXPECT_FALSE(game.prefs().dirty());
    EXPECT_EQ(game.prefs().getFloat("TotalEarning"), 1.0f);
}

TEST_F(ScriptRunFixture, AFailedExpectationStopsTheRunNamingItsLine) {
    ASSERT_TRUE(game.engine().loadSceneNow("Fixture"));
    std::string printed;
    // The last line is there to be skipped: had the run gone on after the failure, Coins would
    // read 9 in place of 3.
    EXPECT_EQ(run("set pref int Coins 3\n"
                  "wait 0.1\n"
                  "expect pref Coins 4\n"
                  "set pref int Coins 9\n",
                  &printed),
              1);
    EXPECT_NE(printed.find("line 3: expect pref Coins 4"), std::string::npos) << printed;
    EXPECT_NE(printed.find("expected 4, found 3"), std::string::npos) << printed;
    EXPECT_EQ(game.prefs().getInt("Coins"), 3); // the run stopped at line 3
}

TEST_F(ScriptRunFixture, CallsAndFieldsReachTheSharedInstance) {
    ASSERT_TRUE(game.engine().loadSceneNow("Fixture"));
    // The two calls leave 5 - 2 = 3, which shows they reached one object. The panel field matches
    // its object's name as well as the text shown on it, and an object that does not exist counts
    // as not active instead of failing the line.
    EXPECT_EQ(run("call Counter.add 5\n"
                  "call Counter.add -2\n"
                  "expect field Counter.total 3\n"
                  "expect field Counter.ratio 0.5\n"
                  "call Counter.rename \"two words\"\n"
                  "expect field Counter.label \"two words\"\n"
                  "expect active Counter.panel false\n"
                  "expect field Counter.panel Panel\n"
                  "expect field Counter.panel 2/3\n"
                  "expect active Panel false\n"
                  "call Counter.showPanel\n"
                  "expect active Counter.panel true\n"
                  "expect active Canvas/Pause/Resume true\n"
                  "expect active Canvas/Nowhere false\n"),
              0);
}

TEST_F(ScriptRunFixture, RuntimeFailuresSayWhatWasWrong) {
    ASSERT_TRUE(game.engine().loadSceneNow("Fixture"));
    struct Case {
        const char* line;
        const char* fragment;
    };
    // The cases share one loaded scene, so their order matters. The total is still 0 when it is
    // read because the two refused add calls ran nothing, and the failed scene load comes after
    // the check that Fixture is active. The scene has neither on-screen controls nor a player car,
    // which is what the hold and autopilot lines report.
    const Case cases[] = {
        {"call Counter.add many", "argument 1 'many' is not int"},
        {"call Counter.add 1 2", "no operation add taking 2"},
        {"call Missing.op", "no Missing in the scene"},
        {"expect field Counter.secret 1", "no field secret"},
        {"expect field Counter.total 7", "expected 7, found 0"},
        {"expect field Counter.panel 3/3", "expected 3/3, found \"2/3\" on Panel"},
        {"expect scene Garage", "expected scene Garage, found Fixture"},
        {"load Nowhere", "no scene named 'Nowhere'"},
        {"tap Canvas/Missing", "no object at Canvas/Missing"},
        {"tap Panel", "cannot tap Panel"},
        {"hold gas 1", "no on-screen controls"},
        {"autopilot on", "no player car"},
        {"until scene Other 0.5", "scene Other not loaded after 0.5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string printed;
        EXPECT_EQ(run(std::string("frames 1\n") + c.line + "\n", &printed), 1);
        EXPECT_NE(printed.find(std::string("line 2: ") + c.line), std::string::npos) << printed;
        EXPECT_NE(printed.find(c.fragment), std::string::npos) << printed;
    }
}

// A 10 MB line that parses but fails prints a short message, not the line whole.
TEST_F(ScriptRunFixture, AFailedLongLineIsCutWhenPrinted) {
    ASSERT_TRUE(game.engine().loadSceneNow("Fixture"));
    // "tap Canvas/" is 11 characters long, so taking 11 off the filler makes the whole line
    // exactly 10485760 characters, the figure expected in the message.
    const std::string line = "tap Canvas/" + std::string(10485760 - 11, 'x');
    std::string printed;
    EXPECT_EQ(run("frames 1\n" + line + "\n", &printed), 1);
    EXPECT_LT(printed.size(), 2500u);
    // The echoed line ends at the length note, and the reason follows on a line of its own,
    // indented by two spaces.
    EXPECT_NE(printed.find("line 2: " + line.substr(0, 200) + "… (10485760 characters)\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("  no object at Canvas/xxx"), std::string::npos) << printed;
}

TEST_F(ScriptRunFixture, WaitsCountUnscaledTimeAndUntilWaitsForTheScene) {
    ASSERT_TRUE(game.engine().loadSceneNow("Fixture"));
    // With the scale at zero, scaled time would never reach one second. The wait must still end,
    // after 60 frames at 60 a second, and the exact count also shows that the call line itself
    // uses no frame.
    EXPECT_EQ(run("call Counter.freeze\n"
                  "wait 1\n"
                  "expect field Counter.updates 60\n"),
              0);
    // Undoes the freeze, which would otherwise last into the next script.
    game.engine().clock().timeScale = 1;
    // The load is due after one second, so the limit of two leaves room for it; until ends as soon
    // as the scene is there.
    EXPECT_EQ(run("call Counter.loadOtherLater\n"
                  "until scene Other 2\n"
                  "expect scene Other\n"),
              0);
}

TEST_F(ScriptRunFixture, TapClicksAShownButton) {
    ASSERT_TRUE(game.engine().loadSceneNow("Fixture"));
    // Two taps in a row must count as two clicks, so each has to press and release before the next
    // begins.
    EXPECT_EQ(run("tap Canvas/Pause/Resume\ntap Canvas/Pause/Resume\n"), 0);
    EXPECT_EQ(clicks, 2);
}

// A tap is a finger on the screen: what a player could not press fails the line, naming why.
TEST_F(ScriptRunFixture, TapRefusesWhatAFingerCouldNotPress) {
    ASSERT_TRUE(game.engine().loadSceneNow("Fixture"));
    struct Case {
        const char* line;
        const char* fragment;
    };
    // One case for each thing that can block a finger, and the covered one must name the object in
    // the way by its full path.
    const Case cases[] = {
        {"tap Canvas/Under", "cannot tap Canvas/Under: covered by Canvas/PausePanel/Dialog"},
        {"tap Canvas/Far", "cannot tap Canvas/Far: off screen"},
        {"tap Canvas/Off", "cannot tap Canvas/Off: not active"},
        {"tap Canvas/Locked", "cannot tap Canvas/Locked: not interactable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string printed;
        EXPECT_EQ(run(std::string("frames 1\n") + c.line + "\n", &printed), 1);
        EXPECT_NE(printed.find(std::string("line 2: ") + c.line), std::string::npos) << printed;
        EXPECT_NE(printed.find(c.fragment), std::string::npos) << printed;
    }
    // These four buttons share a counter, so zero shows that none of the refused taps got through
    // to a listener.
    EXPECT_EQ(otherClicks, 0);
    // What a player does: close the dialogue, then press the button.
    EXPECT_EQ(run("call Counter.closeDialog\ntap Canvas/Under\n"), 0);
    EXPECT_EQ(otherClicks, 1);
}

// expect pref compares in the type the game reads the key with: floats as 32-bit floats
// (or within a millionth), ints as integers; a game key the store holds with another type
// reads as that type's default, as it does for the game.
TEST_F(ScriptRunFixture, PreferencesAreExpectedInTheirStoredType) {
    ASSERT_TRUE(game.engine().loadSceneNow("Fixture"));
    PrefStore& p = game.prefs();
    struct Case {
        std::function<void()> store;
        const char* line;
        int status;
        const char* fragment;
    };
    // Each case writes its value just before its line runs. The float next to 0.66 differs by
    // about 0.00000006, well within a millionth, so it matches; 0.67 is 0.01 away and fails. An
    // int stored under selectedLevel is read as the float default, so expecting 5 fails while
    // expecting 0 passes.
    const Case cases[] = {
        {[&] { p.setFloat("sound", 0.66f); }, "expect pref sound 0.66", 0, ""},
        {[&] { p.setFloat("sound", std::nextafter(0.66f, 0.0f)); }, "expect pref sound 0.66", 0,
         ""},
        {[&] { p.setFloat("sound", 0.66f); }, "expect pref sound 0.67", 1,
         "expected 0.67, found 0.66"},
        {[&] { p.setFloat("TestRatio", 0.66f); }, "expect pref TestRatio 0.66", 0, ""},
        {[&] { p.setInt("GameStatus", 1); }, "expect pref GameStatus 1", 0, ""},
        {[&] { p.setInt("GameStatus", 1); }, "expect pref GameStatus 2", 1, "expected 2, found 1"},
        {[&] { p.setInt("selectedLevel", 5); }, "expect pref selectedLevel 5", 1,
         "expected 5, found 0 (the store holds the int 5; the game reads selectedLevel as "
         "float)"},
        {[&] { p.setInt("selectedLevel", 5); }, "expect pref selectedLevel 0", 0, ""},
        {[&] { p.setString("PlayerName", "Ann"); }, "expect pref PlayerName Ann", 0, ""},
        {[&] { p.setString("PlayerName", "Ann"); }, "expect pref PlayerName Anna", 1,
         "expected Anna, found Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        c.store();
        std::string printed;
        EXPECT_EQ(run(std::string(c.line) + "\n", &printed), c.status);
        // For the passing cases the fragment is empty, which is found in any text, so only the
        // status decides.
        EXPECT_NE(printed.find(c.fragment), std::string::npos) << printed;
    }
}

TEST_F(ScriptRunFixture, ARunStartsInTheSplashScene) {
    // A second game beside the fixture's, taken through start() instead of a direct scene load,
    // because the opening scene is what is being checked.
    RunOptions bare;
    Game other(bare, Settings{});
    ASSERT_TRUE(other.start());
    ASSERT_NE(other.engine().activeScene(), nullptr);
    EXPECT_EQ(other.engine().activeScene()->name(), "Splash");
    // Nothing is checked after this; the splash scene only has to get through one frame.
    other.frame();
}

} // namespace
