/*
 * Checks the embedded resources against a hand-written table of their C++ names and original file
 * names. One test compares the generated lists entry by entry, one fetches the bytes of each
 * entry, and one asks for names that must fail. Adding, removing or reordering a resource means
 * changing the table and the count of seven together.
 */
#include <gtest/gtest.h>

#include <BinaryData.h>
#include <juce_core/juce_core.h>

namespace
{
struct Resource
{
    const char* name;
    const char* fileName;
};

// The table, in list order.
const Resource table[] = {
    { "QLF_color_symbol_png", "QLF_color_symbol.png" },
    { "QLF_cat_headphones_png", "QLF_cat_headphones.png" },
    { "Only_You_Handwritten_Free_Font_otf", "Only_You_Handwritten_Free_Font.otf" },
    { "SpaceGroteskMedium_ttf", "SpaceGrotesk-Medium.ttf" },
    { "SpaceGroteskBold_ttf", "SpaceGrotesk-Bold.ttf" },
    { "SpaceMonoRegular_ttf", "SpaceMono-Regular.ttf" },
    { "SpaceMonoBold_ttf", "SpaceMono-Bold.ttf" },
};
} // namespace

TEST (BinaryData, ListsTheSevenResourcesInTableOrder)
{
    ASSERT_EQ (BinaryData::namedResourceListSize, 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_STREQ (BinaryData::namedResourceList[i], table[i].name);
        EXPECT_STREQ (BinaryData::originalFilenames[i], table[i].fileName);
    }
}

TEST (BinaryData, EveryResourceIsFoundByNameWithItsBytesAndFileName)
{
    for (const auto& resource : table)
    {
        SCOPED_TRACE (resource.name);
        // Starts at -1, which no lookup leaves behind: a hit sets the length and a miss sets 0.
        int size = -1;
        const auto* data = BinaryData::getNamedResource (resource.name, size);
        ASSERT_NE (data, nullptr);
        EXPECT_GT (size, 1000);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (resource.name), resource.fileName);

        // The first four bytes as hex without spaces, which tell the format whatever the file
        // extension says.
        const auto magic = juce::String::toHexString (data, 4, 0);
        const auto isPng = juce::String (resource.fileName).endsWith (".png");
        EXPECT_EQ (magic, isPng ? "89504e47" : "00010000") << "PNG, or TrueType outlines (the signature's .otf too)";
    }
}

TEST (BinaryData, NamesOutsideTheTableFindNothing)
{
    // Lookup is by the exact C++ name: neither another letter case nor the original file name
    // matches, and null is a plain miss.
    for (const char* name : { (const char*) nullptr, "", "QLF_color_symbol_jpg", "spacemonobold_ttf", "SpaceMono-Bold.ttf" })
    {
        SCOPED_TRACE (name == nullptr ? "null" : name);
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("QLF_color_symbol_jpg"), nullptr);
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("SpaceMono-Bold.ttf"), nullptr);
}
