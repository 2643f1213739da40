/*
 * Feeds XML text to UntrustedXml::parseDocument and checks that it returns null for documents
 * outside its limits or accepted syntax, and an element tree for the rest. The refused list is
 * also timed, so a slow refusal fails as well. The other two tests guard the opposite side: text
 * written by juce::XmlElement must come back equal, and shapes exactly at the limits must still
 * parse.
 */
#include <gtest/gtest.h>

#include "state/UntrustedXml.h"

namespace
{
// Built as a std::string: appending to a juce::String measures the whole text at each step, which makes a
// 300 kB document take seconds to write.
juce::String repeated (const juce::String& piece, int times)
{
    // Converted once to UTF-8 bytes, so the reserve covers the whole result and the loop never
    // reallocates.
    const auto bytes = piece.toStdString();
    std::string result;
    result.reserve (bytes.size() * (size_t) times);
    for (int i = 0; i < times; ++i)
        result += bytes;
    return juce::String (result);
}

struct XmlCase
{
    const char* name;
    juce::String text;
};

std::vector<XmlCase> hostileDocuments()
{
    // Expansion multiplies: lol is 3 characters, lol2 is ten of those, or 30, and lol3 is eight of
    // those, or 240, for each of its two uses.
    const juce::String laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                                "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">"
                                "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">]>"
                                "<Parameters a=\"&lol3;\">&lol3;</Parameters>";
    // Several rows are legal XML that is refused all the same, such as the CDATA section. The
    // capped rows go one past the limit: "too many elements" has maxElements children plus the
    // root. The overlong reference names the ordinary code 65, so it is its number of digits that
    // is refused, as &#65; is accepted further down.
    return {
        { "nested entity expansion", laughs },
        { "self-referencing entity", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>" },
        { "external DTD file", "<!DOCTYPE a SYSTEM \"/etc/passwd\"><a>&x;</a>" },
        { "entity declaration alone", "<a><!ENTITY e \"x\"></a>" },
        { "CDATA section", "<a><![CDATA[<b/>]]></a>" },
        { "unknown entity in text", "<a>&e;</a>" },
        { "unknown entity in attribute", "<a v=\"&e;\"/>" },
        { "unterminated entity", "<a v=\"&amp\"/>" },
        { "character reference zero", "<a>&#0;</a>" },
        { "character reference beyond unicode", "<a>&#x110000;</a>" },
        { "surrogate character reference", "<a>&#xD800;</a>" },
        { "character reference without digits", "<a>&#;</a>" },
        { "overlong character reference", "<a>&#00000065;</a>" },
        { "deep nesting", repeated ("<a>", 100000) + repeated ("</a>", 100000) },
        { "nesting one past the cap", repeated ("<a>", UntrustedXml::maxDepth + 1) + repeated ("</a>", UntrustedXml::maxDepth + 1) },
        { "too many elements", "<a>" + repeated ("<b/>", UntrustedXml::maxElements) + "</a>" },
        { "too many attributes", "<a " + repeated ("x=\"1\" ", UntrustedXml::maxAttributes + 1) + "/>" },
        { "stray quote hiding nested tags", "<r><a \"" + repeated ("<b>", 50) + "\"/></r>" },
        { "unquoted attribute value", "<r><a x=1" + repeated ("<b>", 50) + "/></r>" },
        { "white space before the tag name", "< a/>" },
        { "non-ASCII tag name", "<\xc3\xa4/>" },
        { "processing instruction before text in an element", "<a><?pi?>text</a>" },
        { "processing instruction inside a tag", "<a <?pi?> x=\"1\"/>" },
        { "unterminated comment", "<a><!-- never closed" },
        { "unterminated processing instruction", "<?xml version=\"1.0\"" },
        { "unterminated tag", "<a x=\"1\"" },
        { "unterminated attribute value", "<a x=\"1/>" },
        { "unterminated end tag", "<a></a" },
        { "UTF-8 lead byte at the end", juce::String::fromUTF8 ("<?x \xc9") },
        { "UTF-8 lead byte before markup", juce::String::fromUTF8 ("<a v=\"\xe2<\"/>") },
        { "stray UTF-8 continuation byte", juce::String::fromUTF8 ("<a>\x80</a>") },
        { "overlong UTF-8", juce::String::fromUTF8 ("<a>\xc0\xaf</a>") },
        { "UTF-8 surrogate", juce::String::fromUTF8 ("<a>\xed\xa0\x80</a>") },
    };
}
} // namespace

TEST (UntrustedXml, RefusesHostileDocumentsQuickly)
{
    for (const auto& c : hostileDocuments())
    {
        // The clock starts after the list has been built, so the 500 ms cover parsing alone and
        // not the writing of the large documents.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        EXPECT_EQ (UntrustedXml::parseDocument (c.text), nullptr) << c.name;
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 500.0) << c.name;
    }
}

TEST (UntrustedXml, AcceptsWhatThePlugInWrites)
{
    juce::XmlElement root ("Parameters");
    // Puts markup characters, both kinds of quote, line breaks, a tab and non-ASCII text in one
    // attribute, so the writer's escapes must all be understood by the parser.
    root.setAttribute ("presetName", "Tom & Jerry's <\"best\">\r\nline\tend \xe2\x80\x94 \xe5\xa3\xb0");
    for (int i = 0; i < 200; ++i)
    {
        // root owns the new child; the pointer is only borrowed to set attributes.
        auto* child = root.createNewChildElement ("PARAM");
        child->setAttribute ("id", "p" + juce::String (i));
        child->setAttribute ("value", i * 0.5);
    }

    // Covers the default layout, with line breaks between elements, and the single-line one.
    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        const auto parsed = UntrustedXml::parseDocument (root.toString (format));
        ASSERT_NE (parsed, nullptr);
        // Passing false makes attribute order count, so the attributes must also come back in the
        // order they were written.
        EXPECT_TRUE (parsed->isEquivalentTo (&root, false));
    }
}

TEST (UntrustedXml, AcceptsTheBoundaryShapes)
{
    // Counterparts of the refused rows. The root counts as an element, so maxElements - 1 children
    // reach the cap exactly. 1114111 is 10FFFF in decimal, the highest Unicode code point, and one
    // more is refused above.
    const std::vector<XmlCase> accepted {
        { "comments and a declaration", "<?xml version=\"1.0\"?><!-- c --><a x='1' <!-- inside --> y=\"2\"><!-- c -->t</a>" },
        { "nesting at the cap", repeated ("<a>", UntrustedXml::maxDepth) + repeated ("</a>", UntrustedXml::maxDepth) },
        { "elements at the cap", "<a>" + repeated ("<b/>", UntrustedXml::maxElements - 1) + "</a>" },
        { "numeric references", "<a v=\"&#65;&#x42;&#X10FFFF;\">&#1114111;</a>" },
    };

    for (const auto& c : accepted)
        EXPECT_NE (UntrustedXml::parseDocument (c.text), nullptr) << c.name;
}
