// The process-wide local address: the IPv4 text of the network adapter that
// exchanges are bound to ("0.0.0.0" for an adapter without one, empty before
// any choice). The UI thread writes it; every job thread reads it.
#pragma once

#include <string>

void setLocalAddress(std::string address);
std::string localAddress();
