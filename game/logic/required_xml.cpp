/*
 * Fetches XML documents through the global resource manager and passes each result to the
 * missing-document check before use. Having no manager counts as a missing document.
 */
#include "game/logic/required_xml.h"

#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/data/resource_manager.h"

pugi::xml_document* requireXml(const std::string& name)
{
    pugi::xml_document* document = gResourceManager != nullptr ? gResourceManager->getXml(name) : nullptr;
    abortIfXmlMissing(document, name);
    return document;
}

pugi::xml_node requiredRoot(const std::string& name)
{
    pugi::xml_document* document = requireXml(name);
    // An empty node stands in when there is no document, so null is not dereferenced.
    return document != nullptr ? document->document_element() : pugi::xml_node();
}

void releaseXml(pugi::xml_document* document)
{
    if (document != nullptr && gResourceManager != nullptr)
        gResourceManager->release(document);
}
