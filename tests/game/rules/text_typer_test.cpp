// TextTyper types its label out letter by letter at its pause, afresh each time the label
// becomes active.

#include "rules/text_typer.h"

#include "core/core.h"
#include "ui/text.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

TEST(TextTyper, StopShowsOneMoreLetterEveryPauseAndStartsAgainWhenShownAgain) {
    Engine engine;
    Text* text = nullptr;
    engine.registerScene("Typing", [&](Scene& s) {
        GameObject& o = s.createObject("Label");
        text = &o.addComponent<Text>();
        text->text = "STOP";
        o.addComponent<TextTyper>().letterPause = 0.2f;
        o.setActive(false);
    });
    ASSERT_TRUE(engine.loadSceneNow("Typing"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        text->gameObject().setActive(true);
        std::string seen = text->text;
        for (int frame = 1; frame <= 60; ++frame) { // 0.6 s at 100 frames a second
            engine.runFrame(0.01f);
            if (text->text != seen.substr(seen.rfind(' ') + 1)) seen += " " + text->text;
            // Each letter comes on time, not a frame late or early.
            const char* due = frame == 19 ? "S" : frame == 21 ? "ST" : frame == 41 ? "STO" : "";
            if (*due) {
                EXPECT_EQ(text->text, due) << "frame " << frame;
            }
        }
        engine.runFrame(0.01f);
        EXPECT_EQ(seen, "S ST STO STOP");
        text->gameObject().setActive(false);
    }
    engine.shutdown();
}

} // namespace
} // namespace kb
