// Input dispatch cost: one frame of a scene of 1,000 sprites with a menu, a scroll view of
// buttons and three screen listeners, with a finger moving over the screen or dragging the
// list, against the same frame with no input (the peer). Heap allocations per frame are
// counted and reported as "allocs/frame" (the target is 0 once the finger is down).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counting replacements of the global allocation functions (GCC takes the malloc/free pair
// inside them for a mismatch).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace engine;
constexpr float kFrame = 1.0f / 60.0f;

struct Screen {
    Screen() {
        Director::reset();
        Director& d = Director::instance();
        d.setFrameSize(768, 1024);
        Scene* scene = Scene::create();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        for (int i = 0; i < 1000; ++i) {
            Sprite* s = Sprite::create("bench_prop.png");
            s->setPosition(float(i % 40) * 19, float(i / 40) * 40);
            layer->addChild(s, i % 7);
        }
        for (int i = 0; i < 3; ++i) {
            auto* l = EventListenerTouchAllAtOnce::create();
            l->onTouchesMoved = [this](const std::vector<Touch*>& t, Event*) {
                last = t.front()->getLocation();
            };
            d.getEventDispatcher().addEventListenerWithSceneGraphPriority(l, layer);
        }
        std::vector<MenuItem*> items;
        for (int i = 0; i < 5; ++i) {
            MenuItemImage* item = MenuItemImage::create("bench_item.png", "bench_item.png", [](Ref*) {});
            item->setPosition(68 + 110 * float(i), 950);
            items.push_back(item);
        }
        layer->addChild(Menu::createWithArray(items), 12);
        list = ui::ScrollView::create();
        list->setContentSize({768, 400});
        list->setInnerContainerSize({768, 1200});
        list->setPosition(0, 100);
        for (int i = 0; i < 10; ++i) {
            ui::Button* b = ui::Button::create("bench_thumb.png");
            b->setPosition(384, 1150 - 110 * float(i));
            list->addChild(b, 10);
        }
        layer->addChild(list, 10);
        d.runWithScene(scene);
        d.step(kFrame);
    }
    ~Screen() { Director::reset(); }
    Vec2 last;
    ui::ScrollView* list = nullptr;
};

void run(benchmark::State& state, Vec2 start, bool input) {
    Screen screen;
    Director& d = Director::instance();
    EventDispatcher& input_ = d.getEventDispatcher();
    if (input) {
        input_.queueTouchBegan(1, start);
        d.step(kFrame);
    }
    // Warm up: the first moves size the dispatcher's work lists.
    float dx = 40;
    for (int i = 0; i < 10; ++i) {
        if (input) input_.queueTouchMoved(1, {start.x + (i % 2 ? dx : -dx), start.y});
        d.step(kFrame);
    }
    long before = g_allocations.load();
    int frame = 0;
    for (auto _ : state) {
        if (input) input_.queueTouchMoved(1, {start.x + (++frame % 2 ? dx : -dx), start.y});
        d.step(kFrame);
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(double(g_allocations.load() - before) / double(state.iterations()));
    benchmark::DoNotOptimize(screen.last);
}

void BM_Frame_NoInput(benchmark::State& state) {
    run(state, {}, false);
}
BENCHMARK(BM_Frame_NoInput)->Unit(benchmark::kMicrosecond);

// A finger over the screen (view coordinates): no widget claims it.
void BM_Frame_TouchMovedOverScreen(benchmark::State& state) {
    run(state, {384, 300}, true);
}
BENCHMARK(BM_Frame_TouchMovedOverScreen)->Unit(benchmark::kMicrosecond);

// A finger dragging the scroll view (it starts on one of its buttons).
void BM_Frame_DragInScrollView(benchmark::State& state) {
    run(state, {384, 1024 - 300}, true);
}
BENCHMARK(BM_Frame_DragInScrollView)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
