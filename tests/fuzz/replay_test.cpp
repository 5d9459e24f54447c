/*
 * Feeds the stored corpus files to the registered fuzz entry points as an ordinary test, each
 * folder's files going to the entry of the same name.
 */
#include "fuzz/registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

// Every file of fuzz/corpus/<reader>/ goes through that reader's entry point;
// a crash or sanitizer report fails the suite.
TEST(FuzzCorpus, EveryCorpusFileReplaysCleanly)
{
    const fs::path root = fs::path(KES_SOURCE_DIR) / "fuzz" / "corpus";
    for (const kesfuzz::Entry& entry : kesfuzz::entries())
    {
        const fs::path dir = root / entry.name;
        // A reader without a corpus folder is skipped.
        if (!fs::is_directory(dir))
            continue;
        for (const auto& file : fs::directory_iterator(dir))
        {
            if (!file.is_regular_file())
                continue;
            std::ifstream in(file.path(), std::ios::binary);
            // An empty file reaches the reader with size 0 and possibly a null pointer.
            std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(file.path().string());
            entry.fn(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
    }
}
