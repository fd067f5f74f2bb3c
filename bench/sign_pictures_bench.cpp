// Cost of the road-sign pictures: painting every sign and tutorial picture (what a run
// that shows them all pays, each on its first lookup), and one picture at each of the two
// sizes painted (128 pixels for posts and the rule strip, 256 for the tutorial panel).

#include "render/sprite_library.h"
#include "rules/sign_pictures.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SignPicturesAll(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string& name : kb::monitorSignPictures())
            benchmark::DoNotOptimize(kb::paintSignPicture(name));
        benchmark::DoNotOptimize(kb::paintSignPicture(kb::kWarningSignPicture));
        for (std::string_view name : kb::kTutorialSignPictures)
            benchmark::DoNotOptimize(kb::paintSignPicture(name));
    }
    state.SetLabel(
        "all " +
        std::to_string(kb::monitorSignPictures().size() + 1 + kb::kTutorialSignPictures.size()) +
        " pictures");
}
BENCHMARK(BM_SignPicturesAll)->Unit(benchmark::kMillisecond);

// The sprite library's start, procedural sprites included, and its first stop sign:
// what the renderer pays.
void BM_SpriteLibraryStartUp(benchmark::State& state) {
    kb::registerSignPictures();
    for (auto _ : state) {
        kb::SpriteLibrary library;
        benchmark::DoNotOptimize(library.find("sign_stop"));
    }
}
BENCHMARK(BM_SpriteLibraryStartUp)->Unit(benchmark::kMillisecond);

void BM_SignPictureOne(benchmark::State& state, const char* name) {
    for (auto _ : state)
        benchmark::DoNotOptimize(kb::paintSignPicture(name));
}
BENCHMARK_CAPTURE(BM_SignPictureOne, post_stop_128, "sign_stop")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SignPictureOne, tutorial_stop_256, "tutorial_stop")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SignPictureOne, tutorial_one_way_512x256, "tutorial_one_way")
    ->Unit(benchmark::kMicrosecond);

} // namespace
