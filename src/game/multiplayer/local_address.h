#pragma once
// The device's own IPv4 addresses, for the selection screen: "IPAddress: a or b".
#include <string>
#include <vector>

namespace game::mp {

// The IPv4 addresses the lookup of the device's own name gives, in the lookup's order.
std::vector<std::string> LocalIPv4Addresses();
// "IPAddress: " followed by the addresses joined with " or ".
std::string IPAddressText(const std::vector<std::string>& addresses);

}  // namespace game::mp
