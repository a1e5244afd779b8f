// Builds control trees from skin XML with the standard controls and the
// shipped skin (for the scrollbar template 30000), as windows build theirs.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/native/ui_base/TestSupport.h"
#include "tests/native/ui_scrollbar/TimerHost.h"
#include "tests/native/ui_skin/ShippedSkin.h"
#include "ui/controls/Controls.h"
#include "ui/core/ControlFactory.h"
#include "ui/skin/SkinManager.h"

namespace fendrel_test {

class PanelFixture : public ::testing::Test {
protected:
    PanelFixture() {
        QuorUI::RegisterStandardControls(factory);
        manager.SetObjectFactory(&factory);
        // Loaded even though this factory builds no drop-down window.
        LoadShippedSkin(manager);
    }

    // The root holds the XML's children, laid out at the root's size.
    QuorUI::CQuorUIBase& Build(const char* xml, QuorUI::UIRect rect) {
        xml_ = std::make_unique<XmlElement>(xml);
        root = std::make_unique<QuorUI::CQuorUIBase>();
        root->SetManager(&manager);
        root->SetHost(host.Host());
        root->SetDesignRect(rect);
        manager.CreateChildControls(xml_->Reader(), host.Host(), root.get());
        root->SetRect(rect);
        return *root;
    }

    template <class T>
    T& Child(const wchar_t* name) {
        auto* control = dynamic_cast<T*>(root->FindChild(name));
        EXPECT_NE(control, nullptr);
        return *control;
    }

    std::unique_ptr<XmlElement> xml_;  // the controls keep readers into it
    QuorUI::CControlFactory factory;
    QuorUI::CSkinManager manager;
    TimerHost host{manager};
    std::unique_ptr<QuorUI::CQuorUIBase> root;
};

}  // namespace fendrel_test
