// corvane-editor-load: what the open editor costs. A thread plays a sine through the processor's block callback in
// real time, with a playing transport, while the editor is open in a window on the display (or closed); after a
// settling time it measures for a while and prints the CPU time that the message thread (the process's main
// thread), the X server, the playing thread and the process's other threads (the framework's timer thread, which
// paces the window's refreshes, above all) used, as shares of one core.
//
// Usage: corvane-editor-load [--closed | --hidden | --hidden-in-host | --without-scope | --plain-window PIXELS] [--seconds S]
//                            [--settle S] [--set ID=VALUE ...] [--master-auto-working]
//        (30 s after 2 s by default)
// --hidden opens the editor and, once it shows, unmaps its window through the window system (xdotool), as a host
// hides its plug-in window without closing the editor: the framework is not told.
// --hidden-in-host does the same to another program's window (xmessage's) with the editor of a VST3 plug-in embedded in
// it, as the framework's VST3 wrapper embeds it in a host's window on Linux (in a window of its own inside the host's).
// --without-scope hides the scope and stops its tick, so that what the rest of the editor costs shows alone.
// --plain-window shows, instead of the editor, a plain window of the editor's size that fills PIXELS pixels anew 60
// times a second, as often as the scope paints (0: it stays still): what the framework, the window and the display
// cost for that much repainting, without any of the editor's own work.
// --set gives a parameter a value (in its own unit; a switch 0 or 1, a choice its index) before the editor opens, so
// that the views a section draws while it works can be measured: the Dynamics stages, a Clean tool, ...
// --master-auto-working shows the scope's Master AUTO working screen for the whole run, as a pass half done.
// Run it on a display of its own, where nothing else draws: scripts/measure-editor-cpu.sh does.

#include "editor/EditorLayout.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "ui/common/RepaintBatch.h"
#include "ui/common/UiTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** A window's content of the editor's size that paints one colour, passes its repaints on in batches as the editor
    does (at the display's refresh) and, while it animates, fills a given number of pixels anew 60 times a second, in
    two areas of half the pixels each, in a colour of its own each time. */
class PlainWindow final : public juce::AudioProcessorEditor,
                          private UiTimer
{
public:
    static constexpr int width = EditorLayout::editorWidth, height = EditorLayout::editorHeight;
    static constexpr int areaWidth = 100, maxPixelsPerFrame = 2 * areaWidth * (height / 2);

    PlainWindow (juce::AudioProcessor& owner, int pixelsPerFrame)
        : juce::AudioProcessorEditor (owner), areaHeight (pixelsPerFrame / 2 / areaWidth)
    {
        setOpaque (true);
        setCachedComponentImage (new RepaintBatch (*this));
        setSize (width, height);
        if (areaHeight > 0)
            startTimerHz (60);
    }

    ~PlainWindow() override { setCachedComponentImage (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff203040).withRotatedHue ((float) (frame % 16) / 64.0f)); }

private:
    void timerCallback() override
    {
        ++frame;
        repaint (20, 20, areaWidth, areaHeight);
        repaint (width / 4, height / 4, areaWidth, areaHeight);
    }

    const int areaHeight;
    int frame = 0;
};

struct Options
{
    bool open = true;
    bool hidden = false;
    bool inHost = false;
    bool withScope = true;
    std::optional<int> plainWindowPixels;
    std::vector<std::pair<juce::String, float>> parameterValues;
    bool masterAutoWorking = false;
    double seconds = 30.0;
    double settleSeconds = 2.0;
};

