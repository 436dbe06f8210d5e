// The one bench program. Each bench is reached by its own name: build/bench/<name> is a link to this program
// and the name it was called as picks the bench; failing that, the first argument does
// (`build/bench/ovira_bench <name> [options]`). The bench gets the remaining arguments as its own.

#include "bench/bench_registry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const ovira::bench::Bench* benchNamed(const char* name)
{
    for (const ovira::bench::Bench* b = ovira::bench::registeredBenches(); b; b = b->next)
        if (std::strcmp(b->name, name) == 0)
            return b;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    const char* called = argc > 0 ? argv[0] : "";
    if (const char* slash = std::strrchr(called, '/'))
        called = slash + 1;
    if (const ovira::bench::Bench* bench = benchNamed(called))
        return bench->run(argc, argv);
    if (argc > 1)
        if (const ovira::bench::Bench* bench = benchNamed(argv[1]))
            return bench->run(argc - 1, argv + 1);

    std::vector<const char*> names;
    for (const ovira::bench::Bench* b = ovira::bench::registeredBenches(); b; b = b->next)
        names.push_back(b->name);
    std::sort(names.begin(), names.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    if (std::strcmp(called, "ovira_bench") != 0)
        std::fprintf(stderr, "no bench is named %s\n", called);
    else if (argc > 1)
        std::fprintf(stderr, "no bench is named %s\n", argv[1]);
    std::fprintf(stderr,
                 "usage: build/bench/<bench> [options] or build/bench/ovira_bench <bench> [options]\nbenches:\n");
    for (const char* name : names)
        std::fprintf(stderr, "  %s\n", name);
    return 2;
}
