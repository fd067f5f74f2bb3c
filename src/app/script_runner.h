#pragma once
// Runs a parsed automation script against a game: each command acts as a player or
// a tester would, and time advances only through wait, frames, hold and until.

#include "app/script.h"

#include <iosfwd>
#include <string>

namespace kb {

class Game;
class Behaviour;

class ScriptRunner {
public:
    ScriptRunner(Game& game, std::ostream& out) : game_(game), out_(out) {}
    // 0 when every line ran, 1 at the first failed expectation or command (after
    // printing the line and what was found).
    int run(const Script& script);

private:
    bool execute(const ScriptCommand& c, std::string& failure);
    bool advance(double unscaledSeconds);
    Behaviour* resolveClass(const std::string& className, std::string& failure);

    Game& game_;
    std::ostream& out_;
};

} // namespace kb
