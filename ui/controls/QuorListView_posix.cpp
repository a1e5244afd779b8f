// The native build has no system wheel setting: the usual three lines.
namespace QuorUI {

int ListWheelScrollLines() {
    return 3;
}

}  // namespace QuorUI
