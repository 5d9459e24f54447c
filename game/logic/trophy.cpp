/*
 * Reads trophies from XML and decides when a value fed by the game achieves one.
 * KCTrophyManager::load builds a G_TROPHY from each child element, and readXml turns its
 * attributes and condition elements into typed targets. Later, update finds a trophy by name and
 * hands the value to check, which asks trophyConditionProgress for a number and treats 1 or more
 * as met. The achieved flag makes a trophy report once; it stays set until resetAll or setAchieved
 * clears it.
 */
#include "game/logic/trophy.h"

#include <cstring>

#include <pugixml.hpp>

namespace
{
// The match is exact and case-sensitive. Text other than the three numeric names, "bool" included,
// gives kBool, so a mistyped type ends up reading the bool field.
int valueTypeFromText(const char* text)
{
    if (std::strcmp(text, "int") == 0)
        return KS_TROPHY_CONDITION::kInt;
    if (std::strcmp(text, "float") == 0)
        return KS_TROPHY_CONDITION::kFloat;
    if (std::strcmp(text, "uint") == 0)
        return KS_TROPHY_CONDITION::kUnsigned;
    return KS_TROPHY_CONDITION::kBool;
}

// Compares whole strings, so "<" cannot be taken for "<=". An unlisted text falls back to "at
// least", the same as a condition's default.
int operatorFromText(const char* text)
{
    struct Entry
    {
        const char* text;
        int op;
    };
    static const Entry kOperators[] = {
        {"<", KS_TROPHY_CONDITION::kLess},    {"<=", KS_TROPHY_CONDITION::kLessOrEqual},
        {"==", KS_TROPHY_CONDITION::kEqual},  {">=", KS_TROPHY_CONDITION::kGreaterOrEqual},
        {">", KS_TROPHY_CONDITION::kGreater}, {"!=", KS_TROPHY_CONDITION::kNotEqual},
    };
    for (const Entry& entry : kOperators)
        if (std::strcmp(text, entry.text) == 0)
            return entry.op;
    return KS_TROPHY_CONDITION::kGreaterOrEqual;
}

// The comparison operators shared by every value type; "==" and ">=" are
// the callers' own.
template <class T> float compare(int op, T v, T t)
{
    switch (op)
    {
    case KS_TROPHY_CONDITION::kGreater:
        return v > t ? 1.0f : 0.0f;
    case KS_TROPHY_CONDITION::kLess:
        return v < t ? 1.0f : 0.0f;
    case KS_TROPHY_CONDITION::kNotEqual:
        return v != t ? 1.0f : 0.0f;
    case KS_TROPHY_CONDITION::kLessOrEqual:
        return v <= t ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

bool isAtLeast(int op)
{
    return op == KS_TROPHY_CONDITION::kEqual || op == KS_TROPHY_CONDITION::kGreaterOrEqual;
}
} // namespace

void KS_TROPHY_VALUE::setCount(int count)
{
    intValue = count;
    // A negative count would wrap to a huge unsigned number and meet uint targets, so -3 is stored
    // as 0 here while the int and float fields keep -3.
    uintValue = count < 0 ? 0u : unsigned(count);
    floatValue = float(count);
}

float trophyConditionProgress(const KS_TROPHY_CONDITION& condition, const KS_TROPHY_VALUE& value)
{
    // The value's name must equal the condition's name, which is separate from the trophy name
    // that update searches by.
    if (condition.name != value.name)
        return 0.0f;
    const int op = condition.op;
    switch (condition.valueType)
    {
    case KS_TROPHY_CONDITION::kFloat:
        if (!isAtLeast(op))
            return compare(op, value.floatValue, condition.floatTarget);
        // A target of 0 has no ratio: any value of at least 0 reaches it.
        if (condition.floatTarget == 0.0f)
            return value.floatValue >= 0.0f ? 1.0f : 0.0f;
        // The fraction is kept: 2.5 towards 10 gives 0.25.
        return value.floatValue / condition.floatTarget;
    case KS_TROPHY_CONDITION::kInt:
        if (!isAtLeast(op))
            return compare(op, value.intValue, condition.intTarget);
        if (condition.intTarget == 0)
            return value.intValue >= 0 ? 1.0f : 0.0f;
        // The division is between whole numbers, before the cast: with a target of 10, 7 gives 0,
        // 10 gives 1 and 25 gives 2.
        return float(value.intValue / condition.intTarget);
    case KS_TROPHY_CONDITION::kUnsigned:
        if (!isAtLeast(op))
            return compare(op, value.uintValue, condition.uintTarget);
        if (condition.uintTarget == 0)
            return 1.0f;
        return float(value.uintValue / condition.uintTarget);
    default:
        // For a bool, "at least" means equal to the target: false against a true target gives 0,
        // and so does true against a false one.
        if (isAtLeast(op))
            return value.boolValue == condition.boolTarget ? 1.0f : 0.0f;
        return compare(op, value.boolValue, condition.boolTarget);
    }
}

namespace KES
{
void G_TROPHY::readXml(const pugi::xml_node& element)
{
    if (const pugi::xml_attribute a = element.attribute("name"))
        name = a.value();
    if (const pugi::xml_attribute a = element.attribute("gc_id"))
        gc_id = a.value();
    if (const pugi::xml_attribute a = element.attribute("desc"))
        desc = a.value();
    if (const pugi::xml_attribute a = element.attribute("image_open"))
        image_open.setTextureName(a.value());
    if (const pugi::xml_attribute a = element.attribute("image_close"))
        image_close.setTextureName(a.value());
    if (const pugi::xml_attribute a = element.attribute("bonus"))
        bonus = a.as_int(0);
    if (const pugi::xml_node node = element.child("image_open"))
        image_open.loadXml(node);
    if (const pugi::xml_node node = element.child("image_close"))
        image_close.loadXml(node);

    // The walk starts at the first "condition" but goes on over siblings of whatever name, so a
    // later element carrying the three attributes below also becomes a condition.
    for (pugi::xml_node node = element.child("condition"); node; node = node.next_sibling())
    {
        if (node.type() != pugi::node_element)
            continue;
        const pugi::xml_attribute type = node.attribute("value_type");
        const pugi::xml_attribute target = node.attribute("value");
        const pugi::xml_attribute op = node.attribute("operator");
        // An element lacking one of the three adds no condition.
        if (!type || !target || !op)
            continue;
        KS_TROPHY_CONDITION condition;
        condition.name = node.attribute("name").value();
        condition.valueType = valueTypeFromText(type.value());
        switch (condition.valueType)
        {
        case KS_TROPHY_CONDITION::kFloat:
            condition.floatTarget = target.as_float(0.0f);
            break;
        case KS_TROPHY_CONDITION::kInt:
            condition.intTarget = target.as_int(0);
            break;
        case KS_TROPHY_CONDITION::kUnsigned:
            condition.uintTarget = target.as_uint(0);
            break;
        default:
            condition.boolTarget = target.as_bool(false);
            break;
        }
        condition.op = operatorFromText(op.value());
        conditions.push_back(condition);
    }
}

bool G_TROPHY::check(const KS_TROPHY_VALUE& value)
{
    if (achieved)
        return false;
    if (conditions.size() != 1)
        return false;
    achieved = trophyConditionProgress(conditions.front(), value) >= 1.0f;
    return achieved;
}
} // namespace KES

bool KCTrophyManager::load(const pugi::xml_node& element)
{
    if (!element)
        return false;
    for (pugi::xml_node child : element.children())
    {
        if (child.type() != pugi::node_element)
            continue;
        std::unique_ptr<KES::G_TROPHY> trophy(new KES::G_TROPHY);
        trophy->readXml(child);
        // Appended, so a second load adds to the trophies already held. The unique_ptr keeps
        // pointers from findTrophy valid while the vector grows.
        m_trophies.push_back(std::move(trophy));
    }
    return true;
}

KES::G_TROPHY* KCTrophyManager::findTrophy(const std::string& name) const
{
    // With duplicate names the first in file order answers, so update cannot reach the later ones.
    for (const auto& trophy : m_trophies)
        if (trophy->name == name)
            return trophy.get();
    return nullptr;
}

bool KCTrophyManager::update(const std::string& name, const KS_TROPHY_VALUE& value)
{
    KES::G_TROPHY* trophy = findTrophy(name);
    return trophy != nullptr && trophy->check(value);
}

void KCTrophyManager::resetAll()
{
    // The conditions stay loaded, so a trophy can be achieved and reported again.
    for (const auto& trophy : m_trophies)
        trophy->setAchieved(false);
}
