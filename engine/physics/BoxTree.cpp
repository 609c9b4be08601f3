#include "engine/physics/BoxTree.h"

#include <vector>

#include <box2d/b2_dynamic_tree.h>

namespace engine {

void reserveBoxes(b2DynamicTree& tree, int boxes) {
    // Boxes in a row, each created after the last; removed newest first, every node goes back
    // in the order a fresh tree would hand it out.
    std::vector<int> made;
    made.reserve(static_cast<std::size_t>(boxes));
    for (int i = 0; i < boxes; ++i) {
        b2AABB box;
        box.lowerBound.Set(3.0f * static_cast<float>(i), 0.0f);
        box.upperBound.Set(3.0f * static_cast<float>(i) + 1.0f, 1.0f);
        made.push_back(tree.CreateProxy(box, nullptr));
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) tree.DestroyProxy(*it);
}

}  // namespace engine
