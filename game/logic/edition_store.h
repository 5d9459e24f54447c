#pragma once
#include <string>

#include "engine/data/plist.h"

class KCResourceManager;

// The edition list of this build (edition name -> dictionary of its keys) and
// a copy of the edition in force.
class KCEditionStore
{
  public:
    KCEditionStore() = default;

    // Reads the property list resource into the edition list, then selects
    // editionName when one is given. manager null: the global one.
    bool load(const std::string& resourceName, const char* editionName, KCResourceManager* manager = nullptr);
    // False, current edition unchanged, when the list lacks the name.
    bool selectEdition(const std::string& name);

    const KES::gPlist& getEditions() const { return m_editions; }
    const KES::gPlist& getCurrent() const { return m_current; }

  private:
    KES::gPlist m_editions;
    KES::gPlist m_current;
};

extern KCEditionStore gEditionStore;
