// The built plug-ins' editors opened through the framework's hosting classes, as a DAW opens them:
// on a desktop window, resized and scaled by the host, opened and closed many times in a row, and
// opened before the host has prepared the plug-in. After each step the plug-in's own window must
// be there, mapped, and fill the host's.
#include "tests/support/BareXvfb.h"
#include "tests/host/HostedTolve.h"

#include <optional>

namespace
{
using hosted::Format;

void pumpMessages (int milliseconds = 50) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

// A host's editor window: the hosted editor on the desktop.
struct OpenEditor
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    explicit OpenEditor (juce::AudioPluginInstance& plugin) : editor (plugin.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        pumpMessages (200);
    }

    // The editor's last messages are handled before it goes: JUCE 7.0.5's host answers the
    // plug-in's ConfigureNotify with a callAsync on its XEmbedComponent's raw `this`, which would
    // run after the editor was deleted.
    ~OpenEditor()
    {
        pumpMessages (100);
        editor = nullptr;
        pumpMessages();
    }

    juce::Point<int> size() const { return { editor->getWidth(), editor->getHeight() }; }

    // The largest window of the plug-in's own inside the host's.
    std::optional<tolve::testing::MappedWindow> pluginWindow() const
    {
        auto* peer = editor->getPeer();
        if (peer == nullptr)
            return {};
        std::optional<tolve::testing::MappedWindow> largest;
        for (const auto& w :
             tolve::testing::mappedWindowsInside (reinterpret_cast<unsigned long> (peer->getNativeHandle())))
            if (w.foreign && (! largest || w.width * w.height > largest->width * largest->height))
                largest = w;
        return largest;
    }
};

// The plug-in's window is there, mapped, and fills the host's editor, whose size X11 can hold.
// The plug-in follows the host in its own time: a busy machine gets a few seconds.
void expectShowing (const OpenEditor& open)
{
    const auto follows = [&open] {
        const auto window = open.pluginWindow();
        return window && window->width == open.size().x && window->height == open.size().y;
    };
    for (int i = 0; i < 150 && ! follows(); ++i)
        pumpMessages (20);

    const auto size = open.size();
    EXPECT_GT (size.x, 0);
    EXPECT_GT (size.y, 0);
    EXPECT_LE (size.x, 32767);
    EXPECT_LE (size.y, 32767);
    const auto window = open.pluginWindow();
    ASSERT_TRUE (window.has_value()) << "no window of the plug-in's in the host's";
    EXPECT_EQ (window->width, size.x);
    EXPECT_EQ (window->height, size.y);
}

// What a host may ask of an open editor, and what the editor then has. The host asks for the
// editor's smallest size afterwards, which it must take again. The expected sizes (and, with
// them, the content scale and the bounds of the editor's children) come with the real editor;
// until then the plug-in's window must just follow the host's.
struct SizeRequest
{
    const char* name;
    int width, height;
    float scale;
    std::optional<juce::Point<int>> expected;
    bool needsLimits = false; // the host paints whatever size the editor accepts
};

const SizeRequest sizeRequests[] {
    { "Smallest", 594, 548, 1.0f, {} },         { "Largest", 1188, 1097, 1.0f, {} },
    { "WrongAspect", 1100, 560, 1.0f, {} },     { "Nothing", 0, 0, 1.0f, {} },
    { "Huge", 100000, 100000, 1.0f, {}, true }, { "ScaledTwice", 594, 548, 2.0f, {} },
    { "ScaledAQuarter", 700, 646, 1.25f, {} },
};

struct SizeCase
{
    Format format;
    int request;
};

void PrintTo (const SizeCase& c, std::ostream* os)
{
    *os << tolve::hosting::formatName (c.format) << " " << sizeRequests[c.request].name;
}

class HostedEditorSize : public testing::TestWithParam<SizeCase>
{};

TEST_P (HostedEditorSize, TakesTheHostsSize)
{
    const auto& request = sizeRequests[GetParam().request];
    if (request.needsLimits && ! request.expected)
        GTEST_SKIP() << "needs the editor's size limits: without them the host paints a window of that size";

    auto plugin = hosted::load (GetParam().format);
    ASSERT_NE (plugin, nullptr);
    OpenEditor open (*plugin);
    ASSERT_NE (open.editor, nullptr);
    expectShowing (open);

    open.editor->setScaleFactor (request.scale);
    open.editor->setSize (request.width, request.height);
    expectShowing (open);
    if (request.expected)
    {
        EXPECT_EQ (open.size(), *request.expected);
    }

    open.editor->setScaleFactor (1.0f);
    open.editor->setSize (594, 548);
    expectShowing (open);
    if (request.expected)
    {
        EXPECT_EQ (open.size(), juce::Point<int> (594, 548));
    }
}

std::vector<SizeCase> sizeCases()
{
    std::vector<SizeCase> cases;
    for (const auto format : { Format::vst3, Format::lv2 })
        for (int i = 0; i < static_cast<int> (std::size (sizeRequests)); ++i)
            cases.push_back ({ format, i });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Hosts, HostedEditorSize, testing::ValuesIn (sizeCases()),
                          [] (const testing::TestParamInfo<SizeCase>& row) {
                              return std::string (tolve::hosting::formatName (row.param.format)) + "_"
                                     + sizeRequests[row.param.request].name;
                          });

class HostedEditor : public testing::TestWithParam<Format>
{};

TEST_P (HostedEditor, OpensAndClosesManyTimesInARow)
{
    auto plugin = hosted::load (GetParam());
    ASSERT_NE (plugin, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE (i);
        OpenEditor open (*plugin);
        ASSERT_NE (open.editor, nullptr);
        expectShowing (open);
    }
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);

    // While audio runs, too.
    auto io = hosted::bufferFor (*plugin, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 5; ++i)
    {
        OpenEditor open (*plugin);
        ASSERT_NE (open.editor, nullptr);
        plugin->processBlock (io, midi);
    }
}

// A host may open the editor of a plug-in it has not prepared yet, and prepare it while it is open.
TEST_P (HostedEditor, OpensBeforeThePlugInIsPrepared)
{
    auto plugin = hosted::loadUnprepared (GetParam());
    ASSERT_NE (plugin, nullptr);
    OpenEditor open (*plugin);
    ASSERT_NE (open.editor, nullptr);
    expectShowing (open);

    plugin->prepareToPlay (48000.0, 512);
    pumpMessages();
    auto io = hosted::bufferFor (*plugin, 512);
    io.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    plugin->processBlock (io, midi);
    EXPECT_NEAR (io.getSample (0, 0), std::sqrt (0.5f), 0.01f);
    expectShowing (open);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedEditor, testing::Values (Format::vst3, Format::lv2), hosted::nameOf);
} // namespace
