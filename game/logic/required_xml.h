#pragma once

#include <string>

namespace pugi
{
class xml_document;
class xml_node;
} // namespace pugi

// Documents the game cannot run without, fetched through the resource
// manager. A missing or malformed one ends the program with the load-error
// box naming it.
pugi::xml_document* requireXml(const std::string& name);
// The first element of such a document. The document is not handed back: the
// resource manager keeps it until its next garbage collection.
pugi::xml_node requiredRoot(const std::string& name);
// Hands a fetched document back to the resource manager; null is ignored.
void releaseXml(pugi::xml_document* document);
