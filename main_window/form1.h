// What Form1's events do, apart from any toolkit: list on every text change, About, Exit.
#pragma once

#include "listing/fill_character_list.h"

namespace glyphery {

// What the events need of the window beyond its text box and list.
class Form1Frontend {
public:
    virtual ~Form1Frontend() = default;
    // Opens the About box modally; returns when it has closed.
    virtual void OpenAboutBox() = 0;
    // Unloads the window and ends the program.
    virtual void UnloadAndEnd() = 0;
};

class Form1Events {
public:
    Form1Events(const TextSource& text1, CharacterList& list1, Form1Frontend& frontend)
        : text1_(text1), list1_(list1), frontend_(frontend) {}

    void Text1_Change() { FillCharacterList(text1_, list1_); }
    void mnufileabout_Click() { frontend_.OpenAboutBox(); }
    void mnufileexit_Click() { frontend_.UnloadAndEnd(); }

private:
    const TextSource& text1_;
    CharacterList& list1_;
    Form1Frontend& frontend_;
};

}  // namespace glyphery
