#pragma once

#include <string>

#include "engine/core/value_types.h"

namespace KES
{
class G_SPRITE;
}

// A row of page dots centred on a transform: one dot per page, the current
// one drawn with frame 0 of a two-frame texture and the others with frame 1.
class KCPageDots
{
  public:
    KCPageDots();
    explicit KCPageDots(const std::string& textureName);
    ~KCPageDots();
    KCPageDots(const KCPageDots&) = delete;
    KCPageDots& operator=(const KCPageDots&) = delete;

    void setTexture(const std::string& name);
    // Binds the texture; one dot is half the texture wide.
    void loadResources();
    void releaseResources();

    int getPageCount() const { return m_pageCount; }
    void setPageCount(int count);
    int getCurrentPage() const { return m_currentPage; }
    // Taken only when 0 <= page < page count.
    void setCurrentPage(int page);
    void nextPage() { setCurrentPage(m_currentPage + 1); }
    void previousPage() { setCurrentPage(m_currentPage - 1); }

    void setParentTransform(KES::KS_TRANSFORM3* transform) { m_transform.parent = transform; }
    void setPosition(float x, float y) { m_transform.setPositionXY(x, y); }
    KES::KS_TRANSFORM3& getTransform() { return m_transform; }
    float getDotWidth() const;

    // Nothing with fewer than two pages.
    void draw();

  private:
    KES::G_SPRITE* m_sprite = nullptr;
    KES::KS_TRANSFORM3 m_transform;
    int m_pageCount = 0;
    int m_currentPage = 0;
};
