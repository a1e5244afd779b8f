// The warm-up over a skin whose first window holds a control that cannot
// be built: the failure is logged and the windows after it are prepared.
#include "ui/controls/SkinWarmUp.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "ui/controls/Controls.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/QuorWnd.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/SkinPackage.h"

using namespace QuorUI;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(SkinWarmUp, APieceThatThrowsIsLoggedAndTheRestArePrepared) {
    // The capture stands before the factory, manager and warm-up exist, so a message logged by any
    // of them can be checked at the end.
    testsupport::LogCapture log("WarmUp");
    ASSERT_TRUE(log.Opened());
    // Declared before the manager, which is handed its address, so the factory outlives it.
    CControlFactory factory;
    RegisterStandardControls(factory);
    RegisterWindowClasses(factory);
    // Registering the tag succeeds because the lambda throws only when called, that is, when
    // something builds a brokencontrol.
    factory.RegisterTag(L"brokencontrol",
                        []() -> std::unique_ptr<CQuorUIBase> { throw std::runtime_error("no such control here"); });
    CSkinManager manager;
    manager.SetObjectFactory(&factory);
    CSkinPackageWriter w;
    w.Add("!@#123quorskin.xml", Bytes("<quorskin><quorres/>"
                                      "<quorwnd id=\"1\" quorpart=\"!@#wnd0\"/>"
                                      "<quorwnd id=\"2\" quorpart=\"!@#wnd1\"/></quorskin>"));
    w.Add("!@#wnd0", Bytes("<quorwnd id=\"1\" name=\"broken\"><brokencontrol/></quorwnd>"));
    w.Add("!@#wnd1", Bytes("<quorwnd id=\"2\" name=\"fine\"><quorbutton/></quorwnd>"));
    ASSERT_TRUE(manager.LoadFromMemory(w.Bytes().data(), w.Bytes().size()));

    CSkinWarmUp warmUp(manager, {L"1", L"2"}, nullptr);
    // The cap of 100 steps turns a warm-up that never finishes into a failed Done() check instead
    // of a hanging test.
    int steps = 0;
    while (warmUp.Step(0.0) && steps < 100) ++steps;
    EXPECT_TRUE(warmUp.Done());
    EXPECT_TRUE(log.Holds("unexpected exception in a piece of the dialogs' warm-up: no such control here"));
    // An assertion rather than an expectation, since the next lines index both entries. The failed
    // window keeps its entry, with a null prototype, so the second window stays at index 1.
    ASSERT_EQ(manager.WindowTemplates().size(), 2u);
    EXPECT_FALSE(manager.WindowTemplates()[0].prototype);
    EXPECT_TRUE(manager.WindowTemplates()[1].prototype) << "the window after the failed one is prepared";
}

}  // namespace
