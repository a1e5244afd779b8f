// CQuorAnchor: a link. It shows hot, normal and down like a push button and
// posts WM_COMMAND with its id to the host when a press is released over it.
#pragma once

#include <memory>

#include "ui/core/UIBase.h"

namespace QuorUI {

class CQuorAnchor : public CQuorUIBase {
public:
    CQuorAnchor();

    std::unique_ptr<CQuorUIBase> Clone() const override;
    void OnMouseMove(unsigned keys, UIPoint point) override;
    void OnMouseLeave(unsigned keys, UIPoint point) override;
    void OnLButtonDown(unsigned keys, UIPoint point) override;
    void OnLButtonUp(unsigned keys, UIPoint point) override;
};

}  // namespace QuorUI
