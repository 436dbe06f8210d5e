/*
 * Turns a reply into ordered pairs, loads them into a hash and looks texts up there; reading a
 * reply leaves the current translations untouched.
 */
#include "core/i18n/language_dictionary.h"

#include "core/json/json.h"

namespace ovira {

std::optional<LanguageDictionary::Pairs> LanguageDictionary::pairsFromReply(const QByteArray& reply)
{
    const JsonDocument document = JsonDocument::parse(reply);
    if (!document.root().isObject())
        return std::nullopt;
    Pairs pairs;
    pairs.reserve(document.root().size());
    // The pairs hold their own strings, so they outlive the document.
    for (const JsonValue member : document.root())
        pairs.append({member.name(), member.text()});
    return pairs;
}

void LanguageDictionary::replaceAll(const Pairs& pairs)
{
    ++m_revision;
    m_translations.clear();
    m_translations.reserve(pairs.size());
    for (const auto& [english, translation] : pairs) {
        // insert() overwrites, so without this test the last duplicate would win.
        if (!m_translations.contains(english))
            m_translations.insert(english, translation);
    }
}

void LanguageDictionary::clear()
{
    // Emptying changes what translate() returns, so it counts as well.
    ++m_revision;
    m_translations.clear();
}

QString LanguageDictionary::translate(const QString& text) const
{
    return m_translations.value(text, text);
}

} // namespace ovira
