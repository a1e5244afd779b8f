// CQuorGif: an animated GIF from the skin package ("picfile" names the
// entry). The frames are decoded when the first copy of the template's
// control is first painted in a window, and shared from then on by the template and every
// copy of it (a dialog clones its controls for each run: decoding on each
// clone cost 20-45 ms under Wine). With more than one frame a timer of the
// control's own steps through them by their delays. The control is
// invalidated only while it and its ancestors show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/core/UIBase.h"

namespace QuorUI {

// The frame sequence: delays in hundredths of a second, the current frame.
class GifFrames {
public:
    void Reset(std::vector<unsigned> delays);
    std::size_t Count() const { return delays_.size(); }
    std::size_t Current() const { return current_; }
    bool Animates() const { return delays_.size() > 1; }
    // Moves to the next frame (modulo the count) and returns its delay in
    // milliseconds. Frames shorter than 5 ms are skipped; when every frame
    // is that short, the next one shows for kFallbackDelay.
    unsigned Advance();
    // The current frame's delay in milliseconds (kFallbackDelay below 5 ms).
    unsigned CurrentDelay() const;

    static constexpr unsigned kFallbackDelay = 100;

private:
    std::vector<unsigned> delays_;
    std::size_t current_ = 0;
};

class CQuorGif : public CQuorUIBase {
public:
    CQuorGif();
    ~CQuorGif() override;

    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    // Decodes the frames at the control's DPI for the template and all its
    // copies, if no copy has yet; nothing is shown or started.
    void PrepareFrames();
    void OnTimer(unsigned id) override;
    int AccessibleRole() const override { return RoleAnimation; }
    void Paint(UISurface& target, const UIRect& update) override;

    const std::wstring& GetPicFile() const { return picfile_; }
    const GifFrames& Frames() const { return frames_; }
    unsigned TimerId() const { return timerId_; }
    // The size of the decoded frames (0 x 0 without an image).
    UISize ImageSize() const;
    // Whether the control and all its ancestors are visible.
    bool IsShowing() const;

protected:
    // The frames drawn for the new DPI replace the old at the next paint.
    void OnDpiChanged(int from, int to) override;

private:
    // picfile.
    static const AttributeTable<CQuorGif>& Attributes();
    // Another image is no longer the template's: it decodes on its own.
    void ReadPicFile(std::wstring picfile);
    struct Decoded;
    // The frames for one DPI and their delays.
    struct AtDpi {
        int dpi = 96;       // the DPI the frames were chosen for
        int percent = 100;  // the scale they were drawn at ("<picfile>@<percent>")
        std::shared_ptr<const Decoded> decoded;
        std::vector<unsigned> delays;
    };
    // What the template's control and its copies share: the frames for
    // each DPI a copy was shown at, decoded by the first copy at that DPI.
    struct Shared {
        std::vector<AtDpi> byDpi;
    };
    // The frames for this control's DPI, decoding them first.
    const AtDpi* FramesAtDpi();
    void Load();
    // The first paint with a host loads the entry and starts the animation.
    void LoadIfShown();
    // Platform side: decodes the GIF bytes into frames and their delays.
    bool Decode(const std::vector<std::uint8_t>& bytes, std::vector<unsigned>& delays);

    std::wstring picfile_;
    GifFrames frames_;
    // Defined per platform; a shared pointer so that this header needs no definition.
    std::shared_ptr<const Decoded> decoded_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    int percent_ = 100;  // the drawn scale of decoded_
    unsigned timerId_;
    bool loaded_ = false;
};

}  // namespace QuorUI
