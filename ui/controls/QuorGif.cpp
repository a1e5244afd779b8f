#include "ui/controls/QuorGif.h"

#include "ui/core/AttributeTable.h"
#include "ui/core/Dpi.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

namespace {

// Each control has a timer of its own: two animations in one window must not
// share an OS timer.
unsigned NextTimerId() {
    static unsigned next = 0x6000;
    return next++;
}

}  // namespace

void GifFrames::Reset(std::vector<unsigned> delays) {
    delays_ = std::move(delays);
    current_ = 0;
}

unsigned GifFrames::CurrentDelay() const {
    if (delays_.empty()) return kFallbackDelay;
    const unsigned ms = delays_[current_] * 10;
    return ms < 5 ? kFallbackDelay : ms;
}

unsigned GifFrames::Advance() {
    if (delays_.empty()) return kFallbackDelay;
    // Looks at each frame once, the current one last. With delays {10, 0, 5} at frame 0, frame 1
    // is passed over and frame 2 is chosen with 50 ms.
    for (std::size_t tries = 0; tries < delays_.size(); ++tries) {
        current_ = (current_ + 1) % delays_.size();
        if (delays_[current_] * 10 >= 5) return delays_[current_] * 10;
    }
    current_ = (current_ + 1) % delays_.size();
    return kFallbackDelay;
}

CQuorGif::CQuorGif() : timerId_(NextTimerId()) {
    SetKind(KindGif);
}

CQuorGif::~CQuorGif() {
    if (frames_.Animates()) StopTimer(timerId_);
}

const AttributeTable<CQuorGif>& CQuorGif::Attributes() {
    using B = CQuorGif;
    using A = Attr<B>;
    static const AttributeTable<B> table{
        A::Set<&B::picfile_, TextValue, &B::ReadPicFile>(L"picfile", L""),
    };
    return table;
}

void CQuorGif::ReadPicFile(std::wstring picfile) {
    if (picfile != picfile_) shared_ = std::make_shared<Shared>();
    picfile_ = std::move(picfile);
}

void CQuorGif::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    Attributes().Read(*this, reader);
}

std::unique_ptr<CQuorUIBase> CQuorGif::Clone() const {
    auto copy = std::make_unique<CQuorGif>();
    CopyBaseTo(*copy);
    Attributes().Copy(*this, *copy);
    // Set after the attribute copy, so that a new block made by ReadPicFile on the way could not
    // replace the shared one.
    copy->shared_ = shared_;
    return copy;
}

void CQuorGif::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

void CQuorGif::LoadIfShown() {
    // At its first paint: a window whose animation starts hidden (a
    // searching or waiting panel) does not decode it while it opens.
    if (!loaded_ && GetHost()) Load();
}

void CQuorGif::PrepareFrames() {
    FramesAtDpi();
}

const CQuorGif::AtDpi* CQuorGif::FramesAtDpi() {
    const int dpi = GetDpi();
    for (const AtDpi& frames : shared_->byDpi) {
        if (frames.dpi == dpi) return frames.decoded ? &frames : nullptr;
    }
    // Tried once per DPI, whether or not it decodes.
    AtDpi& frames = shared_->byDpi.emplace_back();
    frames.dpi = dpi;
    std::vector<std::uint8_t> bytes;
    if (!GetManager() || picfile_.empty()) return nullptr;
    // The nearest drawn scale at or above the DPI's, else the largest, else 100 %.
    if (dpi != kBaseDpi) {
        for (int percent : kImageScales) {
            std::vector<std::uint8_t> scaled;
            if (!GetManager()->OpenEntry(picfile_ + L"@" + std::to_wstring(percent), scaled)) continue;
            bytes = std::move(scaled);
            frames.percent = percent;
            if (percent * kBaseDpi >= dpi * 100) break;
        }
    }
    if (bytes.empty() && !GetManager()->OpenEntry(picfile_, bytes)) return nullptr;
    if (!Decode(bytes, frames.delays)) return nullptr;
    frames.decoded = std::move(decoded_);
    return &frames;
}

void CQuorGif::OnDpiChanged(int, int) {
    if (!loaded_) return;
    StopTimer(timerId_);
    decoded_.reset();
    loaded_ = false;
}

void CQuorGif::Load() {
    loaded_ = true;
    const AtDpi* frames = FramesAtDpi();
    if (frames == nullptr) return;
    decoded_ = frames->decoded;
    percent_ = frames->percent;
    frames_.Reset(frames->delays);
    if (frames_.Animates()) StartTimer(timerId_, frames_.CurrentDelay());
}

bool CQuorGif::IsShowing() const {
    for (const CQuorUIBase* c = this; c; c = c->GetParent()) {
        if (!c->IsVisible()) return false;
    }
    return true;
}

void CQuorGif::OnTimer(unsigned id) {
    if (id != timerId_ || !frames_.Animates()) return;
    StopTimer(timerId_);
    StartTimer(timerId_, frames_.Advance());
    // A hidden animation keeps its place in time and only saves the repaint.
    if (IsShowing()) Invalidate();
}

}  // namespace QuorUI
