/*
 * Splits a row loop over up to eight threads, the caller's included, each pulling the next row
 * index from one shared atomic counter.
 */
#include "artwork/ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace tolve::artwork
{
void forEachRow (int rows, const std::function<void (int)>& body)
{
    if (rows <= 0)
        return;

    const auto cores = (int) std::max (1u, std::thread::hardware_concurrency());
    // Capped by the row count and by 8, so 3 rows on 16 cores start 2 helpers plus the caller.
    const auto workers = std::min ({ cores, rows, 8 });

    std::atomic<int> next { 0 };
    auto work = [&] {
        for (int row = next.fetch_add (1); row < rows; row = next.fetch_add (1))
            body (row);
    };

    std::vector<std::thread> helpers;
    helpers.reserve ((size_t) workers - 1);
    for (int i = 1; i < workers; ++i)
        helpers.emplace_back (work);

    work();

    // Joining before return keeps next and body, which the lambda captures by reference, alive
    // while the helpers run.
    for (auto& helper : helpers)
        helper.join();
}
} // namespace tolve::artwork
