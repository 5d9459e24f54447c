#pragma once

#include <map>
#include <string>

#include "engine/core/value_types.h"

namespace pugi
{
class xml_node;
}

namespace KES
{
class G_TEXT_MESH;
}

// The game's fonts by name, read from the font list; owns them.
class KCFontManager
{
  public:
    // Room each listed font gets for one drawn text.
    static constexpr unsigned kFontCapacity = 600;

    KCFontManager() = default;
    ~KCFontManager();
    KCFontManager(const KCFontManager&) = delete;
    KCFontManager& operator=(const KCFontManager&) = delete;

    // Every child element with "name", "texture" and "xml" becomes a font;
    // the first of a name wins. A font document that cannot be read ends the
    // program through the load-error box. Returns 1.
    int load(const pugi::xml_node& node);
    // Exact name; null when unknown.
    KES::G_TEXT_MESH* getFont(const std::string& name) const;
    // Hands every font's texture back and lets the resource manager collect;
    // the fonts keep their (now stale) texture pointers.
    void releaseTextures();
    size_t fontCount() const { return m_fonts.size(); }

  private:
    std::map<std::string, KES::G_TEXT_MESH*> m_fonts;
};

// How HUD elements name a font, a colour and an alignment in their XML:
// "fntName" (required), "fntColor" (hexadecimal AARRGGBB), "fntHotSpot" (a
// hot-spot name).
struct KS_FONT_STYLE
{
    KES::G_TEXT_MESH* font = nullptr;
    std::string fontName;
    KES::KS_COLOR color;
    int hotSpot = 4;

    // True when the named font was found.
    bool load(const pugi::xml_node& node, const KCFontManager* manager);
    bool hasFont() const { return font != nullptr; }
};
