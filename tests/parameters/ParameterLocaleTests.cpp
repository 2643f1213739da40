#include <gtest/gtest.h>

#include "parameters/NumberText.h"
#include "parameters/ParameterParsing.h"
#include "support/ParameterTreeHost.h"

#include <clocale>
#include <locale>

// Hosts may run with a decimal-comma locale; parameter texts must not change with it.
namespace
{
struct CommaDecimals : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// A real decimal-comma locale where the system has one (it then also switches the C
// library's locale), else the C++ global locale with comma decimals.
std::locale makeDecimalCommaLocale()
{
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8" })
    {
        try
        {
            return std::locale (name);
        }
        catch (const std::runtime_error&)
        {
        }
    }

    return std::locale (std::locale::classic(), new CommaDecimals);
}

class DecimalCommaLocale : public ::testing::Test
{
protected:
    void TearDown() override
    {
        std::locale::global (previousGlobal);
        std::setlocale (LC_ALL, previousC.c_str());
    }

    void switchLocale()
    {
        const auto locale = makeDecimalCommaLocale();
        std::locale::global (locale);
        std::cout << "[ locale   ] running with \"" << locale.name() << "\", C library decimal point \""
                  << std::localeconv()->decimal_point << "\"" << std::endl;
    }

    const std::locale previousGlobal;
    const std::string previousC { std::setlocale (LC_ALL, nullptr) };
};

// Every float parameter's text at a grid of knob positions, and what each text reads back as.
juce::StringArray textsAndReadBacks()
{
    ParameterTreeHost host;
    juce::StringArray result;

    for (auto* p : host.getParameters())
    {
        if (dynamic_cast<juce::AudioParameterFloat*> (p) == nullptr)
            continue;

        for (int i = 0; i <= 16; ++i)
        {
            const auto text = p->getText ((float) i / 16.0f, 0);
            result.add (text + " -> " + Parameters::NumberText::fixed (p->getValueForText (text), 9));
        }
    }

    return result;
}
} // namespace

TEST_F (DecimalCommaLocale, TextsAndReadingDoNotDependOnTheLocale)
{
    const auto underClassicLocale = textsAndReadBacks();

    switchLocale();
    const auto underCommaLocale = textsAndReadBacks();
    ASSERT_EQ (underCommaLocale.size(), underClassicLocale.size());
    for (int i = 0; i < underClassicLocale.size(); ++i)
        EXPECT_EQ (underCommaLocale[i], underClassicLocale[i]);

    EXPECT_EQ (Parameters::makeDbString (-1.5f), "-1.5 dB");
    EXPECT_EQ (Parameters::makeSignedPercentString (0.123f), "+12.3%");
    EXPECT_EQ (Parameters::makeHzString (2500.0f), "2.5 kHz");
    EXPECT_EQ (Parameters::makeMsString (1234.0f), "1234 ms");
    EXPECT_FLOAT_EQ (Parameters::parseNumberLoose ("-3.5 dB"), -3.5f);
    EXPECT_FLOAT_EQ (Parameters::parseNumberLoose ("1,5"), 15.0f);
    EXPECT_FLOAT_EQ (Parameters::parseNumberPlain ("2.25"), 2.25f);
}
