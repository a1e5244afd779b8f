// CQuorProgress: a progress bar. The image attribute named "frame" draws the
// bar's outline and gives the margins (its "rectmargin"); the image attribute
// named "progress" is the filled part, sized to the percentage inside those
// margins. The control's text is the percentage ("42%").
#pragma once

#include <memory>

#include "ui/core/UIBase.h"

namespace QuorUI {

class CQuorProgress : public CQuorUIBase {
public:
    CQuorProgress();

    // "percent" after the common attributes.
    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;

    // Stores the percentage, sets the text and sizes the "progress" image;
    // the image is hidden while it would be empty.
    void SetPercent(int percent);
    int GetPercent() const { return percent_; }
    int AccessibleRole() const override { return RoleProgressBar; }
    // The percent as the value ("40%").
    void DescribeAccessible(AccessibleFacts& facts) const override;

private:
    // percent.
    static const AttributeTable<CQuorProgress>& Attributes();
    ImageAttribute* FindImage(const wchar_t* name) const;

    int percent_ = 0;
};

}  // namespace QuorUI
