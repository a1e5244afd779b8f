#include "ui/controls/SkinWarmUp.h"

#include <chrono>
#include <functional>
#include <utility>

#include "ui/controls/QuorEdit.h"
#include "ui/controls/QuorGif.h"
#include "ui/core/Image.h"
#include "ui/core/QuorWnd.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

namespace {

void ForEach(CQuorUIBase& control, const std::function<void(CQuorUIBase&)>& visit) {
    visit(control);
    for (const auto& child : control.Children()) ForEach(*child, visit);
}

}  // namespace

CSkinWarmUp::CSkinWarmUp(CSkinManager& manager, std::vector<std::wstring> templates, WindowHandle host)
    : manager_(manager), templates_(std::move(templates)), host_(host) {}

// The pieces, in order: each template (parsed, its animations decoded, the
// first edit met starting the text services), then each image of the skin.
std::size_t CSkinWarmUp::Pieces() const {
    return templates_.size() + manager_.Images().size();
}

bool CSkinWarmUp::Step(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    do {
        if (Done()) return false;
        Do(next_++);
    } while (std::chrono::duration<double, std::milli>(Clock::now() - start).count() < budgetMs);
    return !Done();
}

void CSkinWarmUp::Do(std::size_t piece) {
    if (piece < templates_.size()) {
        PrepareTemplate(templates_[piece]);
        return;
    }
    const SkinImageEntry& entry = manager_.Images()[piece - templates_.size()];
    if (entry.image) entry.image->GetWidth();  // decodes it
}

void CSkinWarmUp::PrepareTemplate(const std::wstring& id) {
    // A copy without a host parses the template and builds its prototype;
    // its animations share their frames with the prototype and every later
    // copy, so decoding them here decodes them for all.
    WindowPtr copy = manager_.CreateWindowFromTemplate(id, nullptr);
    if (!copy) return;
    ForEach(*copy, [&](CQuorUIBase& control) {
        if (auto* gif = dynamic_cast<CQuorGif*>(&control)) gif->PrepareFrames();
        if (!serviceStarted_ && host_ != nullptr && dynamic_cast<CQuorEdit*>(&control) != nullptr) {
            // One edit's service, made and dropped: the process's first one
            // loads and sets up the rich-text library.
            serviceStarted_ = true;
            std::unique_ptr<CQuorUIBase> edit = control.Clone();
            edit->SetHost(host_);
        }
    });
}

}  // namespace QuorUI
