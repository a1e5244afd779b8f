// Controls of this family built from skin XML under a parent, with a host
// bridge that records what they ask of their window.
#pragma once

#include <memory>
#include <vector>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/controls/QuorButtonCommon.h"

namespace fendrel_test {

class FamilyFixture {
public:
    FamilyFixture() {
        parent.SetHost(FakeHost());
        parent.SetDesignRect({0, 0, 200, 50});
        parent.SetRect({0, 0, 200, 50});
    }
    ~FamilyFixture() { QuorUI::SetKeyHeldQuery({}); }

    // A control of class T read from `xml`, appended to the parent.
    template <class T>
    T* Add(const char* xml) {
        elements_.push_back(std::make_unique<XmlElement>(xml));
        auto control = std::make_unique<T>();
        control->SetHost(FakeHost());
        control->ParseAttributes(elements_.back()->Reader());
        T* raw = control.get();
        parent.AddChild(std::move(control));
        return raw;
    }

    // The WM_COMMAND parameters posted so far.
    std::vector<std::uintptr_t> Commands() const { return Posted(QuorUI::kMsgCommand); }
    std::vector<std::uintptr_t> Posted(unsigned message) const {
        std::vector<std::uintptr_t> out;
        for (const HostCall& c : bridge.calls) {
            if (c.what == "post" && c.message == message) out.push_back(c.wparam);
        }
        return out;
    }

    void HoldKeys(std::vector<unsigned> keys) {
        QuorUI::SetKeyHeldQuery([keys](unsigned key) {
            for (unsigned k : keys) {
                if (k == key) return true;
            }
            return false;
        });
    }

    RecordingBridge bridge;
    QuorUI::CQuorUIBase parent;

private:
    std::vector<std::unique_ptr<XmlElement>> elements_;
};

}  // namespace fendrel_test
