/*
 * Keeps one string behind a mutex; readers get their own copy, so a later change cannot disturb
 * them.
 */
#include "device/LocalAddress.h"

#include <mutex>

namespace {
std::mutex g_lock;
std::string g_address;
}  // namespace

void setLocalAddress(std::string address) {
    std::lock_guard<std::mutex> guard(g_lock);
    g_address = std::move(address);
}

std::string localAddress() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_address;
}
