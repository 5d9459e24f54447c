/*
 * Keeps the entry list in a function-local static, built on first use, so registrars may run in
 * any order during static initialization.
 */
#include "fuzz/registry.h"

namespace kesfuzz
{
std::vector<Entry>& entries()
{
    static std::vector<Entry> list;
    return list;
}
} // namespace kesfuzz
