// The handle owners free what they hold exactly once, give it up on Release
// and pass it on when moved.
#include <gtest/gtest.h>

#include <utility>

#include "runtime/win/Handles.h"

namespace {

// The query fails on a closed handle, so FALSE means the handle is no longer open.
bool IsOpenKernelHandle(HANDLE h) {
    DWORD flags = 0;
    return ::GetHandleInformation(h, &flags) != FALSE;
}

TEST(HandleOwners, FreeOnScopeExitAndResetButNotAfterRelease) {
    HBRUSH brush = ::CreateSolidBrush(RGB(38, 133, 227));
    { sys::win::GdiObject<HBRUSH> owned(brush); }
    // GetObjectType gives 0 for a handle that no longer names a GDI object, which makes the
    // deletion visible from outside the owner.
    EXPECT_EQ(::GetObjectType(brush), 0u) << "the brush was not deleted";

    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    sys::win::KernelHandle owner(event);
    // The second event is created while the first is still open, so their handle values differ and
    // the later check on the first cannot hit the second.
    HANDLE second = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    owner.Reset(second);
    EXPECT_FALSE(IsOpenKernelHandle(event));
    EXPECT_TRUE(IsOpenKernelHandle(second));
    HANDLE kept = owner.Release();
    EXPECT_FALSE(owner);
    EXPECT_TRUE(IsOpenKernelHandle(kept));
    ::CloseHandle(kept);
}

TEST(HandleOwners, MovingPassesTheHandleOn) {
    HMENU menu = ::CreatePopupMenu();
    sys::win::Menu first(menu);
    sys::win::Menu second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.Get(), menu);
    // Assigning an empty owner makes the target destroy the menu it held.
    second = sys::win::Menu();
    EXPECT_FALSE(::IsMenu(menu)) << "the menu was not destroyed";
}

TEST(HandleOwners, FileHandleTreatsInvalidHandleValueAsNone) {
    // CreateFileW reports failure as INVALID_HANDLE_VALUE, not null, so a plain null test would
    // take this for an open file.
    sys::win::FileHandle none(::CreateFileW(L"Z:\\no\\such\\folder\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(none);
}

TEST(HandleOwners, SelectionIsUndoneAtScopeExit) {
    sys::win::MemoryDC dc(nullptr);
    ASSERT_TRUE(dc);
    const HGDIOBJ before = ::GetCurrentObject(dc.Get(), OBJ_BRUSH);
    sys::win::GdiObject<HBRUSH> brush(::CreateSolidBrush(RGB(1, 2, 3)));
    {
        // The inner scope deselects the brush before its owner deletes it.
        sys::win::ScopedSelectObject select(dc.Get(), brush.Get());
        EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BRUSH), brush.Get());
    }
    EXPECT_EQ(::GetCurrentObject(dc.Get(), OBJ_BRUSH), before);
}

}  // namespace
