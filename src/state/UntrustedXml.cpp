/*
 * Decides whether a text may reach the framework's XML parser. The bytes are first checked as
 * UTF-8, then a scanner walks them once with a single position, counting depth, elements and
 * attributes against fixed limits and refusing constructs outside a small subset of XML. Each
 * scanning step either moves the position forward and returns true or returns false, which ends
 * the whole scan. The scan does not replace the parser, which can still find the document
 * malformed.
 */
#include "state/UntrustedXml.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace UntrustedXml
{
namespace
{
bool isAsciiWhitespace (char c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }

bool isNameChar (char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || c == '_' || c == '-' || c == ':' || c == '.';
}

bool isDecimalDigit (char c) noexcept { return c >= '0' && c <= '9'; }

// Gives -1 for anything that is not a hexadecimal digit, which is how the reference scan finds the
// end of the number.
int hexDigitValue (char c) noexcept
{
    if (isDecimalDigit (c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isAllowedCodePoint (long long code) noexcept
{
    return code > 0 && code <= 0x10ffff && ! (code >= 0xd800 && code <= 0xdfff);
}

// The framework's parser steps over multi-byte characters by their lead byte alone, so a malformed
// sequence could walk it past the end of the text: only well-formed UTF-8 is parsed.
bool isWellFormedUtf8 (std::string_view text) noexcept
{
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char> (text[i]);
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        // Gives the number of continuation bytes. Leads 0xc0 and 0xc1 could only start overlong
        // forms, those above 0xf4 lie beyond Unicode, and 0x80 to 0xbf are continuation bytes
        // themselves, so all of these give -1.
        const int extra = lead >= 0xc2 && lead <= 0xdf ? 1 : lead >= 0xe0 && lead <= 0xef ? 2
                                                         : lead >= 0xf0 && lead <= 0xf4   ? 3
                                                                                          : -1;
        if (extra < 0 || i + (size_t) extra >= text.size())
            return false;

        // The mask keeps the lead's payload bits: 0x1f, 0x0f or 0x07 for one, two or three extra
        // bytes. For e2 82 ac the lead gives 2, the next byte 0x82 and the last 0x20ac.
        uint32_t code = lead & (0x3fu >> extra);
        for (int k = 1; k <= extra; ++k)
        {
            const auto next = static_cast<unsigned char> (text[i + (size_t) k]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3fu);
        }

        // Refuses overlong forms by the smallest code point each length may carry: e0 80 80
        // decodes to 0, which is below 0x800.
        const uint32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };
        if (code < smallest[extra] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        i += (size_t) extra + 1;
    }
    return true;
}

// One pass over the UTF-8 bytes of the text. Every structural character is ASCII, so multi-byte
// characters only ever appear where the scan treats bytes as opaque content.
class PreScanner
{
public:
    explicit PreScanner (std::string_view textToScan) noexcept : text (textToScan) {}

    bool run() noexcept
    {
        while (pos < text.size())
        {
            const auto c = text[pos];

            if (c == '&')
            {
                if (! skipReference())
                    return false;
            }
            else if (c != '<')
            {
                ++pos;
            }
            else if (! skipMarkup())
            {
                return false;
            }
        }
        return true;
    }

private:
    std::string_view text;
    size_t pos = 0;
    // Depth falls again at closing tags; the other two are totals for the whole document, not per
    // element.
    int depth = 0, elements = 0, attributes = 0;

    // Relies on the position never passing the end of the text, since substr throws beyond it and
    // this function is noexcept.
    bool startsWith (std::string_view prefix) const noexcept { return text.substr (pos).starts_with (prefix); }
    // Past the end this gives a zero byte, which is no space, name character, quote or digit, so
    // the loops built on it stop there.
    char peek (size_t offset = 0) const noexcept { return pos + offset < text.size() ? text[pos + offset] : '\0'; }

    // Moves past the first `marker` found at or after `pos + offset`, as the framework's parser does.
    bool skipPast (size_t offset, std::string_view marker) noexcept
    {
        // The offset steps over the opening marker so that its own characters cannot serve as the
        // end: the dashes of "<!-->" do not close that comment.
        const auto found = text.find (marker, pos + offset);
        if (found == std::string_view::npos)
            return false;
        pos = found + marker.size();
        return true;
    }

    bool skipMarkup() noexcept
    {
        if (startsWith ("<!--"))
            return skipPast (4, "-->");
        // Comments were handled above, so this refuses document type declarations, and with them
        // entity definitions, as well as CDATA sections.
        if (startsWith ("<!"))
            return false;
        // Inside an element the framework's parser never gets past a processing instruction that is
        // followed by text: it loops for ever. Only the prologue may hold them (the XML declaration).
        if (startsWith ("<?"))
            return depth == 0 && skipPast (2, "?>");
        if (startsWith ("</"))
        {
            if (! skipPast (2, ">"))
                return false;
            // Stops at 0 so that surplus closing tags cannot build up a negative depth and allow
            // deeper nesting later. Names are not compared with the opening tag.
            depth = std::max (0, depth - 1);
            return true;
        }
        return scanStartTag();
    }

    // What the framework skips as white space between the parts of a tag (processing instructions are refused).
    bool skipTagWhitespace() noexcept
    {
        for (;;)
        {
            // White space and comments may alternate, so the loop goes on until neither follows.
            if (isAsciiWhitespace (peek()))
                ++pos;
            else if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return false;
            }
            else
                return true;
        }
    }

    bool skipName() noexcept
    {
        const auto start = pos;
        while (isNameChar (peek()))
            ++pos;
        return pos > start;
    }

    bool scanStartTag() noexcept
    {
        ++pos;
        if (! skipName() || ++elements > maxElements)
            return false;

        for (;;)
        {
            if (! skipTagWhitespace())
                return false;

            if (startsWith ("/>"))
            {
                // A self-closing element leaves the depth alone, so it still passes inside
                // maxDepth open elements, where another opening tag is refused.
                pos += 2;
                return true;
            }

            if (peek() == '>')
            {
                ++pos;
                return ++depth <= maxDepth;
            }

            // This loop ends because an attribute either consumes at least one name character or
            // fails; at the end of the text it fails.
            if (! scanAttribute())
                return false;
        }
    }

    bool scanAttribute() noexcept
    {
        if (! skipName() || ++attributes > maxAttributes)
            return false;
        if (! skipTagWhitespace() || peek() != '=')
            return false;
        ++pos;
        if (! skipTagWhitespace())
            return false;

        const auto quote = peek();
        if (quote != '"' && quote != '\'')
            return false;
        ++pos;

        // Only the opening kind of quote ends the value. Angle brackets inside it are plain
        // content, so a ">" here does not end the tag.
        while (pos < text.size())
        {
            const auto c = text[pos];
            if (c == quote)
            {
                ++pos;
                return true;
            }
            if (c == '&')
            {
                if (! skipReference())
                    return false;
            }
            else
            {
                ++pos;
            }
        }
        return false;
    }

    // Accepts only the five predefined entities and numeric character references of a real character.
    bool skipReference() noexcept
    {
        for (std::string_view predefined : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
        {
            if (startsWith (predefined))
            {
                pos += predefined.size();
                return true;
            }
        }

        if (peek (1) != '#')
            return false;

        const bool hex = peek (2) == 'x' || peek (2) == 'X';
        const int base = hex ? 16 : 10;
        // Six hexadecimal digits hold 10ffff and seven decimal ones hold 1114111, the same highest
        // code point. Leading zeros count as digits, and the cap keeps the sum far from overflow.
        const int maxDigits = hex ? 6 : 7;
        size_t offset = hex ? 3 : 2;
        long long code = 0;
        int digits = 0;

        for (;; ++offset)
        {
            const auto c = peek (offset);
            const int value = hex ? hexDigitValue (c) : (isDecimalDigit (c) ? c - '0' : -1);
            if (value < 0)
                break;
            if (++digits > maxDigits)
                return false;
            code = code * base + value;
        }

        if (digits == 0 || peek (offset) != ';' || ! isAllowedCodePoint (code))
            return false;

        // For "&#x41;" the digits give 4 * 16 + 1 = 65, the offset stops at 5 on the semicolon,
        // and the position moves on by 6.
        pos += offset + 1;
        return true;
    }
};
} // namespace

bool passesPreScan (const juce::String& text) noexcept
{
    // The view borrows the string's own buffer and leaves out the terminating zero, so the text
    // must outlive the scan.
    const std::string_view bytes { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    // The order matters: the scanner treats bytes above ASCII as opaque and leaves their validity
    // to the first check.
    return isWellFormedUtf8 (bytes) && PreScanner (bytes).run();
}

std::unique_ptr<juce::XmlElement> parseDocument (const juce::String& text)
{
    if (! passesPreScan (text))
        return nullptr;

    // This can also return null, so callers cannot tell a text refused by the scan from one the
    // parser found malformed.
    return juce::parseXML (text);
}
} // namespace UntrustedXml
