/*
 * Holds the shared state object and the parts of the context that come from resource files: the
 * mounted resource lists, the letterbox bars and the card face names. Each loader fetches an XML
 * document from the resource manager, copies what it needs into the state and releases the
 * document by name. The bars are then drawn from that state by layoutEars, which leaves the
 * geometry to computeEarLayout, a function that works from its arguments alone.
 */
#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/data/paths.h"
#include "engine/data/plist.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"
#include "game/logic/game_context.h"
#include "game/logic/game_context_state.h"
#include "platform/os/file_system.h"

namespace gContextState
{

// The state is built on the first call and lasts until the process ends, so it is still there
// after free has deleted the managers.
State& get()
{
    static State state;
    return state;
}

// Textures are given back before the sprites that hold them are deleted. The slots are nulled, so
// calling it again does nothing; loadEars relies on that when there are no bars yet.
void deleteEars()
{
    State& s = get();
    if (s.earTile)
        s.earTile->releaseTexture();
    if (s.earLine)
        s.earLine->releaseTexture();
    delete s.earTile;
    s.earTile = nullptr;
    delete s.earLine;
    s.earLine = nullptr;
}

} // namespace gContextState

namespace
{

// Texture addressing field of the render-state word: bit 15 wraps U, bit 16
// wraps V.
constexpr uint32_t kWrapU = 1u << 15;
constexpr uint32_t kWrapV = 1u << 16;

// A plain file with the given name doesn't count as a folder.
bool folderExists(const std::string& folder)
{
    // The resource folder is the working folder, so a relative name is
    // looked up from there.
    return plat::getPathKind(folder) == plat::PathKind::Folder;
}

} // namespace

bool gGameContext::mountResourceLists(const std::string& listName)
{
    gContextState::State& s = gContextState::get();
    if (!gResourceManager)
        return false;
    pugi::xml_document* document = gResourceManager->getXml(listName);
    if (!document)
        return false;
    // Old lists are dropped only once the new document is there, so a missing list file leaves the
    // current mounts alone.
    if (!s.mountedLists.empty())
        unmountResourceLists();

    // The resource manager refuses names that are absolute or climb out of
    // the resource folder (-1), so such a list entry is neither mounted nor
    // remembered.
    for (pugi::xml_node child : document->first_child().children())
    {
        const pugi::xml_attribute value = child.attribute("value");
        if (!value)
            continue;
        if (gResourceManager->mount(value.value()) != -1)
            s.mountedLists.push_back(value.value());
    }
    // Released after the loop, because the nodes and the texts read from them belong to the
    // document.
    gResourceManager->releaseByName(listName);

    // A "lang" of "en" gives "data/en". When this check fails the lists above are already mounted
    // and remembered, and unmountResourceLists is what takes them down.
    s.languageFolder = "data/" + getSettings().getString("lang");
    if (!KCPaths::isContainedRelativePath(s.languageFolder) || !folderExists(s.languageFolder))
        return false;
    gResourceManager->mount(s.languageFolder.c_str());
    return true;
}

// The language folder is kept apart from the lists and unmounted last. Its name is not cleared, so
// getLanguageFolder still returns it afterwards.
void gGameContext::unmountResourceLists()
{
    gContextState::State& s = gContextState::get();
    if (gResourceManager)
    {
        for (const std::string& name : s.mountedLists)
            gResourceManager->unmount(name.c_str());
        if (!s.languageFolder.empty())
            gResourceManager->unmount(s.languageFolder.c_str());
    }
    s.mountedLists.clear();
}

const std::vector<std::string>& gGameContext::getMountedLists()
{
    return gContextState::get().mountedLists;
}
const std::string& gGameContext::getLanguageFolder()
{
    return gContextState::get().languageFolder;
}

void gGameContext::loadEars()
{
    pugi::xml_document* document = gResourceManager ? gResourceManager->getXml(kEarsFile) : nullptr;
    abortIfXmlMissing(document, kEarsFile);
    if (!document)
        return;
    gContextState::State& s = gContextState::get();
    // Earlier bars are deleted only after the document was found, so a repeated load replaces them
    // without leaking.
    gContextState::deleteEars();
    const pugi::xml_node root = document->first_child();
    // The bars repeat their pictures across their size: the tile in both
    // directions, the line only down its length.
    s.earTile = new KES::G_SPRITE(root.child("ear_tile"));
    s.earTile->m_mesh.m_stateWord |= kWrapU | kWrapV;
    s.earLine = new KES::G_SPRITE(root.child("ear_line"));
    // Clears the U bit and sets the V bit, leaving the other state bits alone: a word of 0x8000
    // becomes 0x10000.
    s.earLine->m_mesh.m_stateWord = (s.earLine->m_mesh.m_stateWord & ~kWrapU) | kWrapV;
    s.earTile->acquireTexture();
    s.earLine->acquireTexture();
    gResourceManager->releaseByName(kEarsFile);
}

