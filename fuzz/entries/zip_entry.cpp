#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data/zip_archive.h"
#include "fuzz/registry.h"

namespace
{
// The corpus archives are encrypted under this password.
const char kPassword[] = "fuzz-password-1234";

// Every listed entry is read with the right password, a wrong one and none;
// a read either fails or yields exactly the stated bytes plus a zero byte.
int fuzzZipEntry(const uint8_t* data, size_t size)
{
    KCZipArchive archive;
    if (!archive.openMemory(data, size))
        return 0;
    int budget = 16;
    for (const std::string& name : archive.list())
    {
        if (budget-- == 0)
            break;
        for (const char* password : {kPassword, "wrong-password-123", ""})
        {
            void* bytes = nullptr;
            int length = -1;
            const int result = archive.readEntry(name, password, &bytes, &length);
            if (result == KCZipArchive::kLoaded)
            {
                if (!bytes || length < 0 || static_cast<const char*>(bytes)[length] != '\0')
                    __builtin_trap();
                std::free(bytes);
            }
            else if (bytes)
            {
                __builtin_trap();
            }
        }
    }
    return 0;
}
} // namespace

KES_FUZZ_ENTRY(zip_entry, fuzzZipEntry);
