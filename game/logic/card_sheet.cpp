/*
 * Points the mesh layers of cards at cells of one shared texture. setTexture fixes the cell size,
 * and the named setters differ just in the cell number they hand to setCell, which does the work
 * on the layer. The sheet keeps no list of layers, so a new texture or back index reaches a layer
 * at its next setter call.
 */
#include "game/logic/card_sheet.h"

#include "engine/graphics/mesh.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite.h"

void gcCardSheet::setTexture(KES::KS_TEXTURE* texture)
{
    if (texture == m_texture)
        return;
    m_texture = texture;
    // Integer division drops the remainder: a width of 1000 gives cells 76 wide, which cover 988.
    if (texture)
        m_cellSize = KES::KS_POINTf(float(texture->width / kColumns), float(texture->height / kRows));
    else
        m_cellSize = KES::KS_POINTf();
}

void gcCardSheet::setCell(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform, int cell) const
{
    KES::KS_QUAD_FRAME frame;
    frame.texture = m_texture ? m_texture : KES::rendererDefaultTexture();
    frame.width = m_cellSize.x;
    frame.height = m_cellSize.y;
    if (layer.setFrame(&frame, transform) < 0)
    {
        // No texture at all (no renderer): keep the geometry so the card
        // still has a size and place for hit tests.
        layer.setSize(m_cellSize.x, m_cellSize.y);
        if (transform && layer.m_transform != transform)
        {
            // An owned transform is freed before its pointer is replaced. The new one belongs to
            // the caller, so the flag is cleared to keep the layer from deleting it.
            if (layer.m_ownsTransform)
                delete layer.m_transform;
            layer.m_transform = transform;
            layer.m_ownsTransform = false;
        }
    }
    layer.setGridFrame(kColumns, kRows, cell, false);
    layer.setHotSpot(4);
}

void gcCardSheet::setBase(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const
{
    setCell(layer, transform, kBaseCell);
}

void gcCardSheet::setBack(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const
{
    // The back index has to stay within 0 to 12: 12 gives cell 64, the last back, while 13 would
    // give 65, the base.
    setCell(layer, transform, backCell());
}

void gcCardSheet::setTargetBack(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const
{
    setCell(layer, transform, kTargetBackCell);
}

void gcCardSheet::setFace(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform, int value) const
{
    setCell(layer, transform, value);
}

void gcCardSheet::setTargetBase(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const
{
    setCell(layer, transform, kTargetBaseCell);
}

void gcCardSheet::setBonus(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const
{
    setCell(layer, transform, kBonusCell);
}

void gcCardSheet::setHighlight(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const
{
    setCell(layer, transform, kHighlightCell);
}

void gcCardSheet::setJoker(KES::KC_QUAD_MESH& layer, KES::KS_TRANSFORM3* transform) const
{
    setCell(layer, transform, kJokerCell);
}
