// The whole listing operation: empty the list and list every unit of the text box's text.
#pragma once

#include <cstddef>
#include <string_view>

namespace glyphery {

// The text box as the listing reads it: its exact code units, valid until the text box changes
// or Text is called again.
class TextSource {
public:
    virtual ~TextSource() = default;
    virtual std::u16string_view Text() const = 0;
    // How many units at the start of Text() are, for certain, the same as when the list was
    // last filled from this text box; 0 when the text box cannot tell.
    virtual std::size_t UnchangedPrefix() const { return 0; }
    // Told once the list holds Text(): UnchangedPrefix counts the edits from here on. The text
    // itself, the caret and the selection stay as they are.
    virtual void Listed() const {}
};

// The list as the listing fills it. The list is virtual: it is handed the text and shows
// row i as the line for unit i, so emptying it and appending every line is one call. It keeps
// its own copy of the text.
class CharacterList {
public:
    virtual ~CharacterList() = default;
    // `unchanged`: the caller vouches that the first `unchanged` units of `text` are those of
    // the text the list showed before (0 when it cannot tell).
    virtual void ShowCharacters(std::u16string_view text, std::size_t unchanged) = 0;
};

// Runs for every change of the text box. Leaves the text box untouched.
void FillCharacterList(const TextSource& Text1, CharacterList& List1);

}  // namespace glyphery