std::optional<Options> parse (int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (argument == "--closed")
            options.open = false;
        else if (argument == "--hidden" || argument == "--hidden-in-host")
        {
            options.hidden = true;
            options.inHost = argument == "--hidden-in-host";
        }
        else if (argument == "--without-scope")
            options.withScope = false;
        else if ((argument == "--seconds" || argument == "--settle") && i + 1 < argc)
        {
            const auto value = juce::String (argv[++i]).getDoubleValue();
            if (! (value > 0.0 && value < 3600.0))
                return std::nullopt;
            (argument == "--seconds" ? options.seconds : options.settleSeconds) = value;
        }
        else if (argument == "--set" && i + 1 < argc)
        {
            const juce::String assignment (argv[++i]);
            const auto value = assignment.fromFirstOccurrenceOf ("=", false, false);
            if (! assignment.contains ("=") || ! value.containsOnly ("-+.0123456789") || value.isEmpty())
                return std::nullopt;
            options.parameterValues.emplace_back (assignment.upToFirstOccurrenceOf ("=", false, false), value.getFloatValue());
        }
        else if (argument == "--master-auto-working")
            options.masterAutoWorking = true;
        else if (argument == "--plain-window" && i + 1 < argc)
        {
            const auto pixels = juce::String (argv[++i]).getIntValue();
            if (pixels < 0 || pixels > PlainWindow::maxPixelsPerFrame)
                return std::nullopt;
            options.plainWindowPixels = pixels;
        }
        else
            return std::nullopt;
    }
    return options;
}

/** The CPU seconds used so far by the calling thread (CLOCK_THREAD_CPUTIME_ID) or this whole process
    (CLOCK_PROCESS_CPUTIME_ID). */
double cpuSecondsOf (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

/** The CPU seconds a process used so far (user and system), from /proc; nothing when it cannot be read. */
std::optional<double> processCpuSeconds (int pid)
{
    std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
    std::string text ((std::istreambuf_iterator<char> (stat)), std::istreambuf_iterator<char>());
    const auto afterName = text.rfind (')');
    if (afterName == std::string::npos)
        return std::nullopt;
    std::istringstream fields (text.substr (afterName + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index)
    {
        if (index == 14)
            user = std::stoull (field);
        if (index == 15)
        {
            system = std::stoull (field);
            return (double) (user + system) / (double) sysconf (_SC_CLK_TCK);
        }
    }
    return std::nullopt;
}

/** The X server of DISPLAY: the Xvfb process started for that display; 0 when there is none. */
int displayServerPid()
{
    const juce::String display (std::getenv ("DISPLAY") != nullptr ? std::getenv ("DISPLAY") : "");
    const auto name = display.upToLastOccurrenceOf (".", false, false);
    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        std::ifstream file (entry.getChildFile ("cmdline").getFullPathName().toStdString());
        std::string program, firstArgument;
        std::getline (file, program, '\0');
        std::getline (file, firstArgument, '\0');
        if (juce::String (program).endsWith ("Xvfb") && juce::String (firstArgument) == name)
            return entry.getFileName().getIntValue();
    }
    return 0;
}

/** A host transport that plays on, a block at a time. */
struct PlayingTransport final : juce::AudioPlayHead
{
    std::atomic<juce::int64> samples { 0 };

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setTimeInSamples (samples.load());
        info.setBpm (96.0);
        info.setPpqPosition ((double) samples.load() / sampleRate * 96.0 / 60.0);
        return info;
    }
};

/** Plays a 220 Hz sine at -12 dBFS, with a slow swell, through the processor in real time until stopped. */
class Player
{
public:
    Player (CorvaneAudioProcessor& p, PlayingTransport& t) : processor (p), transport (t)
    {
        thread = std::thread ([this]
                              { run(); });
    }

    ~Player()
    {
        stop = true;
        thread.join();
    }

    double cpuSeconds() const { return cpu.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        const auto period = std::chrono::duration<double> ((double) blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();
        for (juce::int64 position = 0; ! stop; position += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto t = (double) (position + i) / sampleRate;
                const auto x = (float) (0.25 * (0.6 + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 0.5 * t))
                                        * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t));
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            transport.samples = position;
            processor.processBlock (buffer, midi);
            cpu = cpuSecondsOf (CLOCK_THREAD_CPUTIME_ID);
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    CorvaneAudioProcessor& processor;
    PlayingTransport& transport;
    std::atomic<bool> stop { false };
    std::atomic<double> cpu { 0.0 };
    std::thread thread;
};

/** Holds the editor at its top left at the size it shows on the screen (its scale included). */
struct EditorHolder final : juce::Component
{
    explicit EditorHolder (juce::Component& c) : content (c)
    {
        addAndMakeVisible (content);
        fit();
    }
    ~EditorHolder() override { removeChildComponent (&content); }
    void childBoundsChanged (juce::Component*) override { fit(); }
    void fit()
    {
        content.setTopLeftPosition (0, 0);
        setSize (content.getBoundsInParent().getWidth(), content.getBoundsInParent().getHeight());
    }
    juce::Component& content;
};

/** The editor in a window of its own. */
class EditorWindow final : public juce::DocumentWindow
{
public:
    explicit EditorWindow (juce::AudioProcessorEditor& editor)
        : juce::DocumentWindow ("Corvane", juce::Colours::black, juce::DocumentWindow::closeButton, false), holder (editor)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&holder, true);
        setTopLeftPosition (40, 40);
        addToDesktop();
        setVisible (true);
    }

    ~EditorWindow() override { clearContentComponent(); }

    void closeButtonPressed() override { juce::MessageManager::getInstance()->stopDispatchLoop(); }

