#pragma once

#include <string>

#include "engine/core/Automation.h"
#include "game/account/login/BackendManager.h"

namespace ludo {

// The robot player: drives the real screens by taps, as a person would, for checks from outside
// the tests, soak runs and demos. Headless only.
struct RobotOptions {
    std::string task;            // "login"
    std::string login = "guest";  // "guest" or "email:ADDRESS:PASSWORD"
    std::string logFile;          // one line per step; "" for none
    double timeoutSeconds = 600;  // real seconds for the whole task
};

// A problem with the options ("" when they are fine).
std::string RobotOptionsProblem(const RobotOptions& options);

// Runs the task. 0 when it is done; otherwise 1, after one line on stderr saying what went wrong.
// Prints "account: ID" on a line of its own once logged in and the player's data is uploaded.
int RunRobot(engine::Engine& engine, engine::Automation& bot, BackendManager& backend, const RobotOptions& options);

}  // namespace ludo
