// A window of the shipped skin, built as the program builds it and laid out
// at its design size, with the keyboard rules of the window layer over it
// and a host bridge that records the commands its buttons post.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/native/ui_base/TestSupport.h"
#include "tests/native/ui_skin/ShippedControls.h"
#include "tests/native/ui_window/WindowTestSupport.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIWndInput.h"

namespace fendrel_test {

// Focus questions go to the window's input, as the window layer's bridge does.
class InputBridge : public RecordingBridge {
public:
    QuorUI::CQuorUIBase* FocusControl(QuorUI::WindowHandle) override { return input ? input->Focus() : nullptr; }
    void SetFocusControl(QuorUI::WindowHandle, QuorUI::CQuorUIBase* c) override {
        if (input) input->SetFocusControl(c, false);
    }
    // The ids of the WM_COMMANDs posted, in order; `byKey` only those a key posted.
    std::vector<int> Commands(bool byKey = false) const {
        std::vector<int> out;
        for (const HostCall& c : calls) {
            if (c.what == "post" && c.message == 0x0111 && (!byKey || c.lparam == 1))
                out.push_back(static_cast<int>(c.wparam & 0xFFFF));
        }
        return out;
    }
    QuorUI::CWindowInput* input = nullptr;
};

class CloseSink : public RecordingSink {
public:
    void CloseByFrame() override { ++frameCloses; }
    int frameCloses = 0;
};

// One shipped window: Build("208") makes the reset dialog.
class KeysTest : public ShippedSkinTest {
protected:
    void TearDown() override {
        bridge.input = nullptr;
        input.reset();
        root.reset();
    }
    QuorUI::CQuorWnd& Build(const wchar_t* id) {
        root = skin.CreateWindowFromTemplate(id, FakeHost());
        EXPECT_NE(root, nullptr);
        const QuorUI::UIRect design = root->GetDesignRect();
        root->SetRect({0, 0, design.Width(), design.Height()});
        root->LayoutChildren();
        input = std::make_unique<QuorUI::CWindowInput>(root.get(), sink);
        bridge.input = input.get();
        input->UpdateDefaultLook();
        return *root;
    }
    // A control anywhere in the window, by name (the first found depth-first).
    QuorUI::CQuorUIBase* Find(const wchar_t* name) const { return FindIn(root.get(), name); }
    static QuorUI::CQuorUIBase* FindIn(QuorUI::CQuorUIBase* c, const wchar_t* name) {
        if (c == nullptr) return nullptr;
        if (c->GetName() == name) return c;
        for (const auto& child : c->Children()) {
            if (QuorUI::CQuorUIBase* hit = FindIn(child.get(), name)) return hit;
        }
        return nullptr;
    }
    bool Key(unsigned key, bool shift = false, bool alt = false) {
        QuorUI::KeyStroke k;
        k.key = key;
        k.shift = shift;
        k.alt = alt;
        return input->DialogKey(k);
    }
    std::string FocusName() const {
        QuorUI::CQuorUIBase* f = input->Focus();
        return f ? std::string(f->GetName().begin(), f->GetName().end()) : std::string("(none)");
    }

    InputBridge bridge;
    CloseSink sink;
    QuorUI::WindowPtr root{nullptr, nullptr};
    std::unique_ptr<QuorUI::CWindowInput> input;
};

}  // namespace fendrel_test
