// A small pool of worker threads, one per core, running numbered jobs ahead
// of a caller that takes their results strictly in order. Only a window of
// jobs past the one the caller waits for may run, which bounds the memory
// that finished results hold.
#pragma once

#include "common.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zalpak {

template<class Result>
class OrderedPool {
public:
    // run(job, worker) computes a job's result on the worker numbered worker.
    using Run = std::function<Result(size_t job, unsigned worker)>;

    OrderedPool(size_t jobs, unsigned workers, size_t window, Run run)
        : m_run(std::move(run)), m_slots(jobs), m_errors(jobs), m_limit(std::min(jobs, window)), m_window(window)
    {
        for (unsigned w = 0; w < workers; ++w)
            m_threads.emplace_back([this, w] { work(w); });
    }

    ~OrderedPool()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_workCondition.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

    OrderedPool(const OrderedPool &) = delete;
    OrderedPool &operator=(const OrderedPool &) = delete;

    // Waits for job i's result, calling tick every interval meanwhile, and
    // rethrows the job's failure. Jobs must be taken in order 0, 1, 2, ...
    Result take(size_t i, const std::function<void()> &tick = {},
                std::chrono::milliseconds interval = std::chrono::milliseconds(20))
    {
        std::unique_lock lock(m_mutex);
        while (!m_slots[i] && !m_errors[i]) {
            if (tick) {
                m_doneCondition.wait_for(lock, interval);
                lock.unlock();
                tick();
                lock.lock();
            } else {
                m_doneCondition.wait(lock);
            }
        }
        if (m_errors[i]) {
            m_stop = true;
            std::rethrow_exception(m_errors[i]);
        }
        Result result = std::move(*m_slots[i]);
        m_slots[i].reset();
        m_limit = std::min(m_slots.size(), i + 1 + m_window);
        lock.unlock();
        m_workCondition.notify_all();
        return result;
    }

private:
    void work(unsigned worker)
    {
        for (;;) {
            size_t job;
            {
                std::unique_lock lock(m_mutex);
                m_workCondition.wait(lock, [this] { return m_stop || m_next < m_limit; });
                if (m_stop)
                    return;
                job = m_next++;
            }
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(m_run(job, worker));
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(m_mutex);
                if (error) {
                    m_errors[job] = error;
                    // Nothing new starts once a job has failed.
                    m_stop = true;
                } else {
                    m_slots[job].emplace(std::move(*result));
                }
            }
            m_doneCondition.notify_all();
        }
    }

    Run m_run;
    std::vector<std::optional<Result>> m_slots;
    std::vector<std::exception_ptr> m_errors;
    size_t m_next = 0;
    size_t m_limit;
    size_t m_window;
    bool m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_workCondition;
    std::condition_variable m_doneCondition;
    std::vector<std::thread> m_threads;
};

} // namespace zalpak
