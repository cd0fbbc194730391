#pragma once
// The most heap a piece of work holds at once above what was held before it, counted by the
// sanitizer's allocation hooks (every test build runs under a sanitizer).
#include <atomic>
#include <cstddef>
#include <cstdint>

// The sanitizers' allocator interface (the runtime of either compiler has it; GCC ships no header).
extern "C" {
size_t __sanitizer_get_allocated_size(const volatile void* p);
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
}

class eHeapPeak {
public:
    eHeapPeak()
    {
        (void)installed;
        base = live().load();
        peak().store(base);
    }
    // The same, for callers that read it once their work is done.
    size_t stop() const { return size_t(growth()); }
    // Bytes at the highest point since this was made, above the start.
    uint64_t growth() const
    {
        const int64_t top = peak().load();
        return top > base ? uint64_t(top - base) : 0;
    }

private:
    // Signed: blocks taken before the hooks were installed are freed too.
    static std::atomic<int64_t>& live()
    {
        static std::atomic<int64_t> bytes{0};
        return bytes;
    }
    static std::atomic<int64_t>& peak()
    {
        static std::atomic<int64_t> bytes{0};
        return bytes;
    }
    static void onMalloc(const volatile void*, size_t size)
    {
        const int64_t now = live().fetch_add(int64_t(size)) + int64_t(size);
        int64_t top = peak().load();
        while (now > top && !peak().compare_exchange_weak(top, now)) {
        }
    }
    static void onFree(const volatile void* block)
    {
        if (block)
            live().fetch_sub(int64_t(__sanitizer_get_allocated_size(block)));
    }
    int64_t base = 0;

    // Installed while the program starts, before any thread runs, as the runtime asks.
    static inline const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
};
