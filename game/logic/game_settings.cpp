#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "engine/data/paths.h"
#include "engine/data/plist.h"
#include "engine/data/resource.h"
#include "engine/data/resource_manager.h"
#include "game/logic/edition_store.h"
#include "game/logic/game_context.h"
#include "platform/os/file_system.h"

namespace
{
KES::gPlist gSettings;
std::string gLanguage;

// The save folder's pieces come from the edition's data; each must stay a
// plain relative name so nothing is written outside the user's data folder.
bool isSafeFolderPiece(const std::string& piece)
{
    return KCPaths::isContainedRelativePath(piece);
}

struct StringWriter : pugi::xml_writer
{
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};
} // namespace

KES::gPlist& gGameContext::getSettings()
{
    return gSettings;
}

const std::string& gGameContext::getLanguage()
{
    return gLanguage;
}

bool gGameContext::readSettings(const std::string& settingsName)
{
    if (!gResourceManager)
        return false;
    const void* bytes = gResourceManager->getData(settingsName);
    if (!bytes)
        return false;
    const KCResource* entry = gResourceManager->findEntry(settingsName);
    const size_t size = entry ? static_cast<size_t>(entry->m_size) : 0;
    const bool parsed = gSettings.readFromMemory(bytes, size);
    gResourceManager->releaseByName(settingsName);
    if (!parsed)
        return false;
    gLanguage = gSettings.getString("lang");
    return true;
}

bool gGameContext::loadEdition()
{
    if (!gEditionStore.load(kEditionsFile, nullptr))
        return false;
    return gEditionStore.selectEdition(gSettings.getString("edition"));
}

const KES::gPlist& gGameContext::getEdition()
{
    return gEditionStore.getCurrent();
}

std::string gGameContext::getSaveFolder()
{
    const std::string appData = KCPaths::appDataDir();
    const std::string company = getEdition().getString("company");
    const std::string product = getEdition().getString("product");
    // Without a data folder, or with pieces that would climb out of it,
    // there is no save folder: settings and profiles then stay unsaved.
    if (appData.empty() || !isSafeFolderPiece(company) || !isSafeFolderPiece(product))
        return std::string();
    return appData + "/" + company + "/" + product + "/";
}

bool gGameContext::readUserSettings(const std::string& settingsName)
{
    const std::string folder = getSaveFolder();
    if (folder.empty())
        return false;
    pugi::xml_document document;
    if (!document.load_file((folder + settingsName).c_str()))
        return false;
    KES::gPlist user;
    // A damaged user copy only means a first run; it must never stop the game.
    try
    {
        if (!user.readFromXml(document.document_element()))
            return false;
    }
    catch (...)
    {
        return false;
    }
    gSettings.setBool("fullscreen", user.getBool("fullscreen"));
    gSettings.setString("player_hash",
                        user.has("player_hash") ? user.getString("player_hash") : std::string());
    return true;
}

void gGameContext::writeSettings()
{
    const std::string folder = getSaveFolder();
    if (folder.empty())
        return;
    if (plat::getPathKind(folder) == plat::PathKind::None && !plat::createFolderChain(folder))
        return;
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("root");
    root.append_attribute("version") = "1.0";
    if (!gSettings.writeToXml(root))
        return;
    StringWriter writer;
    document.save(writer, "\t", pugi::format_default | pugi::format_write_bom, pugi::encoding_utf8);
    // Written whole beside the old copy and renamed over it, so a crash
    // mid-write never leaves a truncated settings file.
    plat::writeFileAtomic(folder + "game.plist", writer.text);
}

bool gGameContext::isFullscreen()
{
    return gSettings.getBool("fullscreen");
}

void gGameContext::setFullscreen(bool fullscreen)
{
    gSettings.setBool("fullscreen", fullscreen);
}

std::string gGameContext::getPlayerHash()
{
    return gSettings.has("player_hash") ? gSettings.getString("player_hash") : "";
}

void gGameContext::setPlayerHash(const std::string& hash)
{
    gSettings.setString("player_hash", hash);
}