private:
    EditorHolder holder;
};

/** The editor embedded in another program's window (xmessage's) as the framework's VST3 wrapper embeds it in a host's
    on Linux: in a window of its own inside the host's. The host's window is not the framework's, so it costs the
    process nothing. */
class EditorInHost
{
public:
    explicit EditorInHost (juce::AudioProcessorEditor& editor) : holder (editor) {}

    ~EditorInHost()
    {
        holder.removeFromDesktop();
        host.kill();
    }

    /** Opens the host's window and embeds the editor in it; false when the host's window did not come. */
    bool open()
    {
        const juce::String title ("Corvane host " + juce::String (getpid()));
        const auto size = juce::String (holder.getWidth()) + "x" + juce::String (holder.getHeight()) + "+40+40";
        if (! host.start (juce::StringArray { "xmessage", "-title", title, "-geometry", size, "host" }, 0))
            return false;
        juce::ChildProcess search;
        if (! (search.start (juce::StringArray { "xdotool", "search", "--sync", "--name", "^" + title + "$" })
               && search.waitForProcessToFinish (10000)))
            return false;
        hostWindowId = search.readAllProcessOutput().trim().upToFirstOccurrenceOf ("\n", false, false);
        if (hostWindowId.getLargeIntValue() <= 0)
            return false;
        holder.addToDesktop (0, (void*) (juce::pointer_sized_uint) hostWindowId.getLargeIntValue());
        holder.setVisible (true);
        return true;
    }

    juce::String hostWindowId;

private:
    EditorHolder holder;
    juce::ChildProcess host;
};

/** Marks the start of the measurement after the settling time and ends the loop after the measured time. */
class Schedule final : private juce::Timer
{
public:
    Schedule (const Options& o, std::function<void()> begin) : options (o), onBegin (std::move (begin))
    {
        startTimer ((int) (1000.0 * options.settleSeconds));
    }

private:
    void timerCallback() override
    {
        if (! begun)
        {
            begun = true;
            onBegin();
            startTimer ((int) (1000.0 * options.seconds));
            return;
        }
        stopTimer();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    Options options;
    std::function<void()> onBegin;
    bool begun = false;
};

/** Gives each named parameter its value; false, with the reason on standard error, for a name the plug-in lacks or a
    value outside the parameter's range. */
bool applyParameterValues (CorvaneAudioProcessor& processor, const Options& options)
{
    for (const auto& [id, value] : options.parameterValues)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.parameters.getParameter (id));
        if (parameter == nullptr)
        {
            std::cerr << "corvane-editor-load: no parameter " << id << "\n";
            return false;
        }
        const auto& range = parameter->getNormalisableRange();
        if (value < range.start || value > range.end)
        {
            std::cerr << "corvane-editor-load: " << id << " takes " << range.start << " to " << range.end << "\n";
            return false;
        }
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    return true;
}

/** Unmaps the window through the window system, behind the framework's back; ends the loop when that fails. */
void hideAsAHostDoes (const juce::String& id)
{
    juce::ChildProcess xdotool;
    if (! (xdotool.start (juce::StringArray { "xdotool", "windowunmap", "--sync", id }, 0) && xdotool.waitForProcessToFinish (10000)
           && xdotool.getExitCode() == 0))
    {
        std::cerr << "corvane-editor-load: xdotool could not unmap the window\n";
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }
}

