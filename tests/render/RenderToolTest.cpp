// Runs the built tolve-render as a user would and checks what it writes and says.
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
// Outcome of one run of the render tool: its exit code, and its standard output and error read
// together as one text.
struct Run
{
    int exitCode = -1;
    juce::String output;
};

// Starts the binary at TOLVE_RENDER_PATH with the given arguments, reads all its output, then
// waits up to 60 s for it to finish. If the start fails, the Run keeps exit code -1 and empty
// output. A nonzero-exit check then passes, but the output checks fail.
Run runRender (const juce::StringArray& args)
{
    juce::StringArray command { TOLVE_RENDER_PATH };
    command.addArray (args);
    juce::ChildProcess process;
    Run run;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    // getExitCode gives an unsigned value; casting it to int turns the child's nonzero codes into
    // plain int values for the comparisons.
    run.exitCode = static_cast<int> (process.getExitCode());
    return run;
}

// Writes the buffer as a 32-bit WAV at the given rate. The file is deleted first because JUCE's
// createOutputStream opens an existing file at its end, which would append rather than replace.
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.release(), rate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

// Reads every channel and sample of a WAV file and sets rate. A file that cannot be read as WAV
// gives an empty buffer and leaves rate as it was.
juce::AudioBuffer<float> readWav (const juce::File& file, double& rate)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    juce::AudioBuffer<float> audio;
    if (reader == nullptr)
        return audio;
    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    rate = reader->sampleRate;
    return audio;
}

class RenderTool : public ::testing::Test
{
protected:
    // Only the path of this temporary file is used. A directory is created at that path in SetUp
    // and removed in TearDown.
    juce::TemporaryFile folderName;
    juce::File dir;
    juce::File impulse;

    void SetUp() override
    {
        dir = folderName.getFile();
        ASSERT_TRUE (dir.createDirectory());
        impulse = dir.getChildFile ("impulse.wav");
        juce::AudioBuffer<float> audio (2, 4800);
        audio.clear();
        audio.setSample (0, 0, 0.5f);
        audio.setSample (1, 0, 0.5f);
        writeWav (impulse, audio, 48000.0);
    }

    void TearDown() override { dir.deleteRecursively(); }
};
} // namespace

// Each bad request, with --out appended, must exit nonzero, name its problem in the output, and
// leave out.wav uncreated. Targets in a missing folder, or naming a directory, must fail with
// "Cannot write".
TEST_F (RenderTool, RefusesBadRequestsAndLeavesNoOutput)
{
    const auto out = dir.getChildFile ("out.wav");
    const auto notWav = dir.getChildFile ("notes.wav");
    notWav.replaceWithText ("not audio");
    const auto aFolder = dir.getChildFile ("folder.wav");
    aFolder.createDirectory();

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    // Messages are matched as substrings, so each entry needs only a distinctive fragment of the
    // tool's wording.
    const Case cases[] = {
        { { "--set", "noSuchId=1" }, "Unknown parameter \"noSuchId\"" },
        { { "--set", "feedback=0.96" }, "out of range" },
        { { "--set", "delayMs=fast" }, "needs a number" },
        { { "--set", "division=1/3" }, "is one of" },
        { { "--set", "lock=maybe" }, "on or off" },
        { { "--set", "mix" }, "ID=VALUE" },
        { { "--block", "0" }, "--block" },
        { { "--rate", "7000" }, "--rate" },
        { { "--lock-at", "-1" }, "--lock-at" },
        { { "--bogus" }, "Unknown option" },
        { { dir.getChildFile ("missing.wav").getFullPathName() }, "no such file" },
        { { notWav.getFullPathName() }, "not a WAV file" },
        { { "--sidechain", notWav.getFullPathName() }, "not a WAV file" },
    };

    for (const auto& c : cases)
    {
        auto args = c.args;
        args.addArray ({ "--out", out.getFullPathName() });
        const auto run = runRender (args);
        EXPECT_NE (run.exitCode, 0) << args.joinIntoString (" ");
        EXPECT_TRUE (run.output.contains (c.message)) << args.joinIntoString (" ") << "\n" << run.output;
        EXPECT_FALSE (out.exists()) << args.joinIntoString (" ");
    }

    for (const auto& target : { dir.getChildFile ("no/such/folder/out.wav"), aFolder })
    {
        const auto run = runRender ({ "--out", target.getFullPathName() });
        EXPECT_NE (run.exitCode, 0) << target.getFullPathName();
        EXPECT_TRUE (run.output.contains ("Cannot write")) << run.output;
    }
}

