#pragma once

// Silencio: while a screen changes its own state (refreshes its grid, moves the current row,
// hands the focus between its controls, clears or enables its fields), the signals and focus
// events that follow are not the user's doing. A screen keeps one flag that its handlers
// check; a Silencio raises that flag for its own lifetime and puts back what it was, so
// silences nest and an exception leaves the flag as it found it.
//
// Ownership: the flag belongs to the screen and must outlive the Silencio. Nothing here
// throws.

namespace quelnor {

class Silencio {
public:
    explicit Silencio(bool& bandera) : bandera_(bandera), antes_(bandera) { bandera_ = true; }
    ~Silencio() { bandera_ = antes_; }
    Silencio(const Silencio&) = delete;
    Silencio& operator=(const Silencio&) = delete;

private:
    bool& bandera_;
    bool antes_;
};

}  // namespace quelnor
