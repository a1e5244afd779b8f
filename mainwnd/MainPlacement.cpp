/*
 * Converts the window placement, the refresh toggle and the adapter choice between typed values
 * and the keys of the user state, and fits a rectangle to the current screens. The readers check
 * what they find and answer nothing, or an empty string, for a bad value, so the caller can use
 * its own default. The two rectangle functions work on their arguments alone.
 */
#include "mainwnd/MainPlacement.h"

#include <algorithm>
#include <string>

#include "device/Validators.h"
#include "runtime/UserState.h"

namespace fendrel {

using QuorUI::UIRect;
using QuorUI::UISize;

namespace {

constexpr char kWindow[] = "WINDOW";
constexpr char kMain[] = "MAIN";
// Window coordinates are 16-bit: anything beyond is a damaged file.
constexpr long long kCoordinateLimit = 32767;

long long Area(const UIRect& r) {
    return r.IsEmpty() ? 0 : static_cast<long long>(r.Width()) * r.Height();
}

}  // namespace

std::optional<MainPlacement> ReadMainPlacement(const UserState& state) {
    const auto left = state.Integer(kWindow, "LEFT");
    const auto top = state.Integer(kWindow, "TOP");
    const auto width = state.Integer(kWindow, "WIDTH");
    const auto height = state.Integer(kWindow, "HEIGHT");
    if (!left || !top || !width || !height) return std::nullopt;
    const auto within = [](long long v) { return v >= -kCoordinateLimit && v <= kCoordinateLimit; };
    // Tested on the 64-bit values, before the casts to int below. A position may be negative, as
    // on a screen left of the primary, but width and height must be at least 1.
    if (!within(*left) || !within(*top) || *width <= 0 || *height <= 0 || *width > kCoordinateLimit ||
        *height > kCoordinateLimit) {
        return std::nullopt;
    }
    MainPlacement placement;
    placement.rect = UIRect::FromSize(static_cast<int>(*left), static_cast<int>(*top), static_cast<int>(*width),
                                      static_cast<int>(*height));
    // A missing key or a value other than 1 reads as not maximised and does not reject the
    // rectangle.
    placement.maximised = state.Integer(kWindow, "MAXIMISED") == 1;
    return placement;
}

void WriteMainPlacement(UserState& state, const MainPlacement& placement) {
    state.Set(kWindow, "LEFT", std::to_string(placement.rect.left));
    state.Set(kWindow, "TOP", std::to_string(placement.rect.top));
    state.Set(kWindow, "WIDTH", std::to_string(placement.rect.Width()));
    state.Set(kWindow, "HEIGHT", std::to_string(placement.rect.Height()));
    state.Set(kWindow, "MAXIMISED", placement.maximised ? "1" : "0");
}

std::optional<bool> ReadAutoRefresh(const UserState& state) {
    const auto on = state.Integer(kMain, "AUTO_REFRESH");
    if (on == 0 || on == 1) return *on == 1;
    return std::nullopt;
}

void WriteAutoRefresh(UserState& state, bool on) {
    state.Set(kMain, "AUTO_REFRESH", on ? "1" : "0");
}

std::string ReadAdapterView(const UserState& state) {
    const std::string address = state.Text(kMain, "ADAPTER");
    return IsDottedQuad(address) && address != "0.0.0.0" ? address : std::string();
}

void WriteAdapterView(UserState& state, const std::string& address) {
    state.Set(kMain, "ADAPTER", address);
}

UIRect ClampToMinimum(const UIRect& rect, UISize minimum) {
    return UIRect::FromSize(rect.left, rect.top, std::max(rect.Width(), minimum.cx),
                            std::max(rect.Height(), minimum.cy));
}

UIRect BringOnScreen(const UIRect& rect, const std::vector<UIRect>& workAreas, UISize minimum, int captionHeight) {
    if (workAreas.empty()) return rect;
    const UIRect caption{rect.left, rect.top, rect.right, rect.top + captionHeight};
    // Without this limit a window narrower than kGripWidth could never count as reachable.
    const int gripWidth = std::min(kGripWidth, rect.Width());
    const int gripHeight = std::min(kGripHeight, captionHeight);
    for (const UIRect& work : workAreas) {
        const UIRect shown = QuorUI::Intersect(caption, work);
        if (!shown.IsEmpty() && shown.Width() >= gripWidth && shown.Height() >= gripHeight) return rect;
    }
    // The screen it overlaps most, else the primary.
    const UIRect* target = &workAreas.front();
    long long best = 0;
    for (const UIRect& work : workAreas) {
        const long long overlap = Area(QuorUI::Intersect(rect, work));
        // Strictly greater, so a tie keeps the earlier work area and no overlap at all keeps the
        // first.
        if (overlap > best) {
            best = overlap;
            target = &work;
        }
    }
    // The minimum is applied last and wins over the work area. A window of 800 by 600 at 3000,200,
    // with one work area of 1920 by 1040 at 0,0 and a smaller minimum, keeps its size and lands at
    // 560,220.
    const int width = std::max(std::min(rect.Width(), target->Width()), minimum.cx);
    const int height = std::max(std::min(rect.Height(), target->Height()), minimum.cy);
    // With a minimum wider than the work area the difference is negative; the 0 then keeps the
    // left edge on the screen, and the next line does the same for the caption.
    const int left = target->left + std::max(0, (target->Width() - width) / 2);
    const int top = target->top + std::max(0, (target->Height() - height) / 2);
    return UIRect::FromSize(left, top, width, height);
}

}  // namespace fendrel
