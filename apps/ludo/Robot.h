#pragma once

#include <functional>
#include <string>

#include "engine/core/Automation.h"
#include "game/account/login/BackendManager.h"

namespace ludo {

// The robot player: drives the real screens by taps, as a person would, for checks from outside
// the tests, soak runs and demos. Headless only.
struct RobotOptions {
    std::string task;            // "login", "online", "host" or "join:CODE"
    std::string login = "guest";  // "guest" or "email:ADDRESS:PASSWORD"
    // login: one line per step; a match task: one line per match event (docs/command-line.md).
    std::string logFile;
    double timeoutSeconds = 600;  // real seconds for the whole task
    std::string mode = "classic";  // a match task's rules: classic, quick or master
    int seats = 2;                 // online: a two- or four-seat room; host: starts with this many people
    int bet = 0;                   // online: the bet card, 0 the first
    bool PlaysMatch() const { return task != "login"; }
};

// The match log of a match task: writes each line of the match's record to the log file (nothing
// without one). Handed to the match scene before it is built.
std::function<void(const std::string&)> RobotMatchLog(const RobotOptions& options);

// A problem with the options ("" when they are fine).
std::string RobotOptionsProblem(const RobotOptions& options);

// Runs the task. 0 when it is done; otherwise 1, after one line on stderr saying what went wrong.
// Prints "account: ID" on a line of its own once logged in and the player's data is uploaded;
// a host prints "room code: NNNNNNNN" once its room has one.
int RunRobot(engine::Engine& engine, engine::Automation& bot, BackendManager& backend, const RobotOptions& options);

}  // namespace ludo
