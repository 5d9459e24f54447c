#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/animation.h"

namespace pugi
{
class xml_node;
}

// One typed condition of a trophy: the target sits in the field of its value
// type, the others stay 0.
struct KS_TROPHY_CONDITION
{
    enum ValueType
    {
        kBool = 0,
        kFloat = 1,
        kInt = 2,
        kUnsigned = 3,
    };
    enum Operator
    {
        kGreater = 0,
        kLess = 1,
        kEqual = 2,
        kNotEqual = 3,
        kGreaterOrEqual = 4,
        kLessOrEqual = 5,
    };

    std::string name;
    bool boolTarget = false;
    float floatTarget = 0.0f;
    int intTarget = 0;
    unsigned uintTarget = 0;
    int valueType = kBool;
    int op = kGreaterOrEqual;
};

// The value handed to a trophy update; the caller fills the field the
// trophy's condition reads.
struct KS_TROPHY_VALUE
{
    std::string name;
    bool boolValue = false;
    float floatValue = 0.0f;
    int intValue = 0;
    unsigned uintValue = 0;

    // A count in every numeric form, so a condition typed int, uint or float
    // reads the same number; the bool field is left as it is.
    void setCount(int count);
};

// How far value goes towards the condition; 1 or more means met. "==" and
// ">=" on numbers are the ratio to the target, so both mean "at least".
float trophyConditionProgress(const KS_TROPHY_CONDITION& condition, const KS_TROPHY_VALUE& value);

namespace KES
{
// One trophy: a single condition on a value the game feeds it. The screens
// read name, gc_id, desc and bonus directly.
class G_TROPHY
{
  public:
    G_TROPHY() = default;
    G_TROPHY(const G_TROPHY&) = delete;
    G_TROPHY& operator=(const G_TROPHY&) = delete;

    void readXml(const pugi::xml_node& element);

    // True only when this value has just achieved the trophy; an achieved
    // trophy, or one without exactly one condition, answers false.
    bool check(const KS_TROPHY_VALUE& value);
    bool isAchieved() const { return achieved; }
    void setAchieved(bool value) { achieved = value; }
    G_ANIMATION& getImageOpen() { return image_open; }
    G_ANIMATION& getImageClose() { return image_close; }
    const std::vector<KS_TROPHY_CONDITION>& getConditions() const { return conditions; }

    std::string name;
    std::string gc_id;
    std::string desc;
    G_ANIMATION image_open;
    G_ANIMATION image_close;
    int bonus = 0;

  private:
    bool achieved = false;
    std::vector<KS_TROPHY_CONDITION> conditions;
};
} // namespace KES

// The trophies of the edition's trophy file, in file order.
class KCTrophyManager
{
  public:
    // False for an absent element; otherwise every child element becomes a
    // trophy.
    bool load(const pugi::xml_node& element);
    KES::G_TROPHY* findTrophy(const std::string& name) const;
    // False for a name no trophy has; otherwise the trophy's check.
    bool update(const std::string& name, const KS_TROPHY_VALUE& value);
    void resetAll();
    const std::vector<std::unique_ptr<KES::G_TROPHY>>& trophies() const { return m_trophies; }

  private:
    std::vector<std::unique_ptr<KES::G_TROPHY>> m_trophies;
};
