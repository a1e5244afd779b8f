// Shared fixture pieces: a host bridge that records what controls ask of
// their window, and an XML element to read attributes from.
#pragma once

#include <tinyxml2.h>

#include <string>
#include <vector>

#include "ui/core/UIBase.h"

namespace fendrel_test {

// Stands in for the window layer, so that controls can be tested without a real window. A
// RecordingBridge installs itself when constructed and removes itself when destroyed; declared
// before the controls, it outlives them and still hears their destructors. Requests are logged in
// order as HostCall entries, whose number fields depend on the kind of call, while focus is plain
// state that a test may set directly.
struct HostCall {
    std::string what;  // "send", "post", "invalidate", "timer", "killtimer", "tooltip", "forget", "cursor"
    unsigned message = 0;
    std::uintptr_t wparam = 0;
    std::intptr_t lparam = 0;
    QuorUI::UIRect rect;
    bool frame = false;
    bool now = false;
};

// Use one at a time: the destructor installs null, not whatever bridge was there before.
class RecordingBridge : public QuorUI::IHostBridge {
public:
    RecordingBridge() { QuorUI::SetHostBridge(this); }
    ~RecordingBridge() override { QuorUI::SetHostBridge(nullptr); }
    // A copy would never be installed, yet its destructor would remove the bridge in use.
    RecordingBridge(const RecordingBridge&) = delete;
    RecordingBridge& operator=(const RecordingBridge&) = delete;

    void SendHostMessage(QuorUI::WindowHandle, unsigned m, std::uintptr_t w, std::intptr_t l) override {
        calls.push_back({"send", m, w, l, {}, false, false});
    }
    void PostHostMessage(QuorUI::WindowHandle, unsigned m, std::uintptr_t w, std::intptr_t l) override {
        calls.push_back({"post", m, w, l, {}, false, false});
    }
    void InvalidateHost(QuorUI::WindowHandle, const QuorUI::UIRect& r, bool frame, bool now) override {
        calls.push_back({"invalidate", 0, 0, 0, r, frame, now});
    }
    // The timer's id goes into message and its period into wparam: timer 7 at 500 ms is logged as
    // {"timer", 7, 500}.
    void StartHostTimer(QuorUI::WindowHandle, unsigned id, unsigned ms) override {
        calls.push_back({"timer", id, ms, 0, {}, false, false});
    }
    void StopHostTimer(QuorUI::WindowHandle, unsigned id) override {
        calls.push_back({"killtimer", id, 0, 0, {}, false, false});
    }
    void SetCursor(QuorUI::NativeHandle) override { calls.push_back({"cursor", 0, 0, 0, {}, false, false}); }
    QuorUI::UIColor SystemMenuColor() override { return QuorUI::MakeColor(1, 2, 3); }
    QuorUI::CQuorUIBase* FocusControl(QuorUI::WindowHandle) override { return focus; }
    QuorUI::CQuorUIBase* PressedControl(QuorUI::WindowHandle) override { return nullptr; }
    // Changes the focus without a log entry, so Count cannot see it.
    void SetFocusControl(QuorUI::WindowHandle, QuorUI::CQuorUIBase* c) override { focus = c; }
    // Drops the focus if it was on this control, so FocusControl does not hand out a destroyed
    // one. The pointers kept in forgotten are for comparing only, not for dereferencing.
    void ForgetControl(QuorUI::WindowHandle, QuorUI::CQuorUIBase* c) override {
        if (focus == c) focus = nullptr;
        calls.push_back({"forget", 0, 0, 0, {}, false, false});
        forgotten.push_back(c);
    }
    void RegisterToolTip(QuorUI::WindowHandle, QuorUI::CQuorUIBase*) override {
        calls.push_back({"tooltip", 0, 0, 0, {}, false, false});
    }

    std::size_t Count(const std::string& what) const {
        std::size_t n = 0;
        for (const HostCall& c : calls) n += c.what == what ? 1 : 0;
        return n;
    }

    std::vector<HostCall> calls;
    // Controls destroyed, in order (their destructor tells the window).
    std::vector<const QuorUI::CQuorUIBase*> forgotten;
    QuorUI::CQuorUIBase* focus = nullptr;
};

// A parsed element: `Reader()` reads the document's root element.
class XmlElement {
public:
    explicit XmlElement(const char* xml) { doc_.Parse(xml); }
    // The root element belongs to doc_, so this object must stay alive while the reader is in use.
    QuorUI::CXMLAttribute Reader() { return QuorUI::CXMLAttribute(doc_.RootElement()); }

private:
    tinyxml2::XMLDocument doc_;
};

// The address of a static gives a handle that is not null and is the same on each call, but it is
// no real window and must not reach the system.
inline QuorUI::WindowHandle FakeHost() {
    static int window;
    return &window;
}

}  // namespace fendrel_test
