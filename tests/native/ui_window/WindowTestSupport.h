// Small fixtures of the window layer's tests: a control that records what
// the window routes to it and behaves like a push button (down on press,
// a click only when released while still down), and a control tree builder.
#pragma once

#include <tinyxml2.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/core/UIBase.h"
#include "ui/core/UIWndInput.h"

namespace fendrel_test {

class ProbeControl : public QuorUI::CQuorUIBase {
public:
    explicit ProbeControl(std::vector<std::string>* log = nullptr) : log_(log) {}

    void OnLButtonDown(unsigned, QuorUI::UIPoint) override {
        Note("down");
        SetStateFlag(QuorUI::StateDown);
    }
    void OnLButtonUp(unsigned, QuorUI::UIPoint) override {
        Note("up");
        if (GetState() & QuorUI::StateDown) ++clicks;
        SetStateFlag(QuorUI::StateNormal);
    }
    void OnMouseMove(unsigned, QuorUI::UIPoint) override { Note("move"); }
    void OnMouseLeave(unsigned, QuorUI::UIPoint) override {
        Note("leave");
        if (!(GetState() & QuorUI::StateDisable)) SetStateFlag(QuorUI::StateNormal);
    }
    bool OnMouseWheel(unsigned, short, QuorUI::UIPoint) override {
        Note("wheel");
        return consumesWheel;
    }
    void OnKeyDown(unsigned, unsigned) override { Note("key"); }
    void OnSetFocus() override { Note("setfocus"); }
    void OnKillFocus() override { Note("killfocus"); }

    int clicks = 0;
    bool consumesWheel = false;

private:
    void Note(const char* what) {
        if (log_) log_->push_back(GetName().empty() ? std::string(what) : Narrow(GetName()) + ":" + what);
    }
    static std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
    std::vector<std::string>* log_;
};

// Adds a probe child; `focusable` marks it for keyboard focus.
inline ProbeControl* AddProbe(QuorUI::CQuorUIBase& parent, const wchar_t* name, QuorUI::UIRect rect,
                              std::vector<std::string>* log, bool focusable = true, int tab = -1) {
    auto probe = std::make_unique<ProbeControl>(log);
    ProbeControl* raw = probe.get();
    raw->SetName(name);
    raw->SetRect(rect);
    raw->SetDesignRect(rect);
    raw->SetTab(tab);
    if (focusable) {
        // The attribute table is the one way to set "focusable"; the control
        // keeps its element, so the document lives as long as the tests.
        static std::vector<std::unique_ptr<tinyxml2::XMLDocument>> documents;
        auto& doc = *documents.emplace_back(std::make_unique<tinyxml2::XMLDocument>());
        doc.Parse("<x focusable=\"true\"/>");
        QuorUI::CXMLAttribute reader(doc.RootElement());
        reader.SetString(L"name", name);
        reader.SetInt(L"tab", tab);
        reader.SetInt(L"left", rect.left);
        reader.SetInt(L"top", rect.top);
        reader.SetInt(L"width", rect.Width());
        reader.SetInt(L"height", rect.Height());
        raw->ParseAttributes(reader);
        raw->SetRect(rect);
    }
    parent.AddChild(std::move(probe));
    return raw;
}

class RecordingSink : public QuorUI::IWindowInputSink {
public:
    void CaptureMouse() override { captured = true; }
    void ReleaseMouse() override { captured = false; }
    void TrackMouseLeave() override { ++trackRequests; }
    void CloseDropDown() override { ++dropDownCloses; }
    void EnsureVisible(QuorUI::CQuorUIBase* c) override { shown.push_back(c); }

    bool captured = false;
    int trackRequests = 0;
    int dropDownCloses = 0;
    std::vector<QuorUI::CQuorUIBase*> shown;
};

}  // namespace fendrel_test
