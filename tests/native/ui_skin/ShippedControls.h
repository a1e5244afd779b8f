// A test over the shipped skin with the program's controls registered, so
// that windows build from it as the program builds them.
#pragma once

#include <gtest/gtest.h>

#include "tests/native/ui_skin/ShippedSkin.h"
#include "ui/controls/Controls.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/QuorWnd.h"
#include "ui/skin/SkinManager.h"

class ShippedSkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        QuorUI::RegisterStandardControls(factory);
        QuorUI::RegisterWindowClasses(factory);
        skin.SetObjectFactory(&factory);
        ASSERT_TRUE(LoadShippedSkin(skin));
    }
    QuorUI::CControlFactory factory;
    QuorUI::CSkinManager skin;
};
