// The UI thread's message timing: sent messages belong to the message being
// handled, modal loops run inside a message do not, and the messages they
// hand out are timed on their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/core/StallMeter.h"

using QuorUI::CStallMeter;

namespace {

// One step at a time on a clock the test sets: "B window message skinId",
// "E", "L" (enter a loop), "l" (leave it), each at time `ms`.
struct Step {
    int ms;
    char op;
    int window = 0;
    unsigned message = 0;
    int skinId = -1;
};

struct Reported {
    unsigned message;
    int skinId;
    double ms;
    bool operator==(const Reported&) const = default;
};

std::vector<Reported> Replay(double thresholdMs, const std::vector<Step>& steps) {
    std::int64_t now = 0;
    std::vector<Reported> reports;
    CStallMeter meter(
        thresholdMs,
        [&](const CStallMeter::Stall& s) {
            reports.push_back({s.message, s.skinId, s.ms});
        },
        [&] { return now; });
    static int windows[4];
    for (const Step& s : steps) {
        now = std::int64_t{s.ms} * 1000;
        switch (s.op) {
            case 'B':
                meter.BeginMessage(&windows[s.window], s.message, s.skinId);
                break;
            case 'E':
                meter.EndMessage();
                break;
            case 'L':
                meter.EnterLoop();
                break;
            case 'l':
                meter.LeaveLoop();
                break;
        }
    }
    return reports;
}

std::string Show(const std::vector<Reported>& reports) {
    std::string out;
    for (const Reported& r : reports) {
        out += std::to_string(r.message) + "@" + std::to_string(r.skinId) + "=" + std::to_string(r.ms) + " ";
    }
    return out;
}

}  // namespace

TEST(StallMeter, NestedLoopsAndSentMessages) {
    const struct {
        const char* what;
        double threshold;
        std::vector<Step> steps;
        std::vector<Reported> expected;
    } cases[] = {
        {"a slow message, then a quick one",
         20,
         {{0, 'L'}, {0, 'B', 0, 1, 106}, {30, 'E'}, {40, 'B', 0, 2, 106}, {45, 'E'}, {1000, 'l'}},
         {{1, 106, 30.0}}},
        {"exactly the threshold is no stall", 20, {{0, 'B', 0, 1}, {20, 'E'}}, {}},
        {"a click that runs a dialog for 5 s costs what it did around the dialog",
         10,
         {{0, 'L'},
          {100, 'B', 0, 0x202, 106},
          {112, 'L'},                 // RunModal's loop
          {200, 'B', 1, 0x113, 207},  // the dialog's timer
          {260, 'E'},
          {5112, 'l'},
          {5115, 'E'},
          {6000, 'l'}},
         {{0x113, 207, 60.0}, {0x202, 106, 15.0}}},
        {"sent messages are the sender's, and name its window",
         10,
         {{0, 'B', 2, 0x8001}, {5, 'B', 2, 0x0F, 212}, {25, 'E'}, {30, 'B', 3, 0x05, 106}, {31, 'E'}, {40, 'E'}},
         {{0x8001, 212, 40.0}}},
        {"a loop inside a sent message still leaves the message that sent it",
         5,
         {{0, 'B', 0, 0xA1, 106},
          {2, 'B', 0, 0x112, 106},  // WM_SYSCOMMAND sent by the caption press
          {3, 'L'},                 // the system's move loop
          {50, 'B', 0, 0x03, 106},  // a move inside it
          {52, 'E'},
          {900, 'l'},
          {901, 'E'},
          {904, 'E'}},
         {{0xA1, 106, 7.0}}},
        {"a loop straight inside a loop is taken off once",
         1,
         {{0, 'B', 0, 0x111}, {10, 'L'}, {20, 'L'}, {300, 'l'}, {400, 'l'}, {405, 'E'}},
         {{0x111, -1, 15.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Reported> got = Replay(c.threshold, c.steps);
        EXPECT_EQ(got, c.expected) << Show(got);
    }
}

TEST(StallMeter, ScopesMeasureOnlyOnTheThreadThatInstalledTheMeter) {
    std::int64_t now = 0;
    int reports = 0;
    CStallMeter meter(
        1, [&](const CStallMeter::Stall&) { ++reports; }, [&] { return now; });
    {
        CStallMeter::MessageScope notInstalled(nullptr, 1);
        now += 5000;
    }
    CStallMeter::Install(&meter);
    {
        CStallMeter::MessageScope measured(nullptr, 1);
        now += 5000;
    }
    CStallMeter::Install(nullptr);
    EXPECT_EQ(reports, 1);
}
