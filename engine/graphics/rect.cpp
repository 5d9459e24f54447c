/*
 * Fills a rectangle from text: "10 20 110 70" gives the corners (10, 20) and (110, 70), and pieces
 * after the fourth are ignored.
 */
#include "engine/graphics/rect.h"

#include "engine/core/text.h"

namespace KES
{

void KS_RECTf::setFromText(const char* text)
{
    if (!text)
        return;
    const std::deque<std::string> pieces = splitString(text, ' ', true);
    if (pieces.size() <= 3)
        return;
    p0.x = float(parseDoubleC(pieces[0].c_str()));
    p0.y = float(parseDoubleC(pieces[1].c_str()));
    p1.x = float(parseDoubleC(pieces[2].c_str()));
    p1.y = float(parseDoubleC(pieces[3].c_str()));
}

} // namespace KES
