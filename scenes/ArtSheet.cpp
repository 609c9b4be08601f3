// ArtSheet: every sprite the build made, page by page, each with its name, to look the art
// over on a real screen. A tap shows the next page; the pages wrap around.

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "scenes/Scenes.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/SceneKit.h"

namespace {

using namespace engine;

constexpr int kColumns = 8;
constexpr int kRows = 5;
constexpr int kPerPage = kColumns * kRows;
constexpr float kCellWidth = 2.0f;
constexpr float kCellHeight = 1.5f;
constexpr Vec2 kFit{1.8f, 1.0f};  // the box a sprite is scaled into
constexpr float kMostEnlarged = 4.0f;  // tiny sprites (the 8 px white) grow this much at most

// The world point a grid cell is centred on: rows from the top of the view down.
Vec2 cellCentre(int i) {
    const int col = i % kColumns, row = i / kColumns;
    return {-8.0f + kCellWidth * (static_cast<float>(col) + 0.5f), 3.0f - kCellHeight * static_cast<float>(row)};
}

struct Cell {
    SpriteRenderer* sprite = nullptr;
    Text* label = nullptr;
    UiRect* labelRect = nullptr;
};

/// Shows one page of the sprite index and turns the page on a tap.
class ArtSheetPager : public Behaviour {
public:
    std::vector<std::string> names;
    std::vector<Cell> cells;
    Text* title = nullptr;

    void start() override { show(0); }

    void update() override {
        const Input& in = world().input();
        if (in.touchCount() > 0 && in.touch(0).phase == TouchPhase::Began) show(page_ + 1);
        // The labels sit under their sprites: follow the view's height, which the aspect sets.
        if (const Camera* cam = Camera::main(world()); cam && cam->halfHeight() != laidOutFor_)
            layout(cam->halfHeight());
    }

private:
    int pages() const { return std::max(1, static_cast<int>((names.size() + kPerPage - 1) / kPerPage)); }

    void show(int page) {
        page_ = page % pages();
        for (int i = 0; i < kPerPage; ++i) {
            Cell& c = cells[static_cast<std::size_t>(i)];
            const std::size_t n = static_cast<std::size_t>(page_ * kPerPage + i);
            const bool used = n < names.size();
            c.sprite->gameObject().setActive(used);
            c.label->gameObject().setActive(used);
            if (!used) continue;
            c.sprite->setSprite(names[n]);
            const Vec2 size = c.sprite->sprite->worldSize();
            float s = std::min(kFit.x / std::max(size.x, 0.01f), kFit.y / std::max(size.y, 0.01f));
            s = std::min(s, kMostEnlarged);
            c.sprite->transform().setLocalScale({s, s, 1});
            c.label->setText(names[n]);
        }
        title->setText(fmt::format("ARTSHEET  page {} of {}  ({} sprites)  tap for the next page", page_ + 1, pages(),
                                   names.size()));
    }

    void layout(float halfHeight) {
        laidOutFor_ = halfHeight;
        const float pxPerUnit = 360.0f / halfHeight;  // the canvas is 720 reference pixels high
        for (int i = 0; i < kPerPage; ++i) {
            const Vec2 at = cellCentre(i);
            cells[static_cast<std::size_t>(i)].labelRect->anchoredPosition = {at.x * pxPerUnit,
                                                                              (at.y - 0.62f) * pxPerUnit};
        }
    }

    int page_ = 0;
    float laidOutFor_ = -1.0f;
};

// "enemy2" before "enemy10": runs of digits compare by their value.
bool naturalLess(const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            // Compare the runs as numbers without converting them: no run is too long.
            while (i + 1 < ei && a[i] == '0') ++i;
            while (j + 1 < ej && b[j] == '0') ++j;
            const std::string_view ra(a.data() + i, ei - i), rb(b.data() + j, ej - j);
            if (ra.size() != rb.size()) return ra.size() < rb.size();
            if (ra != rb) return ra < rb;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

std::vector<std::string> readIndex(World& w) {
    std::vector<std::string> names;
    std::ifstream in(w.resources().path("sprites/index.txt"));
    if (!in) {
        w.log("ArtSheet: no sprite index");
        return names;
    }
    for (std::string line; std::getline(in, line);) {
        std::istringstream ls(line);
        std::string name;
        if (ls >> name && Sprites::validName(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end(), naturalLess);
    return names;
}

}  // namespace

namespace scenes {

void buildArtSheet(engine::World& w) {
    scenes::kit::mainCamera(w, {0.03f, 0.05f, 0.13f, 1});

    GameObject& canvas = w.createObject("Canvas");
    canvas.addComponent<Canvas>();
    ArtSheetPager& pager = canvas.addComponent<ArtSheetPager>();
    pager.names = readIndex(w);

    pager.title = &scenes::kit::label(w, "Title", canvas, {0.5f, 1}, {0, -8}, {1240, 40}, "", 22);

    for (int i = 0; i < kPerPage; ++i) {
        Cell c;
        GameObject& o = w.createObject("Sprite");
        const Vec2 at = cellCentre(i);
        o.transform().setPosition({at.x, at.y + 0.1f, 0});
        c.sprite = &o.addComponent<SpriteRenderer>();
        c.label = &scenes::kit::label(w, "Label", canvas, {0.5f, 0.5f}, {0, 0}, {170, 24}, "", 14);
        c.labelRect = c.label->gameObject().getComponent<UiRect>();
        c.label->color = {0.75f, 0.9f, 1, 1};
        pager.cells.push_back(c);
    }
}

}  // namespace scenes
