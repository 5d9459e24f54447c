#pragma once

#include "engine/core/value_types.h"

namespace KES
{
struct KS_TEXTURE;
class KC_QUAD_MESH;
} // namespace KES

// How the card sheet texture is cut: 13 columns by 6 rows of equal cells.
// Rows 0 to 3 hold the faces suit by suit (the cell of a face is the card's
// value), row 4 the thirteen backs, row 5 the bases, overlays and marks.
class gcCardSheet
{
  public:
    static constexpr int kColumns = 13;
    static constexpr int kRows = 6;
    static constexpr int kLastBackCell = 64;
    static constexpr int kBaseCell = 65;
    static constexpr int kTargetBaseCell = 66;
    static constexpr int kTargetBackCell = 67;
    static constexpr int kHighlightCell = 68;
    static constexpr int kJokerCell = 70;
    static constexpr int kBonusCell = 71;

    gcCardSheet() = default;

    // A different texture is stored and the cell size follows from its
    // pixel size (integer divisions by the grid).
    void setTexture(KES::KS_TEXTURE* texture);
    KES::KS_TEXTURE* getTexture() const { return m_texture; }
    void setBackIndex(int index) { m_backIndex = index; }
    int getBackIndex() const { return m_backIndex; }
    const KES::KS_POINTf& getCellSize() const { return m_cellSize; }

    // 52 + back index: the back cells run along row 4.
    int backCell() const { return kLastBackCell + m_backIndex - kColumns + 1; }

    // Each gives the layer the sheet's texture (the renderer's default one
    // while the sheet has none), one cell's size and texels, and the centre
    // hot spot; transform is the layer's own, parented to its card.
    void setBase(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const;
    void setBack(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const;
    void setTargetBack(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const;
    void setFace(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform, int value) const;
    void setTargetBase(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const;
    void setBonus(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const;
    void setHighlight(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const;
    void setJoker(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const;

    void setCell(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform, int cell) const;

  private:
    KES::KS_TEXTURE* m_texture = nullptr;
    int m_backIndex = 0;
    KES::KS_POINTf m_cellSize;
};
