/*
 * Looks up wide game text by key through the context's string table, fetched anew on each call;
 * localizedOrKey differs only where that table is null.
 */
#include "game/screens/localized_text.h"

#include "engine/core/text.h"
#include "engine/data/string_table.h"
#include "game/logic/game_context.h"

std::wstring localizedText(const std::string& key)
{
    std::wstring text;
    if (KCStringTable* strings = gGameContext::getStringTable())
        strings->getWideFromString(text, key);
    return text;
}

std::wstring localizedOrKey(const std::string& key)
{
    if (gGameContext::getStringTable() == nullptr)
        return utf8ToWide(key);
    return localizedText(key);
}
