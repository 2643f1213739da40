#include "dsp/clean/ReaperIntegration.h"

#include <benchmark/benchmark.h>

namespace
{
/** A REAPER user with 201 saved projects of about 1 MB each in Music/Projects, none of which holds the plug-in's
    track: the lookup reads every one of them, the worst case. Made once, removed at exit. */
class ProjectTree
{
public:
    static constexpr int projectCount = 201;

    ProjectTree()
    {
        const auto text = projectText();
        for (int i = 0; i < projectCount; ++i)
        {
            const auto folder = root.getChildFile ("Music/Projects/Song " + juce::String (i));
            folder.getChildFile ("Audio").createDirectory();
            folder.getChildFile ("Audio/take.wav").replaceWithText ("RIFF");
            folder.getChildFile ("song.rpp").replaceWithText (text);
        }
        root.getChildFile ("config/REAPER/reaper.ini").create();
        root.getChildFile ("config/REAPER/reaper.ini").replaceWithText ("[REAPER]\n");
    }

    ~ProjectTree() { root.deleteRecursively(); }

    ReaperIntegration::Folders folders() const
    {
        return { root.getChildFile ("home"), root.getChildFile ("config"), root.getChildFile ("Music"), root.getChildFile ("Desktop") };
    }

    juce::int64 projectBytes() const { return root.getChildFile ("Music/Projects/Song 0/song.rpp").getSize(); }

private:
    /** Tracks shaped like REAPER's own: an effect with its state in Base64 lines, then items with their sources. */
    static juce::String projectText()
    {
        juce::String stateLine;
        for (int i = 0; i < 128; ++i)
            stateLine << juce::String::charToString ((juce::juce_wchar) "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 37) % 64]);

        juce::MemoryOutputStream text;
        text << "<REAPER_PROJECT 0.1 \"7.0/linux-x86_64\" 1700000000\n  RIPPLE 0\n  TEMPO 120 4 4\n";
        for (int track = 1; text.getDataSize() < 1000000; ++track)
        {
            text << "  <TRACK {" << juce::String::toHexString (track * 7919) << "}\n    NAME \"Track " << track << "\"\n    VOLPAN 1 0 -1 -1 1\n"
                 << "    <FXCHAIN\n      SHOW 0\n      <VST \"VST3: ReaEQ (Cockos)\" reaeq.vst3 0 \"\" 1919247729<56535472> \"\"\n";
            for (int line = 0; line < 40; ++line)
                text << "        " << stateLine << "\n";
            text << "      >\n    >\n";
            for (int item = 0; item < 5; ++item)
                text << "    <ITEM\n      POSITION " << item * 12.5 << "\n      LENGTH 10.25\n      SOFFS 0.5\n      NAME take\n"
                     << "      <SOURCE WAVE\n        FILE \"Audio/take.wav\"\n      >\n    >\n";
            text << "  >\n";
        }
        text << ">\n";
        return text.toString();
    }

    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("corvane-reaper-bench-" + juce::Uuid().toString());
};

/** One whole lookup over the tree, with a budget of arg 0 milliseconds: a large one shows the time that reading
    every project takes, the shipped one shows how far the lookup gets before it gives up. */
void reaperLookupOf201Projects (benchmark::State& state)
{
    static const ProjectTree tree;
    const auto budgetMs = (double) state.range (0);
    int projectsRead = 0;

    for (auto _ : state)
    {
        const auto result = ReaperIntegration::lookUpTrackMedia ("Lead Vox", tree.folders(), Deadline (budgetMs));
        benchmark::DoNotOptimize (result.media.data());
        projectsRead = 0;
        for (int i = result.log.indexOf ("\nParsing: "); i >= 0; i = result.log.indexOf (i + 1, "\nParsing: "))
            ++projectsRead;
    }

    state.counters["projects_read"] = projectsRead;
    state.counters["MB_per_project"] = (double) tree.projectBytes() / 1.0e6;
}
BENCHMARK (reaperLookupOf201Projects)->Arg (60000)->Arg ((int) ReaperIntegration::lookupBudgetMs)->Unit (benchmark::kMillisecond)->UseRealTime()->Iterations (5);
} // namespace
