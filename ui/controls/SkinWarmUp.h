// CSkinWarmUp: what the first opening of a window would otherwise do, done
// ahead in small pieces while the program is idle. A window's first opening
// pays, on top of what each later one does, for parsing its template, for
// the process's first text service of an edit (the rich-text library and
// its set-up), for decoding its animations and for decoding each image on
// its first paint; under Wine that was 100-200 ms of the settings dialog's
// first opening against 20 ms of its second. All of it is done for the DPI
// of the host window, where the windows will open: at 144 DPI their images
// are the 150 % ones, their fonts and animations made for 144. The owner
// calls Step from a low-priority tick (a timer) until it returns false.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/core/UIBase.h"

namespace QuorUI {

class CSkinManager;
struct SkinImageEntry;

// Decodes one image of the skin now, and its form for windows at `dpi`
// (the native build has no decoder).
void DecodeSkinImage(const SkinImageEntry& entry, int dpi);

class CSkinWarmUp {
public:
    // `templates`: the window templates to prepare, most wanted first.
    // `host`: a window of the toolkit, shown or not, that the one edit made
    // to start the text services may briefly belong to; its DPI is the one
    // prepared for (96 without a host).
    CSkinWarmUp(CSkinManager& manager, const std::vector<std::wstring>& templates, WindowHandle host);

    // Does the next pieces of work until `budgetMs` has passed (at least
    // one piece); false once nothing is left. A piece that throws is logged
    // and dropped.
    bool Step(double budgetMs);
    bool Done() const { return pieces_.empty(); }

private:
    // Parses one template; its animations and (the first time) an edit's
    // text service become pieces of their own.
    void PrepareTemplate(const std::wstring& id);
    void DecodeImages();
    void MakeFonts();

    CSkinManager& manager_;
    WindowHandle host_;
    int dpi_;
    bool serviceQueued_ = false;
    std::deque<std::function<void()>> pieces_;
};

}  // namespace QuorUI
