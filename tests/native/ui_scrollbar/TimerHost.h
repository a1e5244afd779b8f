// A host for tests whose behaviour depends on real time: the host bridge of
// RecordingBridge whose timers really run. Under Wine they are SetTimer
// timers of a hidden window, natively a clock the test's pump watches; each
// tick goes to the controls registered with the manager for that id, as the
// window layer delivers them.
#pragma once

#include <chrono>
#include <memory>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/skin/SkinManager.h"

namespace fendrel_test {

class TimerHost : public RecordingBridge {
public:
    explicit TimerHost(QuorUI::CSkinManager& manager);
    ~TimerHost() override;

    // The window handle to give the controls.
    QuorUI::WindowHandle Host() const;

    void StartHostTimer(QuorUI::WindowHandle host, unsigned id, unsigned ms) override;
    void StopHostTimer(QuorUI::WindowHandle host, unsigned id) override;

    // Delivers the ticks that fall due within the next `span`.
    void RunFor(std::chrono::milliseconds span);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace fendrel_test
