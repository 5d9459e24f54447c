/*
 * Keeps the game's profiles, with at most one of them current, and moves them to and from an XML
 * file. The list owns the profiles, while m_current and the game context hold bare pointers to
 * them, so each path that destroys a listed profile first clears the context's pointer. Names act
 * as the key: adding, selecting and removing all compare them. Loading builds each profile, lets
 * it read its own element and passes it through add, then restores the saved choice. A file that
 * can't be fully read is moved or copied aside, and if the move fails, save leaves that path
 * alone.
 */
#include "game/logic/player_list.h"

#include <cstdio>
#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/core/text.h"
#include "game/logic/game_context.h"
#include "game/logic/player.h"
#include "platform/os/file_system.h"

namespace
{
// Collects the pieces pugixml writes into one string, so that the file can be replaced in a single
// call.
struct StringWriter : pugi::xml_writer
{
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};
} // namespace

const char* const KCPlayerList::kFileName = "players.xml";

KCPlayerList::KCPlayerList() = default;
KCPlayerList::~KCPlayerList()
{
    // Runs before the members are destroyed, while the addresses compared with the context's
    // pointer still belong to live profiles.
    for (const std::unique_ptr<gPlayer_Solitaire>& profile : m_profiles)
        forgetInContext(profile.get());
}

void KCPlayerList::forgetInContext(const gPlayer_Solitaire* profile)
{
    // The game context keeps its own pointer to the current profile; it must
    // not outlive the profile it points at.
    if (gGameContext::getCurrentPlayer() == profile)
        gGameContext::setCurrentPlayer(nullptr);
}

bool KCPlayerList::add(gPlayer_Solitaire* profile)
{
    // Rejecting a listed name keeps lookups by name unambiguous. The caller still owns a rejected
    // profile.
    if (!profile || findByName(profile->getName()))
        return false;
    m_profiles.emplace_back(profile);
    if (m_profiles.size() == 1)
        select(profile);
    return true;
}

bool KCPlayerList::select(const gPlayer_Solitaire* profile)
{
    // Goes by name, not address: an unlisted profile object with a listed name selects the listed
    // one.
    return profile && selectByName(profile->getName());
}

bool KCPlayerList::selectByName(const std::wstring& name)
{
    gPlayer_Solitaire* found = findByName(name);
    if (!found)
        return false;
    // Only the list's own choice changes here; the game context's pointer is not set.
    m_current = found;
    return true;
}

gPlayer_Solitaire* KCPlayerList::findByName(const std::wstring& name) const
{
    for (const std::unique_ptr<gPlayer_Solitaire>& profile : m_profiles)
        if (profile->getName() == name)
            return profile.get();
    return nullptr;
}

std::vector<std::wstring> KCPlayerList::getNames() const
{
    std::vector<std::wstring> names;
    for (const std::unique_ptr<gPlayer_Solitaire>& profile : m_profiles)
        names.push_back(profile->getName());
    return names;
}

gPlayer_Solitaire* KCPlayerList::getProfile(size_t index) const
{
    return index < m_profiles.size() ? m_profiles[index].get() : nullptr;
}

bool KCPlayerList::removeByName(const std::wstring& name)
{
    for (auto profile = m_profiles.begin(); profile != m_profiles.end(); ++profile)
    {
        if ((*profile)->getName() != name)
            continue;
        // No other profile takes over: after the current one is removed, getCurrent returns null
        // until a selection or an add to an empty list.
        if (profile->get() == m_current)
            m_current = nullptr;
        forgetInContext(profile->get());
        // Erasing destroys the profile and invalidates the iterator, so both pointers are cleared
        // before it and the loop is left right after.
        m_profiles.erase(profile);
        return true;
    }
    return false;
}

std::string KCPlayerList::save(const std::string& folder) const
{
    const std::string path = folder + kFileName;
    // The path is returned here too, although nothing is written.
    if (folder.empty() || path == m_protectedPath)
        return path;
    if (plat::getPathKind(folder) == plat::PathKind::None)
        plat::createFolderChain(folder);

    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Players");
    // The temporary UTF-8 string lives until the end of this statement, and pugixml copies the
    // text. An empty value stands for no current profile.
    root.append_attribute("current") = m_current ? m_current->getNameUtf8().c_str() : "";
    for (const std::unique_ptr<gPlayer_Solitaire>& profile : m_profiles)
        profile->writeXml(root.append_child("player"));

    StringWriter writer;
    document.save(writer, "\t", pugi::format_default | pugi::format_write_bom, pugi::encoding_utf8);
    plat::writeFileAtomic(path, writer.text);
    // A host-driven loop keeps no profile hash.
    return isLoopDrivenByHost() ? std::string() : path;
}

std::string KCPlayerList::freeSetAsidePath(const std::string& path)
{
    // With "players.xml.bad" and "players.xml.bad.1" taken, the result ends in ".bad.2", so
    // earlier set-aside files are kept.
    std::string candidate = path + ".bad";
    for (int n = 1; plat::getPathKind(candidate) != plat::PathKind::None; ++n)
        candidate = path + ".bad." + intToString(n);
    return candidate;
}

bool KCPlayerList::load(const std::string& folder)
{
    // Cleared first, so that the path reported belongs to this load alone.
    m_setAsidePath.clear();
    const std::string path = folder + kFileName;
    if (folder.empty() || plat::getPathKind(path) != plat::PathKind::File)
        return false;

    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    const pugi::xml_node root = document.document_element();
    if (!parsed || !root)
    {
        // Keep the damaged file for the player (or support) to recover from;
        // the game goes on with a fresh list and writes a new file.
        const std::string aside = freeSetAsidePath(path);
        // std::rename returns 0 on success.
        if (std::rename(path.c_str(), aside.c_str()) == 0)
            m_setAsidePath = aside;
        else
            m_protectedPath = path;
        return false;
    }

    const std::wstring current = utf8ToWide(root.attribute("current").value());
    bool damaged = false;
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        std::unique_ptr<gPlayer_Solitaire> profile(new gPlayer_Solitaire);
        profile->readXml(child);
        // Noted before add, so a damaged profile counts even when its name is a duplicate and it
        // is dropped.
        damaged = damaged || profile->hadDamagedProperties();
        // The list owns the profile once add succeeds, hence the release. On a refusal the
        // unique_ptr deletes it.
        if (add(profile.get()))
            profile.release();
    }
    // Adding to an empty list has already made the first profile current, and an empty or unknown
    // name leaves that choice in place.
    if (!current.empty())
        selectByName(current);

    if (damaged)
    {
        // The profile with the unreadable counters goes on with defaults and
        // the next save replaces its block; a copy keeps what was there.
        std::vector<unsigned char> bytes;
        // The file is copied rather than renamed, since its other contents loaded and it stays in
        // use.
        const std::string aside = freeSetAsidePath(path);
        if (plat::readWholeFile(path, bytes) && plat::writeFileAtomic(aside, bytes.data(), bytes.size()))
            m_setAsidePath = aside;
    }
    return true;
}
