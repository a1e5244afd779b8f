// What fendrelctl's commands share: the exit codes, the output in its three
// forms (text, --json, --csv), one exchange with the chosen adapter's engine,
// and finding the appliance named by --mac or --sn. Each command group's
// file (DiscoverCommands.cpp, NetworkCommands.cpp, ...) builds on it:
//
//     std::string problem;
//     if (!ctl::checkTargetOptions(o, problem)) return ctl::usage(problem);
//     int rc = 0;
//     const auto target = ctl::findTarget(o, rc);
//     if (!target) return rc;
//     const ExchangeResult r = ctl::exchange(ops::NetworkTest(*target));
//     if (ctl::notSent(r)) return ctl::kExitUsage;
#pragma once

#include "device/DeviceRecord.h"
#include "device/ExchangeEngine.h"
#include "tools/fendrelctl/Commands.h"
#include "tools/fendrelctl/Discovery.h"

#include <json/json.h>

#include <optional>
#include <string>
#include <vector>

namespace ctl {

constexpr int kExitDone = 0, kExitRefused = 1, kExitUsage = 2;

void printJson(const Json::Value& v);

// The reason on standard error; returns kExitUsage.
int usage(const std::string& message);

// How a command ended: {"result": ...} for scripts, a line of text for people.
void printOutcome(const CommonOptions& o, const char* result, const std::string& text);

// A request whose reply never came, or came too short to hold its answer:
// {"result": "no-answer"} or the words; returns kExitRefused.
int printNoAnswer(const CommonOptions& o);

// A progress line for people; nothing with --json.
void say(const CommonOptions& o, const std::string& line);

// A listing's header and rows, as a table for people or as CSV.
void printListing(const CommonOptions& o, const std::vector<std::string>& header,
                  const std::vector<std::vector<std::string>>& rows);

Json::Value deviceJson(const DeviceRecord& r);
// deviceJson with the adapters it answered through, when there are any.
Json::Value foundJson(const FoundAppliance& f);

// One exchange through the chosen adapter's engine, waited for.
ExchangeResult exchange(const ExchangeRequest& request);

// A request that could not be sent (the port held by another program, say)
// is a failed exchange, never an appliance's answer: its reason goes to
// standard error and the command ends with exit code 2.
bool notSent(const ExchangeResult& r);

// Adapters left out go to standard error, whatever the output format.
// False when no exchange of the round ran.
bool reportRound(const DiscoveryRound& round);

// One discovery through the chosen adapter, each appliance once; nothing
// when it could not run (said on standard error).
std::optional<std::vector<DeviceRecord>> discover(const CommonOptions& o);

// The appliance named by --mac or --sn, found by a discovery. Prints why
// when there is none, with the exit code in `exitCode`.
std::optional<DeviceRecord> findTarget(const CommonOptions& o, int& exitCode);

// Exactly one of --mac and --sn, and a MAC that reads as one.
bool checkTargetOptions(const CommonOptions& o, std::string& problem);

bool isKvm(DeviceType t);

// "<what> is not available for <type>".
std::string typeProblem(const DeviceRecord& r, const char* what);

void sleepMs(int ms);

// The local time as "2024-05-01 12:00:00", for event lines and report rows.
std::string timeStamp();

// The order of the batch and provisioning runs.
bool byShownMac(const DeviceRecord& a, const DeviceRecord& b);

}  // namespace ctl
