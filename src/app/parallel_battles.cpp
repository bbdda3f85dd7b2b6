/*
 * Spreads battles over a pool of threads that draw job numbers from one atomic counter, with the
 * calling thread working alongside.
 */
#include "app/parallel_battles.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "game/sound/clip_lengths.h"

namespace app {

std::vector<nlohmann::json> RunBattles(std::vector<BattleJob> jobs, int threads) {
    std::vector<nlohmann::json> reports(jobs.size());
    // The clips' lengths are the process's, set before any battle reads them.
    game::UseSynthClipLengths();
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        // Each next++ gives an index to one worker only. With 3 jobs and 2 workers, indexes 0 to 2
        // are run, and 3 and 4 end the loops.
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            BattleJob& job = jobs[i];
            std::unique_ptr<engine::KeyValueStore> own;
            if (!job.prefs) {
                own = std::make_unique<engine::KeyValueStore>(engine::KeyValueStore::InMemory());
            }
            // No lock is needed: reports has its full size beforehand and each index has one
            // writer.
            reports[i] = RunBattle(job.scenario, job.prefs ? *job.prefs : *own, job.sink);
        }
    };
    const std::size_t workers =
        std::min(jobs.size(), static_cast<std::size_t>(std::max(threads, 1)));
    std::vector<std::thread> pool;
    // This thread is one of the workers.
    for (std::size_t t = 1; t < workers; ++t) pool.emplace_back(work);
    work();
    // The workers use this function's locals by reference, so they must finish before it returns.
    for (std::thread& t : pool) t.join();
    return reports;
}

}  // namespace app
