namespace QuorUI {

// No keyboard without a window system.
bool PlatformKeyHeld(unsigned) {
    return false;
}

}  // namespace QuorUI
