#pragma once

class KCWindow;
namespace pugi
{
class xml_document;
}

// The HUD's window factory: a new window loaded from the document when its
// root names a HUD "_type" and a "_name"; null otherwise.
KCWindow* createHudWindow(const pugi::xml_document& document);
