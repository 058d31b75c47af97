// Rebuilds the list from the current text; no length limit of its own.
#include "listing/fill_character_list.h"

namespace glyphery {

void FillCharacterList(const TextSource& Text1, CharacterList& List1) {
    List1.ShowCharacters(Text1.Text(), Text1.UnchangedPrefix());
    Text1.Listed();
}

}  // namespace glyphery
