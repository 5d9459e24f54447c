#pragma once

#include <deque>
#include <iosfwd>
#include <map>
#include <string>

#include "engine/data/plist.h"
#include "engine/gui/tutorial_sequence.h"
#include "game/logic/pack_progress.h"

namespace KES
{
struct KS_TEXTURE;
}
namespace pugi
{
class xml_node;
}

// The engine's part of a profile: name, volumes and the two flags.
class KCPlayer : public KITutorialPlayer
{
  public:
    KCPlayer() = default;
    KCPlayer(const KCPlayer&) = default;
    KCPlayer& operator=(const KCPlayer&) = delete;
    ~KCPlayer() override = default;

    // Missing attributes read as empty, 0 and false.
    virtual bool readXml(const pugi::xml_node& element);
    virtual void writeXml(pugi::xml_node element) const;
    // The binary form; false when the stream ends early or is damaged.
    virtual bool readStream(std::istream& in);
    virtual void writeStream(std::ostream& out) const;

    const std::wstring& getName() const { return m_name; }
    std::string getNameUtf8() const;
    void setName(const std::wstring& name) { m_name = name; }
    float getSoundVolume() const { return m_soundVolume; }
    void setSoundVolume(float volume) { m_soundVolume = volume; }
    float getMusicVolume() const { return m_musicVolume; }
    void setMusicVolume(float volume) { m_musicVolume = volume; }
    bool isTutorialPassed() const override { return m_passedTutorial; }
    void setTutorialPassed(bool passed) override { m_passedTutorial = passed; }

    std::map<std::string, int> m_items;
    std::wstring m_name;
    float m_soundVolume = 50.0f;
    float m_musicVolume = 50.0f;
    bool m_passedTutorial = false;
    bool m_gameCursor = true;
};

// The game's profile: the counters, the difficulty and the progress through
// the packs in both difficulty lists.
class gPlayer_Solitaire : public KCPlayer
{
  public:
    typedef std::deque<gPackProgress> PackList;
    // List selector: 0 easy, 1 hard, anything else the current list.
    static constexpr int kListEasy = 0;
    static constexpr int kListHard = 1;
    static constexpr int kListCurrent = 2;

    gPlayer_Solitaire();
    // The copy a new profile is made from the template with: everything but
    // the counters' change function and the card-face texture.
    gPlayer_Solitaire(const gPlayer_Solitaire& source);
    gPlayer_Solitaire& operator=(const gPlayer_Solitaire&) = delete;
    ~gPlayer_Solitaire() override;

    bool readXml(const pugi::xml_node& element) override;
    void writeXml(pugi::xml_node element) const override;
    bool readStream(std::istream& in) override;
    void writeStream(std::ostream& out) const override;
    // True when the last readXml met a "plist" block it could not read (the
    // counters then kept what they held before).
    bool hadDamagedProperties() const { return m_damagedProperties; }

    void setDefaultProperties();
    KES::gPlist& getProperties() { return m_properties; }
    const KES::gPlist& getProperties() const { return m_properties; }
    int getProperty(const std::string& name) const { return m_properties.getInt(name); }
    void addProperty(const std::string& name, int amount);
    // Never stores less than 0.
    void subtractProperty(const std::string& name, int amount);
    void setProperty(const std::string& name, int value);
    void setPropertyListener(void* listener, KES::gPlist::ChangeFunction function);

    int getDifficulty() const { return m_difficulty; }
    // 0 makes the easy list current, anything else the hard list.
    void setDifficulty(int difficulty) { m_difficulty = difficulty; }

    PackList& getPacksEasy() { return m_packsEasy; }
    PackList& getPacksHard() { return m_packsHard; }
    const PackList& getPacksEasy() const { return m_packsEasy; }
    const PackList& getPacksHard() const { return m_packsHard; }
    // Derived from the difficulty each time, so a copied profile can never
    // point into its source's lists.
    PackList& getCurrentList() { return m_difficulty == 0 ? m_packsEasy : m_packsHard; }
    const PackList& getCurrentList() const { return m_difficulty == 0 ? m_packsEasy : m_packsHard; }
    PackList& getList(int list);
    const PackList& getList(int list) const;

    gPackProgress* findPackProgress(const std::string& packName, int list);
    gLevelInfo* getLevelInfo(const std::string& packName, int level, int list);

    void openNextLevel(const std::string& packName, int list);
    void ensurePackProgress(const std::string& packName, int list);
    void setHardLastLevel(const std::string& packName, int level);
    bool isSecondEasyPackOpen() const;
    int getEasyScore() const;
    int getHardScore() const;
    // A record whose pack is not in the game's pack list is never perfect.
    int countPerfectPacks(int list) const;
    int countPacksWithScore(int minimum, int list) const;

    void loadCardFaces();
    void releaseCardFaces();
    KES::KS_TEXTURE* getCardFaces() const { return m_cardFaces; }

  private:
    KES::gPlist m_properties;
    PackList m_packsEasy;
    PackList m_packsHard;
    int m_difficulty = 0;
    KES::KS_TEXTURE* m_cardFaces = nullptr;
    // The resource name m_cardFaces came from; empty for the default texture.
    std::string m_cardFacesName;
    bool m_damagedProperties = false;
};
