// The standard controls' side of the tag-to-class factory.
#pragma once

namespace QuorUI {

class CControlFactory;

// Registers every control tag of the toolkit with the factory, and the
// scrollbar template builder. Programs call it once before loading a skin.
void RegisterStandardControls(CControlFactory& factory);

}  // namespace QuorUI
