// One call per device command: builds the request from a record, runs the
// exchange with the command's time-out and reply count, and copies the part
// of the reply the caller needs. The reply slot is preset, so a missing or
// short reply reads as the preset value; the copy happens even when the
// exchange failed. Each returns the exchange's count unchanged (-1 on a
// socket failure, 0 when nothing answered).
#pragma once

#include "device/DevicePayloads.h"
#include "device/DeviceRecord.h"
#include "device/UdpExchange.h"

#include <cstdint>
#include <string>

inline constexpr std::size_t kDiscoveryAreaSize = kMaxDiscoveryReplies * kDatagramSize;  // 133,100 bytes

// How each command is exchanged.
struct CommandExchange {
    DeviceCommand command;
    int timeoutMs;
    int maxReplies;
    // Request payload copied from the record: bytes [payloadBegin, payloadEnd).
    std::size_t payloadBegin, payloadEnd;
    // Reply preset: bytes [presetBegin, presetEnd) of the reply slot hold
    // presetValue before the exchange; the rest of the slot is zero.
    std::size_t presetBegin, presetEnd;
    std::uint8_t presetValue;
    // The reply's fields read end before this byte: a shorter reply holds
    // no answer (1331 for a discovery record, 8 for a status at byte 7).
    std::size_t replyEnd;
};
const CommandExchange& commandExchange(DeviceCommand command);

// The request datagram for a command, addressed by the record's MAC (the
// discovery by FF x 6), with the command's payload bytes from the record.
// Every other byte is zero.
DeviceRecord buildRequest(DeviceCommand command, const DeviceRecord& record);

// Discovery: `area` is zeroed, then holds the replies in arrival order.
int discoverDevices(const std::string& local, std::uint8_t* area, ExchangeFunction exchange = udpExchange);

int diagnoseDevice(const std::string& local, const DeviceRecord& record, std::uint8_t& status,
                   char (&text)[kDiagnosisTextSize], ExchangeFunction exchange = udpExchange);
int setDeviceNetwork(const std::string& local, const DeviceRecord& record, std::uint8_t& status,
                     ExchangeFunction exchange = udpExchange);
int factoryResetDevice(const std::string& local, const DeviceRecord& record, std::uint8_t& status,
                       ExchangeFunction exchange = udpExchange);
// `written` = 1 when the appliance answered with status 0, else 0.
int writeDeviceSnMac(const std::string& local, const DeviceRecord& record, std::uint8_t& written,
                     ExchangeFunction exchange = udpExchange);
// `status` = 0 when the appliance's network is up; 0xFF when nothing answered.
int restartDeviceNetwork(const std::string& local, const DeviceRecord& record, std::uint8_t& status,
                         ExchangeFunction exchange = udpExchange);
int testDeviceNetwork(const std::string& local, const DeviceRecord& record,
                      std::uint8_t (&result)[kNetworkTestResultSize], ExchangeFunction exchange = udpExchange);
int scanDeviceWifi(const std::string& local, const DeviceRecord& record, std::uint8_t (&list)[kWifiListSize],
                   ExchangeFunction exchange = udpExchange);
int setDeviceWifi(const std::string& local, const DeviceRecord& record, std::uint8_t& status,
                  ExchangeFunction exchange = udpExchange);
int queryLocalControlInfo(const std::string& local, const DeviceRecord& record,
                          std::uint8_t (&info)[kLocalControlInfoSize], ExchangeFunction exchange = udpExchange);
// `accepted` = 1 when the appliance answered with status 0, else 0.
int setDeviceMode(const std::string& local, const DeviceRecord& record, std::uint8_t& accepted,
                  ExchangeFunction exchange = udpExchange);
int scanDeviceWifiExt(const std::string& local, const DeviceRecord& record, std::uint8_t (&list)[kWifiListExtSize],
                      ExchangeFunction exchange = udpExchange);
