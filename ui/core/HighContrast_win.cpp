/*
 * Reports high contrast when the environment variable is "1", otherwise as the system says; a
 * failed query counts as off.
 */
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace QuorUI {

bool SystemHighContrast() {
    const char* forced = std::getenv("FENDREL_HIGH_CONTRAST");
    if (forced != nullptr && std::strcmp(forced, "1") == 0) return true;
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof(hc);
    return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

}  // namespace QuorUI
