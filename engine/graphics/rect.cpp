#include "engine/graphics/rect.h"

#include <cstdlib>
#include <vector>

namespace KES
{

void KS_RECTf::setFromText(const char* text)
{
    if (!text)
        return;
    std::vector<std::string> pieces;
    std::string piece;
    for (const char* c = text; *c; ++c)
    {
        if (*c == ' ')
        {
            pieces.push_back(piece);
            piece.clear();
        }
        else
        {
            piece += *c;
        }
    }
    pieces.push_back(piece);
    if (pieces.size() <= 3)
        return;
    p0.x = float(std::atof(pieces[0].c_str()));
    p0.y = float(std::atof(pieces[1].c_str()));
    p1.x = float(std::atof(pieces[2].c_str()));
    p1.y = float(std::atof(pieces[3].c_str()));
}

} // namespace KES
