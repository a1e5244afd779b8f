// GIF frames: the delay sequence, the control's own timer, invalidation only
// while it shows, and (win build, GDI+) the frames of the shipped spinners.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/native/ui_base/TestSupport.h"
#include "tests/native/ui_combo/ComboSkin.h"
#include "ui/controls/QuorGif.h"
#include "ui/controls/SkinWarmUp.h"
#include "ui/core/Dpi.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/Surface.h"
#if defined(_WIN32)
#include "ui/core/Image.h"
#endif

using namespace QuorUI;
using fendrel_test::FakeHost;
using fendrel_test::RecordingBridge;

namespace {

TEST(GifFramesTest, AdvanceByDelaysSkippingTooShortFrames) {
    struct Case {
        std::vector<unsigned> delays;  // hundredths of a second
        std::vector<unsigned> steps;   // milliseconds returned by each Advance
        std::vector<std::size_t> frames;
    };
    const Case cases[] = {
        {{10, 25, 10}, {250, 100, 100, 250}, {1, 2, 0, 1}},
        {{10, 0, 20}, {200, 100, 200}, {2, 0, 2}},                                 // frame 1 is skipped
        {{0, 0}, {GifFrames::kFallbackDelay, GifFrames::kFallbackDelay}, {1, 0}},  // nothing usable
    };
    for (const Case& c : cases) {
        GifFrames frames;
        frames.Reset(c.delays);
        EXPECT_TRUE(frames.Animates());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(frames.Advance(), c.steps[i]) << i;
            EXPECT_EQ(frames.Current(), c.frames[i]) << i;
        }
    }
    GifFrames still;
    still.Reset({10});
    EXPECT_FALSE(still.Animates());
}

class GifTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(skin.Load()); }
    // Builds a control from XML with manager and rectangle but no host, so each test decides when
    // it is attached.
    std::unique_ptr<CQuorGif> Make(const char* picfile) {
        const std::string xml = std::string(R"(<quorgif width="24" height="24" picfile=")") + picfile + "\"/>";
        fendrel_test::XmlElement element(xml.c_str());
        auto gif = std::make_unique<CQuorGif>();
        gif->ParseAttributes(element.Reader());
        gif->SetManager(&skin.Manager());
        gif->SetRect({0, 0, 24, 24});
        return gif;
    }
    RecordingBridge bridge;
    fendrel_test::ComboSkin skin;
};

TEST_F(GifTest, MissingEntryRunsNoTimer) {
    auto gif = Make("no_such_gif");
    gif->SetHost(FakeHost());
    EXPECT_EQ(gif->Frames().Count(), 0u);
    EXPECT_EQ(bridge.Count("timer"), 0u);
    // Even a tick carrying the control's own id must do nothing when there are no frames.
    gif->OnTimer(gif->TimerId());
    EXPECT_EQ(bridge.Count("invalidate"), 0u);
}

TEST_F(GifTest, EachControlHasATimerOfItsOwn) {
    auto a = Make("found_gif");
    auto b = Make("found_gif");
    EXPECT_NE(a->TimerId(), b->TimerId());
    // OnTimer tells its own ticks by this id, so a clone needs a fresh one although it keeps the
    // picture name.
    auto copy = a->Clone();
    EXPECT_NE(static_cast<CQuorGif&>(*copy).TimerId(), a->TimerId());
    EXPECT_EQ(static_cast<CQuorGif&>(*copy).GetPicFile(), L"found_gif");
}

#if defined(_WIN32)

// Compares over the size of a; b must be at least as large.
bool SamePixels(const UISurface& a, const UISurface& b) {
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            if (a.ColorAt(x, y) != b.ColorAt(x, y)) return false;
        }
    }
    return true;
}

TEST_F(GifTest, SpinnerAdvancesByItsDelaysAndPaintsOnlyWhileShown) {
    auto parent = std::make_unique<CQuorUIBase>();
    parent->SetRect({0, 0, 100, 100});
    // The parent takes ownership below; the raw pointer stays good as long as the parent lives.
    CQuorGif* gif = Make("found_gif").release();
    parent->AddChild(std::unique_ptr<CQuorUIBase>(gif));
    parent->SetHost(FakeHost());
    // Nothing is decoded or started before the first paint.
    EXPECT_EQ(gif->Frames().Count(), 0u);
    EXPECT_EQ(bridge.Count("timer"), 0u);

    UISurface first;
    ASSERT_TRUE(first.Create(24, 24));
    gif->Paint(first, {0, 0, 24, 24});
    // 8 frames of 10 hundredths: the timer runs at 100 ms.
    EXPECT_EQ(gif->Frames().Count(), 8u);
    EXPECT_EQ(gif->ImageSize().cx, 24);
    ASSERT_EQ(bridge.Count("timer"), 1u);
    EXPECT_EQ(bridge.calls.back().message, gif->TimerId());
    EXPECT_EQ(bridge.calls.back().wparam, 100u);

    // Cleared so that the counts below belong to one tick.
    bridge.calls.clear();
    gif->OnTimer(gif->TimerId());
    EXPECT_EQ(gif->Frames().Current(), 1u);
    // Each tick stops the timer and starts it again, since the next frame may have another delay.
    EXPECT_EQ(bridge.Count("killtimer"), 1u);
    EXPECT_EQ(bridge.Count("timer"), 1u);
    EXPECT_EQ(bridge.Count("invalidate"), 1u);
    gif->OnTimer(gif->TimerId() + 1);  // another control's tick
    EXPECT_EQ(gif->Frames().Current(), 1u);

    UISurface second;
    ASSERT_TRUE(second.Create(24, 24));
    gif->Paint(second, {0, 0, 24, 24});
    EXPECT_FALSE(SamePixels(first, second));

    // Hidden by its parent: the frames go on, the window is left alone.
    parent->SetVisible(false);
    bridge.calls.clear();
    // Two ticks take frame 1 to 3 and start the timer twice, so the animation is at the right
    // frame when the parent is shown again, yet no repaint is asked for.
    gif->OnTimer(gif->TimerId());
    gif->OnTimer(gif->TimerId());
    EXPECT_EQ(gif->Frames().Current(), 3u);
    EXPECT_EQ(bridge.Count("invalidate"), 0u);
    EXPECT_EQ(bridge.Count("timer"), 2u);
}

