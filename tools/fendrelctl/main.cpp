// fendrelctl: the command-line front end of Fendrel.
#include "device/DeviceCommands.h"
#include "device/DevicePresentation.h"
#include "runtime/Console.h"
#include "runtime/UdpSocket.h"
#include "tools/fendrelctl/TextTable.h"

#include <CLI/CLI.hpp>
#include <json/json.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

void printToStderr(const char* message) {
    std::fputs(message, stderr);
    std::fflush(stderr);
}

Json::Value deviceJson(const DeviceRecord& r) {
    Json::Value d;
    d["type"] = deviceTypeName(r);
    d["typeCode"] = static_cast<int>(deviceTypeOf(r));
    d["sn"] = maskedSn(r);
    d["state"] = stateText(r);
    d["online"] = r.stateFlag();
    d["ip"] = ipText(r);
    d["mac"] = macText(r);
    d["version"] = sys::systemTextToUtf8(r.version());
    d["dhcp"] = r.isDhcp();
    return d;
}

std::string deviceTable(const std::vector<DeviceRecord>& records) {
    TextTable table({"TYPE", "SN", "STATE", "IP", "MAC", "VERSION"});
    for (const DeviceRecord& r : records)
        table.addRow({deviceTypeName(r), maskedSn(r), stateText(r), ipText(r), macText(r),
                      sys::systemTextToUtf8(r.version())});
    return table.render();
}

int runDiscover(const std::string& adapter, bool json) {
    // The message of a failed exchange must not end up inside the JSON.
    if (json) setExchangeMessageSink(printToStderr);
    auto area = std::make_unique<std::uint8_t[]>(kDiscoveryAreaSize);
    const int count = discoverDevices(adapter, area.get());
    if (count < 0) return 2;
    const std::vector<DeviceRecord> records = uniqueReplies(area.get(), count);
    if (json) {
        Json::Value list(Json::arrayValue);
        for (const DeviceRecord& r : records) list.append(deviceJson(r));
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "  ";
        writer["emitUTF8"] = true;
        std::cout << Json::writeString(writer, list) << "\n";
    } else if (records.empty()) {
        std::cout << "No appliance answered.\n";
    } else {
        std::cout << deviceTable(records);
    }
    std::cout.flush();
    return records.empty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    sys::setupConsole();
    sys::startSockets();

    CLI::App app{"fendrelctl: find and service Fendrel appliances on the LAN"};
    app.require_subcommand(1);

    std::string adapter = "0.0.0.0";
    bool json = false;
    CLI::App* discover = app.add_subcommand("discover", "List the appliances that answer a discovery broadcast");
    discover->add_option("--adapter", adapter, "IPv4 address of the local network adapter to use")
        ->capture_default_str();
    discover->add_flag("--json", json, "Print JSON instead of a table");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }

    int rc = 2;
    if (app.got_subcommand(discover)) rc = runDiscover(adapter, json);
    sys::stopSockets();
    return rc;
}
