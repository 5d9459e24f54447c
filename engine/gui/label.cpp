/*
 * Shows a wide string through a text mesh placed by the widget's transform. The first successful
 * load reads the glyphs, and later loads and releases only swap the mesh between the font texture
 * and the renderer's default one. The default texture therefore doubles as the mark that no font
 * texture is held.
 */
#include "engine/gui/label.h"

#include "engine/core/text.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"

namespace KES
{

static KS_TEXTURE* defaultTexture()
{
    KCRenderer* renderer = KCRenderer::instance();
    return renderer ? renderer->getDefaultTexture() : nullptr;
}

KC_GUI_WLABEL::KC_GUI_WLABEL(int32_t id, const std::string& fontName, const std::string& fontTextureName,
                             const std::wstring& text)
    : KC_GUI_OBJECT(id), m_text(text), m_fontName(fontName), m_fontTextureName(fontTextureName)
{
    m_typeId = kGuiTypeLabel;
    m_mesh.setParentTransform(m_transform);
    m_mesh.setTexture(defaultTexture());
}

KC_GUI_WLABEL::~KC_GUI_WLABEL()
{
    releaseResources();
}

void KC_GUI_WLABEL::loadResources()
{
    if (!gResourceManager)
        return;
    if (m_loaded)
    {
        // Only a released label takes the texture again, so repeated loads add no further
        // references.
        if (m_mesh.getTexture() == defaultTexture())
            m_mesh.setTexture(gResourceManager->getTexture(m_fontTextureName));
        return;
    }
    KS_TEXTURE* texture = gResourceManager->getTexture(m_fontTextureName);
    pugi::xml_document* document = gResourceManager->getXml(m_fontName);
    if (!document)
    {
        // Without glyphs the label stays unloaded and the next load tries
        // again; the texture taken for it goes back so retries do not pile
        // up references.
        if (texture != defaultTexture())
            gResourceManager->releaseTexture(texture);
        return;
    }
    m_loaded = true;
    // Asks for one character more than the text holds: 5 characters request 6.
    m_mesh.load(document, texture, unsigned(m_text.size() + 1));
    if (m_lineHeight != 0)
        m_mesh.setLineHeight(m_lineHeight);
    gResourceManager->release(document);
}

void KC_GUI_WLABEL::releaseResources()
{
    KS_TEXTURE* fallback = defaultTexture();
    KS_TEXTURE* texture = m_mesh.getTexture();
    // Makes a second release do nothing, which the destructor relies on after an explicit release.
    if (texture == fallback || !texture)
        return;
    if (gResourceManager)
        gResourceManager->releaseTexture(texture);
    m_mesh.setTexture(fallback);
}

void KC_GUI_WLABEL::draw()
{
    if (!m_visible)
        return;
    m_mesh.drawText(0.0f, 0.0f, m_text);
}

void KC_GUI_WLABEL::setAlpha(float alpha)
{
    // Starts from the current colour so that only its alpha changes.
    KS_COLORf color(m_mesh.getColor().toUint32());
    color.a = alpha;
    m_mesh.setColorf(color);
}

void KC_GUI_WLABEL::setText(const std::wstring& text)
{
    m_text = text;
    m_mesh.reserve(unsigned(m_text.size()));
}

void KC_GUI_WLABEL::setTextUtf8(const std::string& text)
{
    m_text = utf8ToWide(text);
    // Reserves for the larger count: a two-byte "é" is 2 bytes but one wide character.
    m_mesh.reserve(unsigned(text.size() > m_text.size() ? text.size() : m_text.size()));
}

} // namespace KES