juce::String share (double cpuSeconds, double wallSeconds)
{
    return juce::String (100.0 * cpuSeconds / wallSeconds, 2) + " %";
}
} // namespace

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);
    if (! options.has_value())
    {
        std::cerr << "usage: corvane-editor-load [--closed | --hidden | --hidden-in-host | --without-scope | --plain-window PIXELS] [--seconds S]"
                     " [--settle S] [--set ID=VALUE ...] [--master-auto-working]\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    if (options->inHost)
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<CorvaneAudioProcessor>();
    processor->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    if (! applyParameterValues (*processor, *options))
        return 2;

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<EditorWindow> window;
    std::unique_ptr<EditorInHost> inHost;
    if (options->open)
    {
        if (options->plainWindowPixels.has_value())
            editor = std::make_unique<PlainWindow> (*processor, *options->plainWindowPixels);
        else
            editor.reset (processor->createEditor());
        if (auto* corvaneEditor = dynamic_cast<CorvaneAudioProcessorEditor*> (editor.get()); corvaneEditor != nullptr && ! options->withScope)
        {
            auto& scope = corvaneEditor->getScopeArea();
            UiTick::stop (scope);
            scope.setVisible (false);
        }
        if (auto* corvaneEditor = dynamic_cast<CorvaneAudioProcessorEditor*> (editor.get()); corvaneEditor != nullptr && options->masterAutoWorking)
            corvaneEditor->getScopeArea().setMasterAutoWorking (true, 0.5f);
        if (options->inHost)
        {
            inHost = std::make_unique<EditorInHost> (*editor);
            if (! inHost->open())
            {
                std::cerr << "corvane-editor-load: the host's window (xmessage) did not open\n";
                return 1;
            }
        }
        else
            window = std::make_unique<EditorWindow> (*editor);
    }
    if (options->hidden && (window != nullptr || inHost != nullptr))
        juce::Timer::callAfterDelay (500, [&window, &inHost]
                                     { hideAsAHostDoes (inHost != nullptr ? inHost->hostWindowId
                                                                          : juce::String ((juce::pointer_sized_uint) window->getPeer()->getNativeHandle())); });

    const auto xServer = displayServerPid();
    struct Mark
    {
        std::chrono::steady_clock::time_point wall;
        double messageThread = 0.0, player = 0.0;
        std::optional<double> server;
        double process = 0.0;
    } start;

    PlayingTransport transport;
    processor->setPlayHead (&transport);
    std::optional<Player> player;
    player.emplace (*processor, transport);
    const auto mark = [&]
    {
        return Mark { std::chrono::steady_clock::now(), cpuSecondsOf (CLOCK_THREAD_CPUTIME_ID), player->cpuSeconds(), xServer > 0 ? processCpuSeconds (xServer) : std::nullopt,
                      cpuSecondsOf (CLOCK_PROCESS_CPUTIME_ID) };
    };

    Schedule schedule (*options, [&]
                       { start = mark(); });
    juce::MessageManager::getInstance()->runDispatchLoop();
    const auto end = mark();
    player.reset();

    const auto wall = std::chrono::duration<double> (end.wall - start.wall).count();
    std::cout << "editor " << (! options->open ? "closed" : options->plainWindowPixels.has_value() ? "replaced by a plain window"
                                                        : options->inHost                          ? "open in a hidden host's window"
                                                        : options->hidden                          ? "open in a hidden window"
                                                        : options->withScope                       ? "open"
                                                                                                   : "open without its scope");
    if (auto* e = dynamic_cast<CorvaneAudioProcessorEditor*> (editor.get()))
        std::cout << " at scale " << juce::String (e->getAppliedScale(), 2) << " (" << e->getScreenBounds().toString() << ")";
    std::cout << ", " << juce::String (wall, 1) << " s: message thread " << share (end.messageThread - start.messageThread, wall)
              << ", X server " << (start.server && end.server ? share (*end.server - *start.server, wall) : juce::String ("unknown"))
              << ", playing thread " << share (end.player - start.player, wall) << ", other threads "
              << share (juce::jmax (0.0, (end.process - start.process) - (end.messageThread - start.messageThread) - (end.player - start.player)), wall)
              << " of one core\n";

    processor->setPlayHead (nullptr);
    window.reset();
    inHost.reset();
    editor.reset();
    return 0;
}
