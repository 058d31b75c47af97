// The whole listing operation: empty the list and list every unit of the text box's text.
#pragma once

#include <string>

namespace glyphery {

// The text box as the listing reads it: its exact code units.
class TextSource {
public:
    virtual ~TextSource() = default;
    virtual std::u16string Text() const = 0;
};

// The list as the listing fills it. The list is virtual: it is handed the text and shows
// row i as the line for unit i, so emptying it and appending every line is one call.
class CharacterList {
public:
    virtual ~CharacterList() = default;
    virtual void ShowCharacters(std::u16string text) = 0;
};

// Runs for every change of the text box. Leaves the text box untouched.
void FillCharacterList(const TextSource& Text1, CharacterList& List1);

}  // namespace glyphery