TEST_F(GifTest, WifiPulseHasFourSlowerFramesSharedByItsCopies) {
    auto gif = Make("wifi_loading_gif");
    gif->PrepareFrames();  // as the idle warm-up does on a template
    auto copy = gif->Clone();
    copy->SetHost(FakeHost());
    UISurface surface;
    ASSERT_TRUE(surface.Create(24, 24));
    copy->Paint(surface, {0, 0, 24, 24});
    auto& pulse = static_cast<CQuorGif&>(*copy);
    EXPECT_EQ(pulse.Frames().Count(), 4u);
    EXPECT_GT(pulse.ImageSize().cx, 0) << "the copy shows the frames decoded for the template";
    ASSERT_EQ(bridge.Count("timer"), 1u);
    EXPECT_EQ(bridge.calls.back().wparam, 250u);
}

TEST_F(GifTest, CopiesAtAnotherDpiThanTheTemplatesShareTheFramesMadeForIt) {
    // The template's frames are made at 96 (the warm-up), the dialogs open at
    // 144: the first copy at 144 decodes the 150 % frames, every later copy
    // at 144 takes them, as the 96-DPI copies take the template's.
    auto gif = Make("wifi_loading_gif");
    gif->PrepareFrames();
    UISurface surface;
    ASSERT_TRUE(surface.Create(36, 36));
    auto showAt = [&](int dpi, bool withManager) {
        auto copy = gif->Clone();
        if (!withManager) copy->SetManager(nullptr);  // it can only show frames already made
        copy->SetDpi(dpi);
        copy->SetHost(FakeHost());
        copy->Paint(surface, {0, 0, 36, 36});
        return static_cast<CQuorGif&>(*copy).ImageSize();
    };
    const UISize first = showAt(144, true);
    EXPECT_GT(first.cx, 0);
    EXPECT_EQ(showAt(144, false), first) << "a later copy at 144 DPI shows the frames the first one decoded";
    const UISize atBase = showAt(96, false);
    EXPECT_GT(atBase.cx, 0) << "the 96-DPI frames are still the template's";
    EXPECT_LT(atBase.cx, first.cx);
}

TEST_F(GifTest, TheWarmUpMakesTheFramesForItsHostsDpi) {
    // At 144 DPI the idle warm-up prepares the animations for 144, so that
    // no opening decodes them: a copy of the template at 144 shows frames
    // without reading the skin.
    SetWindowDpiOverride(144);
    CSkinWarmUp warmUp(skin.Manager(), {L"961"}, FakeHost());
    for (int steps = 0; warmUp.Step(0.0) && steps < 1000;) ++steps;
    SetWindowDpiOverride(0);
    ASSERT_TRUE(warmUp.Done());
    WindowPtr window = skin.Manager().CreateWindowFromTemplate(L"961", nullptr);
    ASSERT_TRUE(window);
    auto* wifi = dynamic_cast<CQuorGif*>(window->FindChild(L"wifi"));
    ASSERT_NE(wifi, nullptr);
    wifi->SetManager(nullptr);
    wifi->SetDpi(144);
    wifi->SetHost(FakeHost());
    UISurface surface;
    ASSERT_TRUE(surface.Create(36, 36));
    wifi->Paint(surface, {0, 0, 36, 36});
    EXPECT_GT(wifi->ImageSize().cx, 24) << "the 150 % frames were made ahead";
}

TEST_F(GifTest, TheWarmUpDecodesEveryImageForItsHostsDpi) {
    for (int dpi : {96, 144}) {
        fendrel_test::ComboSkin fresh;
        ASSERT_TRUE(fresh.Load());
        SetWindowDpiOverride(dpi);
        CSkinWarmUp warmUp(fresh.Manager(), {}, FakeHost());
        for (int steps = 0; warmUp.Step(0.0) && steps < 100000;) ++steps;
        SetWindowDpiOverride(0);
        int pending = 0;
        for (const SkinImageEntry& entry : fresh.Manager().Images()) {
            const CImage_UI* image = entry.image ? entry.image->AtDpi(dpi) : nullptr;
            pending += image != nullptr && image->IsPending();
        }
        EXPECT_EQ(pending, 0) << "images left for the first opening to decode at " << dpi << " DPI";
    }
}

#endif

}  // namespace
