// CQuorGroupBox: a titled box. Its text, in the font named by "font", sits
// in a band from 20 pixels right of the left edge; the first draw attribute
// (an image) is the box, drawn from half the text height minus 2 below the
// top, behind the text band.
#pragma once

#include <memory>
#include <string>

#include "ui/core/UIBase.h"

namespace QuorUI {

class CQuorGroupBox : public CQuorUIBase {
public:
    // Where the title band starts, from the left edge.
    static constexpr int kTitleIndent = 20;

    CQuorGroupBox();

    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    void Paint(UISurface& target, const UIRect& update) override;
    // A grouping: its controls stay children of the window's tree.
    int AccessibleRole() const override { return RoleGrouping; }

    const std::wstring& GetFontId() const { return font_; }

private:
    // font.
    static const AttributeTable<CQuorGroupBox>& Attributes();
    std::wstring font_;
    std::shared_ptr<UISurface> surface_;  // created at the first paint
};

}  // namespace QuorUI
