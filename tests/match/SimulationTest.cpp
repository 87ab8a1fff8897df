#include "game/match/notation/SimulationReport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ludo::match {
namespace {

// Seeded runs whose totals are stored: any change to a rule's outcome changes a signature. When a
// rule changes on purpose, check the new numbers make sense and store them.
TEST(Simulation, SeededRunsKeepTheirSignature) {
    struct Case {
        Mode mode;
        int players;
        const char* signature;
        Policy policy = Policy::Heuristic;
        int games = 2000;
    };
    const Case cases[] = {
        {Mode::Classic, 4,
         "games=2000 rolls=1092996 turns=856293 captures=51306 blocks=0 stalled=0 broken=0 places=492,513,515,480|507,484,478,531|509,492,517,482|492,511,490,507"},
        {Mode::Quick, 4,
         "games=2000 rolls=490946 turns=392350 captures=14334 blocks=0 stalled=5 broken=0 places=491,518,485,506|517,506,467,510|498,488,532,482|494,488,516,502"},
        {Mode::Master, 4,
         "games=2000 rolls=1214486 turns=960280 captures=56623 blocks=21137 stalled=0 broken=0 places=484,516,515,485|499,520,473,508|512,480,501,507|505,484,511,500"},
        {Mode::Quick, 2,
         "games=2000 rolls=202331 turns=164277 captures=3533 blocks=0 stalled=48 broken=0 places=969,1031,0,0|0,0,0,0|1031,969,0,0|0,0,0,0"},
        // A uniformly random movable pawn, the simulator's speed measure, and three seats.
        {Mode::Classic, 4,
         "games=500 rolls=242607 turns=191402 captures=9115 blocks=0 stalled=0 broken=0 places=132,129,116,123|126,117,130,127|127,116,137,120|115,138,117,130",
         Policy::Random, 500},
        {Mode::Quick, 4,
         "games=500 rolls=167878 turns=132072 captures=7516 blocks=0 stalled=0 broken=0 places=118,139,113,130|127,110,124,139|130,136,121,113|125,115,142,118",
         Policy::Random, 500},
        {Mode::Master, 4,
         "games=500 rolls=258383 turns=205547 captures=9634 blocks=3282 stalled=0 broken=0 places=130,122,125,123|125,130,101,144|121,126,130,123|124,122,144,110",
         Policy::Random, 500},
        {Mode::Classic, 2,
         "games=500 rolls=88180 turns=70980 captures=1425 blocks=0 stalled=0 broken=0 places=258,242,0,0|0,0,0,0|242,258,0,0|0,0,0,0",
         Policy::Random, 500},
        {Mode::Quick, 3,
         "games=500 rolls=85930 turns=68817 captures=2178 blocks=0 stalled=5 broken=0 places=190,154,156,0|154,169,177,0|156,177,167,0|0,0,0,0",
         Policy::Heuristic, 500},
    };
    for (const Case& c : cases) {
        SimulationOptions options;
        options.setup.mode = c.mode;
        options.setup.players = c.players;
        options.setup.SetPolicy(c.policy);
        options.games = c.games;
        options.seed = 2026;
        options.threads = 2;
        const SimulationTotals totals = RunSimulation(options);
        EXPECT_EQ(totals.brokenMatches, 0) << totals.brokenExamples.front();
        EXPECT_EQ(totals.Signature(), c.signature) << ModeName(c.mode) << " " << c.players << " seats, " << PolicyName(c.policy);
    }
}

TEST(Simulation, TotalsDoNotDependOnTheThreadCount) {
    SimulationOptions options;
    options.setup.mode = Mode::Master;
    options.games = 300;
    options.threads = 1;
    const std::string one = RunSimulation(options).Signature();
    // Nothing but the thread count changes between the two runs, so a difference means that
    // sharing out the games affects the totals.
    options.threads = 3;
    EXPECT_EQ(RunSimulation(options).Signature(), one);
}

TEST(Simulation, EveryMatchEndsWithACompleteFinishingOrder) {
    for (Policy policy : {Policy::Heuristic, Policy::Random}) {
        for (int players : {2, 3, 4}) {
            for (Mode mode : {Mode::Classic, Mode::Quick, Mode::Master}) {
                MatchSetup setup;
                setup.mode = mode;
                setup.players = players;
                setup.SetPolicy(policy);
                for (std::uint64_t n = 0; n < 50; ++n) {
                    SeededRandom random(SeriesSeed(99, n));
                    const MatchRecord r = PlayHeadlessMatch(setup, random);
                    ASSERT_FALSE(r.broken) << *r.broken;
                    ASSERT_EQ(r.placed, players);
                    std::vector<int> seats(r.finishingOrder.begin(), r.finishingOrder.begin() + players);
                    std::sort(seats.begin(), seats.end());
                    ASSERT_EQ(seats, SeatsForPlayers(players));
                    if (mode != Mode::Master) {
                        ASSERT_EQ(r.blocksFormed, 0);
                    }
                }
            }
        }
    }
}

TEST(Simulation, ReportNamesEveryFigure) {
    SimulationOptions options;
    options.games = 20;
    const std::string report = FormatSimulationReport(options, RunSimulation(options), 0.5);
    // The first text holds only while the default mode of the options is Classic.
    for (const char* part : {"20 Classic matches", "rolls", "turns", "captures", "blocks", "place 4",
                             "95% interval", "matches per second", "Invariants: none broken"})
        EXPECT_NE(report.find(part), std::string::npos) << part << "\n" << report;
}

}  // namespace
}  // namespace ludo::match
