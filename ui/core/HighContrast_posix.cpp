/*
 * Reports high contrast only when the environment variable is exactly "1".
 */
#include <cstdlib>
#include <cstring>

namespace QuorUI {

bool SystemHighContrast() {
    const char* forced = std::getenv("FENDREL_HIGH_CONTRAST");
    return forced != nullptr && std::strcmp(forced, "1") == 0;
}

}  // namespace QuorUI
