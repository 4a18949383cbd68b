#pragma once
// Whether the user's moves in a model list come at the pace of a held key: an
// auto-repeated key, or a move soon after the one before with the program
// idle, waiting for input, in between. Such moves do not wait for a picture
// that is not decoded yet, and a model they pass over reports no error: only
// the one where the list comes to rest does.

#include <QElapsedTimer>

namespace korvane::ui {

// Longer than a key's repeat interval (30-40 ms), shorter than its delay
// before repeating.
inline constexpr int kHeldKeyGapMs = 120;

// Who moved a model list's dataset.
enum class MovePace {
    Code, // a handler of the program
    User, // the user, a single move
    Held, // the user, at a held key's pace
};

class BrowsingPace {
public:
    // Called at each user move of one list; tells whether it comes at a held
    // key's pace.
    bool next(bool autoRepeat);

    // Marks a user move of a model list while it runs.
    class Move {
    public:
        explicit Move(bool passing) noexcept;
        ~Move();
        Move(const Move&) = delete;
        Move& operator=(const Move&) = delete;

    private:
        MovePace m_outer;
    };
    // The move under way now.
    static MovePace current();

private:
    QElapsedTimer m_last;
    unsigned m_idleAtLast = 0;
};

} // namespace korvane::ui
