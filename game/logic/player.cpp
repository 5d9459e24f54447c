/*
 * Stores a player's profile: settings and items in the base class, and counters, difficulty and
 * two lists of pack progress in the solitaire class. Both levels save and load as XML or as a
 * binary stream, with the base part first. Counters live in a property list under string names,
 * and changes to them go through the add, subtract and set methods. Progress methods pick a list
 * by its number, find the pack's record by name and then act on it. The card face texture is not
 * saved; loadCardFaces fetches it from the stored face id, and it is released on reload or
 * destruction.
 */
#include "game/logic/player.h"

#include <algorithm>
#include <climits>
#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/core/text.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"
#include "game/logic/game_context.h"
#include "game/logic/pack_list.h"
#include "game/logic/profile_stream.h"

namespace
{
const char* const kMoney = "player_money";
const char* const kMoneyCounter = "player_money_counter";

// Null when there is no renderer, so users of m_cardFaces must expect a null texture then.
KES::KS_TEXTURE* defaultTexture()
{
    return gRenderer ? gRenderer->defaultTexture() : nullptr;
}

bool readBool(const pugi::xml_node& element, const char* name)
{
    return element.attribute(name).as_bool(false);
}

float readFloat(const pugi::xml_node& element, const char* name)
{
    return static_cast<float>(parseDoubleC(element.attribute(name).value()));
}

// Each child element becomes a record whatever its name. Order is kept, which matters because
// isSecondEasyPackOpen looks at position 1.
void readPackList(const pugi::xml_node& holder, gPlayer_Solitaire::PackList& list)
{
    for (pugi::xml_node child = holder.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        list.emplace_back();
        list.back().readXml(child);
    }
}

void writePackList(pugi::xml_node holder, const gPlayer_Solitaire::PackList& list)
{
    for (const gPackProgress& pack : list)
        pack.writeXml(holder.append_child("pack"));
}
} // namespace

std::string KCPlayer::getNameUtf8() const
{
    return wideToUtf8(m_name);
}

// Items are merged into those already held: a name that is already there gets the new count, and a
// repeated name keeps the last one.
bool KCPlayer::readXml(const pugi::xml_node& element)
{
    m_name = utf8ToWide(element.attribute("name").value());
    m_soundVolume = readFloat(element, "sound_volume");
    m_musicVolume = readFloat(element, "music_volume");
    m_passedTutorial = readBool(element, "passed_tutorial");
    m_gameCursor = readBool(element, "game_cursor");
    if (pugi::xml_node items = element.child("playeritems"))
    {
        for (pugi::xml_node item = items.child("item"); item; item = item.next_sibling())
        {
            if (item.type() != pugi::node_element)
                continue;
            m_items[item.attribute("name").value()] = parseIntC(item.attribute("count").value());
        }
    }
    return true;
}

void KCPlayer::writeXml(pugi::xml_node element) const
{
    // The name is wide in memory and UTF-8 in the file; readXml converts it back.
    element.append_attribute("name") = getNameUtf8().c_str();
    // Volumes in the shortest "%g" form under the "C" locale.
    element.append_attribute("sound_volume") = floatToString(m_soundVolume).c_str();
    element.append_attribute("music_volume") = floatToString(m_musicVolume).c_str();
    element.append_attribute("passed_tutorial") = m_passedTutorial;
    element.append_attribute("game_cursor") = m_gameCursor;
    pugi::xml_node items = element.append_child("playeritems");
    for (const auto& item : m_items)
    {
        pugi::xml_node node = items.append_child("item");
        node.append_attribute("name") = item.first.c_str();
        node.append_attribute("count") = item.second;
    }
}