// Returns an invisible layout when bars are off, the desktop is unmeasured or neither side flag is
// set. The size test also protects the division by desktop.y below.
gEarLayout gGameContext::computeEarLayout(bool drawBars, bool wider, bool taller, KES::KS_POINT window,
                                          KES::KS_POINT desktop, KES::KS_POINTf lineTextureSize)
{
    gEarLayout layout;
    if (!drawBars || desktop.x <= 0 || desktop.y <= 0)
        return layout;
    const int w = window.x;
    const int h = window.y;
    if (wider)
    {
        // The width the design area takes on the desktop at full height; the
        // integer halving rounds toward zero.
        const int scaledWidth = static_cast<int>(static_cast<float>(desktop.x) / desktop.y * h);
        layout.visible = true;
        // For a 1920x1080 desktop and a 1024x768 window, scaledWidth is 1365, half the surplus of
        // 341 is 170, and the tile becomes 510 wide, three times the bar.
        layout.tileSize =
            KES::KS_POINTf(static_cast<float>(3 * ((scaledWidth - w) / 2)), static_cast<float>(h));
        layout.lineSize = KES::KS_POINTf(lineTextureSize.x, static_cast<float>(h));
        layout.placements[0] = {0, KES::KS_POINTf(static_cast<float>(w), 0.0f)};
        layout.placements[1] = {2, KES::KS_POINTf(0.0f, 0.0f)};
    }
    else if (taller)
    {
        layout.visible = true;
        // For a 1280x1024 desktop and a 1024x768 window, each bar is (1024 - 768) / 2 = 128 high.
        // Here the desktop height is used unscaled, unlike the width above.
        layout.tileSize = KES::KS_POINTf(static_cast<float>(w), static_cast<float>((desktop.y - h) / 2));
        layout.lineSize = KES::KS_POINTf(static_cast<float>(desktop.x), lineTextureSize.y);
        layout.placements[0] = {0, KES::KS_POINTf(0.0f, static_cast<float>(h))};
        layout.placements[1] = {6, KES::KS_POINTf(0.0f, 0.0f)};
    }
    return layout;
}

void gGameContext::layoutEars()
{
    gContextState::State& s = gContextState::get();
    if (!gApplication)
        return;
    if (!s.earTile || !s.earLine)
        return;
    // A windowed game on a platform that isn't mobile gets no bars, whatever the side flags say.
    const bool drawBars = isFullscreen() || isMobilePlatform();
    KES::KS_POINTf lineTexture;
    // Without a texture the line size keeps its default value.
    if (const KES::KS_TEXTURE* texture = s.earLine->getTexture())
        lineTexture = KES::KS_POINTf(static_cast<float>(texture->width), static_cast<float>(texture->height));
    const gEarLayout layout = computeEarLayout(drawBars, s.wider, s.taller, gApplication->m_windowSize,
                                               gApplication->m_desktopSize, lineTexture);
    if (!layout.visible)
        return;
    s.earTile->setSizeFromPoint(layout.tileSize);
    s.earLine->setSizeFromPoint(layout.lineSize);
    // Texel windows from the sizes make the textures repeat across the bars.
    s.earTile->setTexelFromSize();
    s.earLine->setTexelFromSize();
    // The tile is drawn at both places before the line, so the line lies on top. The hot spot is
    // set anew before each draw, as the two places use different ones.
    for (KES::G_SPRITE* sprite : {s.earTile, s.earLine})
    {
        for (const gEarLayout::Placement& place : layout.placements)
        {
            sprite->setHotSpot(place.hotSpot);
            sprite->m_mesh.drawAt(place.position.x, place.position.y, 0.0f, 1.0f);
        }
    }
}

KES::G_SPRITE* gGameContext::getEarTile()
{
    return gContextState::get().earTile;
}
KES::G_SPRITE* gGameContext::getEarLine()
{
    return gContextState::get().earLine;
}

// Unlike loadEars, a missing file is no fatal matter here: the map just stays as it was.
void gGameContext::loadCardFaces()
{
    gContextState::State& s = gContextState::get();
    pugi::xml_document* document = gResourceManager ? gResourceManager->getXml(kCardFacesFile) : nullptr;
    if (!document)
        return;
    for (pugi::xml_node child : document->first_child().children())
    {
        // Skips comments and other nodes that aren't elements; they have no attributes and would
        // be entered under id 0 with an empty name.
        if (child.type() != pugi::node_element)
            continue;
        // insert keeps the first file of a repeated id.
        s.cardFaces.insert({child.attribute("id").as_int(), child.attribute("file").value()});
    }
    gResourceManager->releaseByName(kCardFacesFile);
}

// The lookup inserts an empty text for an unknown id, so it can grow the map getCardFaces returns,
// and a later loadCardFaces won't replace that entry.
std::string gGameContext::getCardFacesFile(int id)
{
    return gContextState::get().cardFaces[id];
}

const std::map<int, std::string>& gGameContext::getCardFaces()
{
    return gContextState::get().cardFaces;
}
