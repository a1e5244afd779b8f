// The shipped skin as the gallery, its benchmark and the pixel tests load it:
// the skin manager with the standard controls and the window layer
// registered; window templates painted into a memory surface or applied to
// real OS windows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/core/ControlFactory.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/Surface.h"
#include "ui/core/UIBase.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI::gallery {

// Tags drawn by the base control until their control family registers them.
inline constexpr const wchar_t* kFallbackTags[] = {L"quorpanel", L"quorbutton", L"quorstatic"};

class GallerySkin {
public:
    GallerySkin();
    GallerySkin(const GallerySkin&) = delete;
    GallerySkin& operator=(const GallerySkin&) = delete;

    // The package of resource "SKIN" 219 of `module` (the running program
    // when null). False when the package is missing or invalid.
    bool Load(HMODULE module = nullptr);
    // The same from package bytes.
    bool LoadFromMemory(const void* data, std::size_t size);

    CSkinManager& Manager() { return manager_; }
    CControlFactory& Factory() { return factory_; }

    // The template's id for an id or a name; empty when there is none.
    std::wstring FindTemplate(std::wstring_view idOrName) const;
    // A new window of that template (id or name), laid out at its design
    // size; null when there is no such template.
    WindowPtr MakeWindow(std::wstring_view idOrName, WindowHandle host = nullptr);

    // A real OS window for the template (id or name), skinned through the
    // window layer: sized so that its client area has the template's size,
    // styled after its frame (sizable when the frame has a maximise button,
    // a plain popup without a frame), titled with the template's text. Not
    // shown; null when there is no such template.
    HWND OpenWindow(std::wstring_view idOrName, int x, int y, DWORD extraStyle = 0);

private:
    CControlFactory factory_;
    CSkinManager manager_;
};

// Writes a made-up device's fields (type, SN, state, IP, MAC) into a new list
// row (the row's value numbers the device), as the main window fills its rows.
class DeviceRowWriter : public sigslot::has_slots<> {
public:
    void OnRowCreated(void* data, void* value, std::vector<CQuorUIBase*>& controls);
};

// Inserts `count` sample rows into every list view of the tree under `root`,
// so that a list page shows rows without a program behind it. `writer`
// must outlive the lists.
void FillSampleRows(CQuorUIBase& root, DeviceRowWriter& writer, int count);

// The window's root control.
CQuorUIBase& Root(CQuorWnd& window);
// The window's size as laid out.
UISize WindowSize(const CQuorWnd& window);
// Paints the whole window into `target` (created at the window's size when
// it has another size).
bool PaintWindow(CQuorWnd& window, UISurface& target);

}  // namespace QuorUI::gallery
