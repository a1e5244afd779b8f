// CSkinWarmUp: what the first opening of a window would otherwise do, done
// ahead in small steps while the program is idle. A window's first opening
// pays, on top of what each later one does, for parsing its template, for
// the process's first text service of an edit (the rich-text library and
// its set-up), for decoding its animations and for decoding each image on
// its first paint; under Wine that was 100-200 ms of the settings dialog's
// first opening against 20 ms of its second. The owner calls Step from a
// low-priority tick (a timer) until it returns false.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui/core/UIBase.h"

namespace QuorUI {

class CSkinManager;

class CSkinWarmUp {
public:
    // `templates`: the window templates to prepare, most wanted first.
    // `host`: a window of the toolkit, shown or not, that the one edit made
    // to start the text services may briefly belong to.
    CSkinWarmUp(CSkinManager& manager, std::vector<std::wstring> templates, WindowHandle host);

    // Does the next pieces of work until `budgetMs` has passed (at least
    // one piece); false once nothing is left.
    bool Step(double budgetMs);
    bool Done() const { return next_ >= Pieces(); }

private:
    std::size_t Pieces() const;
    void Do(std::size_t piece);
    void PrepareTemplate(const std::wstring& id);

    CSkinManager& manager_;
    std::vector<std::wstring> templates_;
    WindowHandle host_;
    bool serviceStarted_ = false;
    std::size_t next_ = 0;
};

}  // namespace QuorUI
