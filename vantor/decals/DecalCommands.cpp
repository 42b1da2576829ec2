// The page's side of the decal commands: handing its state to them.
#include "decals/VantorDecalsPage.h"

bool CVantorDecalsPage::StartAddDecal(CDecalsListBox&) { return false; }
bool CVantorDecalsPage::StartEditDecal(CDecalsListBox&, int) { return false; }
