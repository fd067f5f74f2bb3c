// Cost of the model files: reading every .glb of assets/models into meshes, as a run that
// draws every scene pays once (each on its first use), against reading the same files'
// bytes alone (the bare baseline: what the disk and the copy cost).

#include "render/gltf_model.h"
#include "render/mesh_library.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::vector<std::filesystem::path> modelFiles() {
    std::vector<std::filesystem::path> out;
    for (const auto& e :
         std::filesystem::directory_iterator(kb::MeshLibrary::defaultModelDirectory()))
        if (e.path().extension() == ".glb") out.push_back(e.path());
    return out;
}

void BM_ModelsLoadEvery(benchmark::State& state) {
    const auto files = modelFiles();
    for (auto _ : state)
        for (const auto& f : files) {
            kb::ModelLoad load = kb::loadModelFile(f.string());
            if (!load.model) state.SkipWithError(load.error.c_str());
            benchmark::DoNotOptimize(load);
        }
    state.SetLabel(std::to_string(files.size()) + " files");
}
BENCHMARK(BM_ModelsLoadEvery)->Unit(benchmark::kMillisecond);

void BM_ModelsReadBytesBare(benchmark::State& state) {
    const auto files = modelFiles();
    for (auto _ : state)
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
            benchmark::DoNotOptimize(bytes);
        }
    state.SetLabel(std::to_string(files.size()) + " files");
}
BENCHMARK(BM_ModelsReadBytesBare)->Unit(benchmark::kMillisecond);

} // namespace