// A refused render must leave an existing file at --out byte for byte as it was. Here width=3 is
// the setting that gets refused.
TEST_F (RenderTool, FailedRenderKeepsAnExistingFileIntact)
{
    const auto out = dir.getChildFile ("keep.wav");
    out.replaceWithText ("precious");
    const auto run = runRender ({ "--set", "width=3", "--out", out.getFullPathName() });
    EXPECT_NE (run.exitCode, 0);
    EXPECT_EQ (out.loadFileAsString(), "precious");
}

// With a 10 ms delay, no feedback and a fully wet mix, the impulse's echo becomes the loudest
// sample, at 0.010 × 48000 = 480, and keeps its 0.5 level. The block size of 97 is uneven.
TEST_F (RenderTool, EchoArrivesAtTheDelayTimeAndTailIsRendered)
{
    const auto out = dir.getChildFile ("echo.wav");
    const auto run = runRender ({ impulse.getFullPathName(), "--out", out.getFullPathName(), "--set", "sync=off", "--set",
                                  "delayMs=10", "--set", "feedback=0", "--set", "mix=1", "--tail", "--block", "97" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("echo.wav: peak")) << run.output;

    double rate = 0.0;
    const auto audio = readWav (out, rate);
    EXPECT_EQ (rate, 48000.0);
    // 4800 input samples, then the tail of one repeat plus 1.2 s.
    EXPECT_EQ (audio.getNumSamples(), 4800 + (int) std::ceil ((0.010 + 1.2) * 48000.0));
    ASSERT_EQ (audio.getNumChannels(), 2);

    int loudest = -1;
    float peak = 0.0f;
    // Scans channel 0 for its largest absolute sample. Because the comparison is strictly greater,
    // a tie keeps the earliest index.
    for (int i = 0; i < audio.getNumSamples(); ++i)
        if (std::abs (audio.getSample (0, i)) > peak)
            peak = std::abs (audio.getSample (0, i)), loudest = i;
    EXPECT_EQ (loudest, 480);
    EXPECT_NEAR (peak, 0.5f, 0.01f);
}

// One second of mono sine at 44.1 kHz is rendered at 48 kHz, with the lock engaged at 0.5 s and
// the impulse as sidechain. The tail is expected to hit its 60 s cap, giving 48000 + 60 × 48000 =
// 2,928,000 samples on one channel.
TEST_F (RenderTool, ResamplesLocksAndTakesASidechain)
{
    const auto input = dir.getChildFile ("in44.wav");
    juce::AudioBuffer<float> audio (1, 44100);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        audio.setSample (0, i, 0.25f * std::sin ((float) i * 0.05f));
    writeWav (input, audio, 44100.0);

    const auto out = dir.getChildFile ("locked.wav");
    const auto run = runRender ({ input.getFullPathName(), "--rate", "48000", "--lock-at", "0.5", "--sidechain",
                                  impulse.getFullPathName(), "--set", "scSource=Sidechain", "--set", "scDuck=1",
                                  "--tail", "--out", out.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("tail capped at 60 s")) << run.output;

    double rate = 0.0;
    const auto result = readWav (out, rate);
    EXPECT_EQ (rate, 48000.0);
    EXPECT_EQ (result.getNumChannels(), 1);
    EXPECT_EQ (result.getNumSamples(), 48000 + 60 * 48000);
    // The loop keeps sounding long after the input stopped.
    EXPECT_GT (result.getMagnitude (0, 40 * 48000, 48000), 0.01f);
}

// A preset given with --preset must render the same samples as its values given one by one with
// --set, except lock. The preset sets lock to 1, but it does not engage.
TEST_F (RenderTool, PresetIsAppliedAsThePluginLoadsIt)
{
    const auto preset = dir.getChildFile ("Short Slap.tolvepreset");
    preset.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMS kestrunPresetName=\"x\">"
                            "<PARAM id=\"sync\" value=\"0\"/><PARAM id=\"delayMs\" value=\"20\"/>"
                            "<PARAM id=\"feedback\" value=\"0.3\"/><PARAM id=\"mix\" value=\"0.8\"/>"
                            "<PARAM id=\"lock\" value=\"1\"/></PARAMS>\n");
    const auto viaPreset = dir.getChildFile ("preset.wav");
    const auto viaSettings = dir.getChildFile ("settings.wav");
    auto run = runRender (
        { impulse.getFullPathName(), "--preset", preset.getFullPathName(), "--out", viaPreset.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The same values one by one; the preset's lock never engages.
    run = runRender ({ impulse.getFullPathName(), "--set", "sync=off", "--set", "delayMs=20", "--set", "feedback=0.3",
                       "--set", "mix=0.8", "--out", viaSettings.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    double rate = 0.0;
    const auto a = readWav (viaPreset, rate);
    const auto b = readWav (viaSettings, rate);
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
    // The 20 ms echo of the 0.5 impulse lands at 0.020 × 48000 = 960. Its expected size for mix
    // 0.8 is 0.5 × sin(0.8 × π/2), about 0.476.
    EXPECT_NEAR (std::abs (a.getSample (0, 960)), 0.5f * std::sin (0.8f * 1.5707963f), 0.01f);

    // A refused preset stops the render with a reason, and writes nothing.
    const auto broken = dir.getChildFile ("Broken.tolvepreset");
    broken.replaceWithText ("<PARAMS><PARAM id=\"mix\" value=\"0.5\"/><PARAM id=\"mix\" value=\"0.6\"/></PARAMS>");
    const auto out = dir.getChildFile ("refused.wav");
    // A preset with a duplicated mix id and a missing preset file must both stop the render. The
    // output names the preset's path and no file is written. After the loop, run holds the missing
    // file's output, which must say "no such file".
    for (const auto& file : { broken, dir.getChildFile ("Missing.tolvepreset") })
    {
        run = runRender (
            { impulse.getFullPathName(), "--preset", file.getFullPathName(), "--out", out.getFullPathName() });
        EXPECT_NE (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains ("Preset " + file.getFullPathName())) << run.output;
        EXPECT_FALSE (out.exists());
    }
    EXPECT_TRUE (run.output.contains ("no such file")) << run.output;
}

// HOME is pointed at the test folder for this one run, then restored, or unset if it had no value
// before. Every listed line must end with the user or factory folder path. User names are expected
// in case-insensitive order, so "dub echo" comes before "Mine".
TEST_F (RenderTool, ListsPresetsWithTheirFolders)
{
    // The user folder is under $HOME/.config, and the child process inherits HOME.
    const auto home = dir.getChildFile ("home");
    const auto user = home.getChildFile (".config/Kestrun/Tolve/Presets");
    ASSERT_TRUE (user.createDirectory());
    for (const auto* name : { "Mine", "dub echo" })
        user.getChildFile (juce::String (name) + ".tolvepreset").replaceWithText ("<PARAMS/>");

    const auto* previous = std::getenv ("HOME");
    // Copied into a std::string, because the pointer getenv returned may not stay valid once
    // setenv changes HOME.
    const std::string kept = previous != nullptr ? previous : "";
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    const auto run = runRender ({ "--list-presets" });
    if (previous != nullptr)
        setenv ("HOME", kept.c_str(), 1);
    else
        unsetenv ("HOME");

    ASSERT_EQ (run.exitCode, 0) << run.output;
    juce::StringArray lines;
    lines.addLines (run.output.trimEnd());
    juce::StringArray userLines;
    for (const auto& line : lines)
    {
        EXPECT_TRUE (line.endsWith (user.getFullPathName()) || line.endsWith ("/opt/Kestrun/Tolve/Factory Presets"))
            << line;
        // On a line marked as user, the preset name is the text before the first double space.
        if (line.contains ("  user  "))
            userLines.add (line.upToFirstOccurrenceOf ("  ", false, false));
        // A user preset hides the factory one of the same name.
        EXPECT_FALSE (line.startsWithIgnoreCase ("dub echo") && ! line.contains ("  user  ")) << line;
    }
    EXPECT_EQ (userLines.joinIntoString (","), "dub echo,Mine");
}