// The name goes to a local first, so a failure in this header leaves the old name and items in
// place, though volumes and flags may already be overwritten. A failure inside the item loop
// leaves a partly filled map.
bool KCPlayer::readStream(std::istream& in)
{
    std::string name;
    int32_t count = 0;
    if (!gProfileStream::readText(in, name) || !gProfileStream::readFloat(in, m_soundVolume) ||
        !gProfileStream::readFloat(in, m_musicVolume) || !gProfileStream::readFlag(in, m_passedTutorial) ||
        !gProfileStream::readFlag(in, m_gameCursor) || !gProfileStream::readCount(in, count))
        return false;
    m_name = utf8ToWide(name);
    m_items.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        std::string key;
        int32_t value = 0;
        if (!gProfileStream::readText(in, key) || !gProfileStream::readInt(in, value))
            return false;
        m_items[key] = value;
    }
    return true;
}

// The stream layout is fixed by this order, and readStream must take the same fields in the same
// order, with the item count before the items.
void KCPlayer::writeStream(std::ostream& out) const
{
    gProfileStream::writeText(out, getNameUtf8());
    gProfileStream::writeFloat(out, m_soundVolume);
    gProfileStream::writeFloat(out, m_musicVolume);
    gProfileStream::writeFlag(out, m_passedTutorial);
    gProfileStream::writeFlag(out, m_gameCursor);
    gProfileStream::writeInt(out, static_cast<int32_t>(m_items.size()));
    for (const auto& item : m_items)
    {
        gProfileStream::writeText(out, item.first);
        gProfileStream::writeInt(out, item.second);
    }
}

gPlayer_Solitaire::gPlayer_Solitaire()
{
    setDefaultProperties();
    m_cardFaces = defaultTexture();
}

// The card faces are not shared, because the source releases its own texture. The copy starts with
// the default one and an empty face name, and needs loadCardFaces to get its own.
gPlayer_Solitaire::gPlayer_Solitaire(const gPlayer_Solitaire& source)
    : KCPlayer(source), m_packsEasy(source.m_packsEasy), m_packsHard(source.m_packsHard),
      m_difficulty(source.m_difficulty)
{
    // The entries only: the source's change function belongs to the source.
    m_properties.copyEntries(source.m_properties);
    m_cardFaces = defaultTexture();
}

gPlayer_Solitaire::~gPlayer_Solitaire()
{
    releaseCardFaces();
}

// Gives each counter a starting value, so a new profile is complete before a file is read. The
// slots start at 2, the rest at 0.
void gPlayer_Solitaire::setDefaultProperties()
{
    static const std::pair<const char*, int> kDefaults[] = {
        {"player_back_id", 0},
        {"player_faces_id", 0},
        {kMoney, 0},
        {kMoneyCounter, 0},
        {"player_slots_amount", 2},
        {"player_shuffle_amount", 0},
        {"player_shuffle_counter", 0},
        {"player_joker_amount", 0},
        {"player_joker_counter", 0},
        {"player_strike_counter", 0},
        {"player_strike_counter_max", 0},
        {"player_undo_amount", 0},
        {"player_undo_counter", 0},
        {"player_undo_bought", 0},
    };
    for (const auto& entry : kDefaults)
        m_properties.setInt(entry.first, entry.second);
}

bool gPlayer_Solitaire::readXml(const pugi::xml_node& element)
{
    KCPlayer::readXml(element);
    // Cleared first so that the flag describes this read alone; a profile without a plist element
    // does not count as damaged.
    m_damagedProperties = false;
    if (pugi::xml_node plist = element.child("plist"))
    {
        // The codec leaves the entries alone when the block is malformed;
        // the profile keeps its counters and its other data still loads.
        KES::gPlist read;
        // Parsed into a temporary list so that m_properties changes just when the whole block was
        // readable.
        if (read.readFromXml(plist))
            m_properties.copyEntries(read);
        else
            m_damagedProperties = true;
    }
    setDifficulty(parseIntC(element.attribute("difficulty").value()));
    if (pugi::xml_node packs = element.child("packs"))
    {
        // Records are appended to the lists, so reading into a profile that already holds progress
        // would leave duplicates, of which findPackProgress sees the first.
        readPackList(packs.child("packs_easy"), m_packsEasy);
        readPackList(packs.child("packs_hard"), m_packsHard);
    }
    return true;
}

