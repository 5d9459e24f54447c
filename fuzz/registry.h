#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Each reader of outside bytes registers one entry point. A libFuzzer target
// runs exactly one of them; the test suite replays every corpus file through
// all of them, so a crash found by fuzzing stays fixed.
namespace kesfuzz
{
using EntryFn = int (*)(const uint8_t* data, size_t size);

struct Entry
{
    const char* name = nullptr;
    EntryFn fn = nullptr;
};

std::vector<Entry>& entries();

struct Registrar
{
    Registrar(const char* name, EntryFn fn) { entries().push_back({name, fn}); }
};
} // namespace kesfuzz

#define KES_FUZZ_ENTRY(reader, function)                                                                     \
    static ::kesfuzz::Registrar kesFuzzRegistrar_##reader(#reader, function)
