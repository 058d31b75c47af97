// The whole listing operation: empty the list and list every unit of the text box's text.
#pragma once

#include <string_view>

namespace glyphery {

// The text box as the listing reads it: its exact code units, valid until the text box changes
// or Text is called again.
class TextSource {
public:
    virtual ~TextSource() = default;
    virtual std::u16string_view Text() const = 0;
};

// The list as the listing fills it. The list is virtual: it is handed the text and shows
// row i as the line for unit i, so emptying it and appending every line is one call. It keeps
// its own copy of the text.
class CharacterList {
public:
    virtual ~CharacterList() = default;
    virtual void ShowCharacters(std::u16string_view text) = 0;
};

// Runs for every change of the text box. Leaves the text box untouched.
void FillCharacterList(const TextSource& Text1, CharacterList& List1);

}  // namespace glyphery