void gPlayer_Solitaire::writeXml(pugi::xml_node element) const
{
    KCPlayer::writeXml(element);
    element.append_attribute("difficulty") = m_difficulty;
    pugi::xml_node plist = element.append_child("plist");
    if (!m_properties.writeToXml(plist))
    {
        // Only ints live here; should another kind ever fail to write, the
        // block still has its dictionary so the file stays readable.
        plist.append_attribute("version") = "1.0";
        plist.append_child("dict");
    }
    pugi::xml_node packs = element.append_child("packs");
    writePackList(packs.append_child("packs_easy"), m_packsEasy);
    writePackList(packs.append_child("packs_hard"), m_packsHard);
}

// Reads the base data, the properties, the difficulty, and then the two lists. After a failure the
// object keeps whatever was read up to that point.
bool gPlayer_Solitaire::readStream(std::istream& in)
{
    int32_t difficulty = 0;
    if (!KCPlayer::readStream(in) || !m_properties.readFromStream(in) ||
        !gProfileStream::readInt(in, difficulty))
        return false;
    setDifficulty(difficulty);
    // Easy before hard, as writeStream stores them; nothing in this code labels the lists in the
    // stream, so swapping the order on one side would exchange the progress.
    for (PackList* list : {&m_packsEasy, &m_packsHard})
    {
        int32_t count = 0;
        if (!gProfileStream::readCount(in, count))
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            // Read into a local so that a record cut short is not added to the list.
            gPackProgress pack;
            if (!pack.readStream(in))
                return false;
            list->push_back(pack);
        }
    }
    return true;
}

void gPlayer_Solitaire::writeStream(std::ostream& out) const
{
    KCPlayer::writeStream(out);
    m_properties.writeToStream(out);
    gProfileStream::writeInt(out, m_difficulty);
    for (const PackList* list : {&m_packsEasy, &m_packsHard})
    {
        gProfileStream::writeInt(out, static_cast<int32_t>(list->size()));
        for (const gPackProgress& pack : *list)
            pack.writeStream(out);
    }
}

// Money earned is also added to its counter: adding 50 to player_money raises both by 50. The
// inner call carries the counter's name, so the recursion stops after one step.
void gPlayer_Solitaire::addProperty(const std::string& name, int amount)
{
    if (name == kMoney)
        addProperty(kMoneyCounter, amount);
    m_properties.setInt(name, m_properties.getInt(name) + amount);
}

// Stops at zero: 50 - 30 gives 20, while 30 - 50 gives 0. Spending money leaves the money counter
// alone, so the counter keeps the sum of what was added.
void gPlayer_Solitaire::subtractProperty(const std::string& name, int amount)
{
    const int value = m_properties.getInt(name);
    m_properties.setInt(name, value < amount ? 0 : value - amount);
}

void gPlayer_Solitaire::setProperty(const std::string& name, int value)
{
    m_properties.setInt(name, value);
}

void gPlayer_Solitaire::setPropertyListener(void* listener, KES::gPlist::ChangeFunction function)
{
    m_properties.setListener(listener, function);
}

gPlayer_Solitaire::PackList& gPlayer_Solitaire::getList(int list)
{
    if (list == kListEasy)
        return m_packsEasy;
    if (list == kListHard)
        return m_packsHard;
    // Any number other than the easy and hard ones, kListCurrent included, means the current list.
    return getCurrentList();
}

const gPlayer_Solitaire::PackList& gPlayer_Solitaire::getList(int list) const
{
    // Reuses the non-const lookup, which is fine because it just selects a list and changes
    // nothing.
    return const_cast<gPlayer_Solitaire*>(this)->getList(list);
}

// Returns the record inside the list, not a copy, so changes made through the pointer are changes
// to the profile.
gPackProgress* gPlayer_Solitaire::findPackProgress(const std::string& packName, int list)
{
    for (gPackProgress& pack : getList(list))
        if (pack.m_name == packName)
            return &pack;
    return nullptr;
}

