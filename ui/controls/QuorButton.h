// CQuorButton: push, check and radio buttons. A button shows its state
// through its draw attributes (normal, hot, down, disable; checked or
// unchecked) and posts WM_COMMAND with its id to the host when clicked.
#pragma once

#include <cstdint>
#include <memory>

#include "ui/core/UIBase.h"

namespace QuorUI {

enum class ButtonType : int { Push = 0, Check = 1, Radio = 2 };

// "push", "check" or "radio"; anything else is a push button.
ButtonType ParseButtonType(std::wstring_view text);

class CQuorButton : public CQuorUIBase {
public:
    CQuorButton();

    // "type", "check" and "group" after the common attributes.
    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;

    void OnMouseMove(unsigned keys, UIPoint point) override;
    void OnMouseLeave(unsigned keys, UIPoint point) override;
    void OnLButtonDown(unsigned keys, UIPoint point) override;
    // A release after a press on the button is a click: check buttons
    // toggle, grouped radio buttons take the group, and WM_COMMAND is posted.
    void OnLButtonUp(unsigned keys, UIPoint point) override;
    // Focus movement keys and Enter / Space, only while visible, enabled and
    // focused.
    void OnKeyDown(unsigned key, unsigned flags) override;
    // A button; "default" and "cancel" make it the window's default
    // (Enter) and cancel (Escape) button.
    unsigned DialogCode() const override;
    int DialogGroup() const override { return type_ == ButtonType::Radio ? group_ : 0; }
    // As Space: a check button toggles, a radio button takes its group, and
    // WM_COMMAND is posted.
    bool PressByKey() override;
    // Makes it the window's default button, or not (a question whose safe
    // answer is its declining button).
    void SetDefault(bool on) { default_ = on; }
    int AccessibleRole() const override;
    void DescribeAccessible(AccessibleFacts& facts) const override;
    // What Enter or Space does: toggles a check button, checks a radio
    // button and posts the command.
    bool DoDefaultAction() override;

    // Sets the flag and the checked / unchecked state. Checking a radio
    // button with a group unchecks the other buttons of that group among its
    // siblings.
    void SetChecked(bool checked);
    bool IsChecked() const { return checked_ != 0; }

    ButtonType GetButtonType() const { return type_; }
    void SetButtonType(ButtonType type) { type_ = type; }
    // Radio group among sibling buttons; 0 is no group.
    int GetGroup() const { return group_; }
    void SetGroup(int group) { group_ = group; }

private:
    // type, check, group.
    static const AttributeTable<CQuorButton>& Attributes();
    // The checked flag as keys change it.
    void ToggleByKey();
    bool HasCursorFollowingImage() const;

    ButtonType type_ = ButtonType::Push;
    std::uint8_t checked_ = 0;
    int group_ = 0;
    bool default_ = false;
    bool cancel_ = false;
};

}  // namespace QuorUI
