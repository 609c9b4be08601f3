#pragma once
/// Room in a Box2D dynamic tree for boxes to come, made before play so that a tree holding
/// more boxes than ever before does not grow (and allocate) in the middle of a frame.

class b2DynamicTree;

namespace engine {

/// Grows `tree`, which must be empty, to hold `boxes` boxes without allocating again. The
/// tree hands out the same box ids afterwards as a fresh one would, for any sequence of
/// creations, moves and removals: the order of pairs and trigger entries follows those ids.
/// @warning Call it on an empty tree only: the boxes it makes are removed again, and ids
/// of boxes already there would no longer match a fresh tree's.
void reserveBoxes(b2DynamicTree& tree, int boxes);

}  // namespace engine
