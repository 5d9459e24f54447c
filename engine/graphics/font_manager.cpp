/*
 * Builds text meshes from an XML font list and looks them up by name, for HUD elements too, whose
 * style attributes are resolved against the same map. Documents and textures come from the global
 * resource manager: a document goes back once its font is built, a texture when releaseTextures is
 * called. Pointers handed out stay owned by the manager and end with it.
 */
#include "engine/graphics/font_manager.h"

#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/text_mesh.h"

using KES::G_TEXT_MESH;

KCFontManager::~KCFontManager()
{
    for (auto& entry : m_fonts)
        delete entry.second;
    m_fonts.clear();
}

int KCFontManager::load(const pugi::xml_node& node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        const pugi::xml_attribute name = child.attribute("name");
        const pugi::xml_attribute texture = child.attribute("texture");
        const pugi::xml_attribute xml = child.attribute("xml");
        if (!name || !texture || !xml)
            continue;
        // Tested before anything is fetched, so a repeated name neither takes resources nor
        // replaces a font already handed out.
        if (m_fonts.count(name.as_string()))
            continue;
        pugi::xml_document* document = gResourceManager ? gResourceManager->getXml(xml.as_string()) : nullptr;
        abortIfXmlMissing(document, xml.as_string());
        if (!document)
            continue;
        // No null test is needed here: a non-null document proves the resource manager exists.
        KES::KS_TEXTURE* glyphs = gResourceManager->getTexture(texture.as_string());
        G_TEXT_MESH* font = new G_TEXT_MESH();
        font->load(document, glyphs, kFontCapacity);
        gResourceManager->release(document);
        m_fonts[name.as_string()] = font;
    }
    return 1;
}

G_TEXT_MESH* KCFontManager::getFont(const std::string& name) const
{
    auto it = m_fonts.find(name);
    return it == m_fonts.end() ? nullptr : it->second;
}

void KCFontManager::releaseTextures()
{
    if (!gResourceManager)
        return;
    for (auto& entry : m_fonts)
        gResourceManager->releaseTexture(entry.second->getTexture());
    // Collecting after the loop lets a single pass see all the textures just given back.
    gResourceManager->collectGarbage();
}

// The font pointer is borrowed from the manager. Absent colour or hot-spot attributes keep their
// present values, and an unknown hot-spot name gives 4, the centre. When the font is unknown, the
// other fields have already been changed.
bool KS_FONT_STYLE::load(const pugi::xml_node& node, const KCFontManager* manager)
{
    if (!node || !manager)
        return false;
    const pugi::xml_attribute name = node.attribute("fntName");
    if (!name)
        return false;
    fontName = name.as_string();
    if (const pugi::xml_attribute c = node.attribute("fntColor"))
        color.setFromHex(c.as_string());
    if (const pugi::xml_attribute h = node.attribute("fntHotSpot"))
        hotSpot = hotSpotFromName(h.as_string());
    font = manager->getFont(fontName);
    return font != nullptr;
}