gLevelInfo* gPlayer_Solitaire::getLevelInfo(const std::string& packName, int level, int list)
{
    gPackProgress* pack = findPackProgress(packName, list);
    return pack ? pack->getLevel(level) : nullptr;
}

// Appends one open record after the last, without checking whether the level is already there;
// applyLevelWon makes that check. A pack without a record is left alone.
void gPlayer_Solitaire::openNextLevel(const std::string& packName, int list)
{
    if (gPackProgress* pack = findPackProgress(packName, list))
        pack->appendOpenLevel();
}

// Does nothing when the record exists, so it can be called after each win without resetting
// progress. A new record starts with its first level open.
void gPlayer_Solitaire::ensurePackProgress(const std::string& packName, int list)
{
    if (findPackProgress(packName, list))
        return;
    PackList& target = getList(list);
    target.emplace_back(packName);
    target.back().appendOpenLevel();
}

// Writes to the hard list whatever the current difficulty is, and does nothing if the pack has no
// record there.
void gPlayer_Solitaire::setHardLastLevel(const std::string& packName, int level)
{
    if (gPackProgress* pack = findPackProgress(packName, kListHard))
        pack->m_lastLevel = level;
}

bool gPlayer_Solitaire::isSecondEasyPackOpen() const
{
    // The size test comes first because index 1 exists just when there are two records.
    return m_packsEasy.size() >= 2 && m_packsEasy[1].hasOpenLevel();
}

int gPlayer_Solitaire::getEasyScore() const
{
    // Summed wide: the records come from the profile file.
    long long score = 0;
    for (const gPackProgress& pack : m_packsEasy)
        score += pack.getScore();
    return int(std::clamp<long long>(score, INT_MIN, INT_MAX));
}

int gPlayer_Solitaire::getHardScore() const
{
    long long score = 0;
    for (const gPackProgress& pack : m_packsHard)
        score += pack.getScore();
    return int(std::clamp<long long>(score, INT_MIN, INT_MAX));
}

// A pack is perfect when its score equals its total target count: levels with 5, 6 and 4 targets
// need exactly 15. Records whose pack is unknown are skipped, and without a pack list the result
// is 0.
int gPlayer_Solitaire::countPerfectPacks(int list) const
{
    const gPackList* packs = gGameContext::getPackList();
    int count = 0;
    for (const gPackProgress& record : getList(list))
    {
        const gPackInfo* pack = packs ? packs->findPack(record.m_name) : nullptr;
        if (pack && record.getScore() == pack->getTotalTargetCount())
            ++count;
    }
    return count;
}

// The minimum is inclusive, so a score of 20 counts for a minimum of 20.
int gPlayer_Solitaire::countPacksWithScore(int minimum, int list) const
{
    int count = 0;
    for (const gPackProgress& record : getList(list))
        if (record.getScore() >= minimum)
            ++count;
    return count;
}

void gPlayer_Solitaire::loadCardFaces()
{
    // The old texture goes first, so each early return below leaves the default faces in place.
    releaseCardFaces();
    const std::string file = gGameContext::getCardFacesFile(m_properties.getInt("player_faces_id"));
    if (file.empty() || !gResourceManager)
        return;
    KES::KS_TEXTURE* texture = gResourceManager->getTexture(file);
    // The default texture is not recorded as loaded, because releaseCardFaces would otherwise
    // release a texture this object did not acquire.
    if (!texture || texture == defaultTexture())
        return;
    m_cardFaces = texture;
    // A non-empty name marks the texture as one that has to be released later.
    m_cardFacesName = file;
}

// Calling it twice is harmless: the first call clears the name, and the second then skips the
// release.
void gPlayer_Solitaire::releaseCardFaces()
{
    if (!m_cardFacesName.empty() && m_cardFaces && gResourceManager)
        gResourceManager->releaseTexture(m_cardFaces);
    m_cardFacesName.clear();
    m_cardFaces = defaultTexture();
}
