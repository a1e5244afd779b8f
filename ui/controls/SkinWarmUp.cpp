#include "ui/controls/SkinWarmUp.h"

#include <chrono>
#include <memory>

#include "runtime/CallbackBarrier.h"
#include "ui/controls/QuorEdit.h"
#include "ui/controls/QuorGif.h"
#include "ui/core/Dpi.h"
#include "ui/core/QuorWnd.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

namespace {

void ForEach(CQuorUIBase& control, const std::function<void(CQuorUIBase&)>& visit) {
    visit(control);
    for (const auto& child : control.Children()) ForEach(*child, visit);
}

}  // namespace

CSkinWarmUp::CSkinWarmUp(CSkinManager& manager, const std::vector<std::wstring>& templates, WindowHandle host)
    : manager_(manager), host_(host), dpi_(WindowDpi(host)) {
    for (const std::wstring& id : templates) pieces_.push_back([this, id] { PrepareTemplate(id); });
    if (dpi_ != kBaseDpi) pieces_.push_back([this] { MakeFonts(); });
    pieces_.push_back([this] { DecodeImages(); });
}

bool CSkinWarmUp::Step(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    do {
        if (Done()) return false;
        std::function<void()> piece = std::move(pieces_.front());
        pieces_.pop_front();
        // A piece that fails is logged and left out; the rest still run.
        fendrel::CallbackBarrier("a piece of the dialogs' warm-up", piece);
    } while (std::chrono::duration<double, std::milli>(Clock::now() - start).count() < budgetMs);
    return !Done();
}

void CSkinWarmUp::PrepareTemplate(const std::wstring& id) {
    // A copy without a host parses the template and builds its prototype.
    // Its animations share their frames with the prototype and every later
    // copy, so decoding them through the copy decodes them for all; the copy
    // lives on in the pieces that use it.
    WindowPtr made = manager_.CreateWindowFromTemplate(id, nullptr);
    if (!made) return;
    const auto deleter = made.get_deleter();
    std::shared_ptr<CQuorWnd> copy(made.release(), deleter);
    // Made for the host's DPI, its animations take the frames drawn for it.
    copy->SetDpi(dpi_);
    ForEach(*copy, [&](CQuorUIBase& control) {
        if (auto* gif = dynamic_cast<CQuorGif*>(&control)) pieces_.push_front([copy, gif] { gif->PrepareFrames(); });
        if (!serviceQueued_ && host_ != nullptr && dynamic_cast<CQuorEdit*>(&control) != nullptr) {
            // One edit's service, made and dropped: the process's first one
            // loads and sets up the rich-text library.
            serviceQueued_ = true;
            CQuorUIBase* edit = &control;
            pieces_.push_front([copy, edit, host = host_] {
                std::unique_ptr<CQuorUIBase> service = edit->Clone();
                service->SetHost(host);
            });
        }
    });
}

void CSkinWarmUp::DecodeImages() {
    // One piece per image, in the skin's order.
    const auto& images = manager_.Images();
    for (std::size_t i = images.size(); i-- > 0;) {
        pieces_.push_front([this, i] { DecodeSkinImage(manager_.Images()[i], dpi_); });
    }
}

void CSkinWarmUp::MakeFonts() {
    // Each skin font at the host's DPI, as the windows' texts ask for it.
    for (const SkinFontEntry& entry : manager_.Fonts()) manager_.FindFont(entry.desc.id, dpi_);
}

}  // namespace QuorUI
