#pragma once
// Children placed the way the window was designed: docked to a side of their
// parent (or filling what the docked ones leave), or keeping their distance to
// the parent's edges they are anchored to while the parent changes size.

#include <QFlags>

class QWidget;

namespace korvane::forms {

enum class Dock { Top, Bottom, Left, Right, Fill };

enum class Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Edges, Edge)
Q_DECLARE_OPERATORS_FOR_FLAGS(Edges)

inline constexpr Edges kAllEdges = Edges(Edge::Left) | Edge::Top | Edge::Right | Edge::Bottom;

// Docks `child` in its parent. Docked children are laid out in the order they
// were docked: sides first, Fill takes the rest; hidden ones take no room.
void dock(QWidget* child, Dock side);

// Keeps `child`'s present distances to the named edges of its parent. An edge
// pair anchored on both sides stretches the child; one side only moves it.
// Call while the parent has the size the child's place was designed for.
void anchor(QWidget* child, Edges edges);

// Lays out the docked and anchored children of `parent` for its present size;
// a parent does this by itself on every resize and when a docked child is
// shown or hidden.
void relayout(QWidget* parent);

} // namespace korvane::forms
