/*
 * Draws one dot per page from a single sprite whose texture holds two frames side by side.
 * loadResources() has to run before draw(), because it sets the dot size that also spaces the row.
 */
#include "engine/gui/page_dots.h"

#include "engine/graphics/sprite.h"

KCPageDots::KCPageDots() : m_sprite(new KES::G_SPRITE()) {}

KCPageDots::KCPageDots(const std::string& textureName) : m_sprite(new KES::G_SPRITE(textureName)) {}

KCPageDots::~KCPageDots()
{
    delete m_sprite;
}

void KCPageDots::setTexture(const std::string& name)
{
    m_sprite->setTextureName(name);
}

void KCPageDots::loadResources()
{
    m_sprite->acquireTexture();
    if (const KES::KS_TEXTURE* texture = m_sprite->getTexture())
        m_sprite->setSize(float(texture->width / 2), float(texture->height));
    m_sprite->setHotSpot(3);
}

void KCPageDots::releaseResources()
{
    m_sprite->releaseTexture();
}

void KCPageDots::setPageCount(int count)
{
    m_pageCount = count;
}

void KCPageDots::setCurrentPage(int page)
{
    // The count must be set before the page: at the starting count of 0 every page is refused.
    if (page >= 0 && page < m_pageCount)
        m_currentPage = page;
}

float KCPageDots::getDotWidth() const
{
    return m_sprite->getWidth();
}

void KCPageDots::draw()
{
    if (m_pageCount < 2)
        return;
    KES::KS_TRANSFORM3 world;
    m_transform.composeWithParents(world);
    const float w = m_sprite->getWidth();
    // With 5 pages and dots 10 wide, 5 / 2 is cut to 2, so drawing starts 20 left of the
    // transform.
    const float left = world.position.x - w * float(m_pageCount / 2);
    for (int i = 0; i < m_pageCount; ++i)
    {
        m_sprite->setGridFrame(2, 1, i == m_currentPage ? 0 : 1);
        m_sprite->m_mesh.drawAt(left + w * float(i), world.position.y, 0.0f, 1.0f);
    }
}
