/*
 * Turns one received datagram, and what the fleet made of it, into a JSON object and then into a
 * single line of text.
 */
#include "tools/sim/RequestLog.h"

#include <json/writer.h>

namespace fendrel::sim {

Json::Value requestLogEntry(const RequestMeta& meta, const RequestOutcome& outcome, const Fleet& fleet) {
    Json::Value e(Json::objectValue);
    e["t"] = static_cast<Json::Int64>(meta.timeMs);
    e["cmd"] = outcome.command;
    // A command taken from a datagram is one byte and so cannot be negative; below zero there is
    // no target to print.
    e["mac"] = outcome.command < 0 ? std::string() : macText(outcome.target);
    e["from"] = meta.sender;
    e["if"] = meta.interface;
    e["len"] = static_cast<Json::UInt64>(meta.length);
    // Received bytes 01 ff 00 00 are logged as "01ff"; "len" still gives the full count.
    std::size_t end = meta.bytes.size();
    while (end > 0 && meta.bytes[end - 1] == 0) --end;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(end * 2);
    for (std::size_t i = 0; i < end; ++i) {
        hex += kDigits[meta.bytes[i] >> 4];
        hex += kDigits[meta.bytes[i] & 0xF];
    }
    e["hex"] = hex;
    Json::Value answered(Json::arrayValue);
    // Replies carry fleet indexes, so `fleet` must be in the order handleRequest saw.
    for (const auto& r : outcome.replies) answered.append(fleet[r.appliance].name);
    e["answered"] = answered;
    if (!outcome.fields.isNull()) e["fields"] = outcome.fields;
    if (!outcome.stray.empty()) {
        e["stray"] = static_cast<Json::UInt64>(outcome.stray.size());
        e["first_stray"] = static_cast<Json::UInt64>(outcome.stray.front());
    }
    return e;
}

std::string requestLogLine(const Json::Value& entry) {
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    w["emitUTF8"] = true;
    return Json::writeString(w, entry);
}

}  // namespace fendrel::sim
