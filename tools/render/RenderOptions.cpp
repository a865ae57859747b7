/*
 * Turns the renderer's command line into options in a single pass. Flags set booleans, valued
 * options consume the next argument, and any other argument that is not an option becomes the one
 * input file. The first problem stops parsing and comes back as the result's error. Paths resolve
 * against the working directory, and the output defaults to tolve-render.wav.
 */
#include "RenderOptions.h"

#include "processor/NumberParsing.h"

#include <cmath>

namespace render
{
// Whether the value is whole is left to callers: --block checks it, while --rate and --lock-at
// accept fractions.
std::optional<double> parseWholeNumber (const juce::String& text)
{
    // The system's one number reader, without a unit after the number.
    const auto number = tolve::parseNumber (text);
    if (! number.ok || number.suffix.isNotEmpty())
        return std::nullopt;
    return number.value;
}

juce::String usage()
{
    return "Usage: tolve-render [options] [INPUT.wav]\n"
           "Renders INPUT.wav (or a built-in demo when none is given) through Tolve.\n"
           "\n"
           "  --out FILE           output WAV file (default: tolve-render.wav)\n"
           "  --preset FILE        load a .tolvepreset file first, as the plug-in does\n"
           "  --set ID=VALUE       set a parameter by its ID, in its own units\n"
           "                       (e.g. delayMs=250, sync=off, division=1/4, filterType=LP)\n"
           "  --rate HZ            render at this sample rate (input is resampled)\n"
           "  --block N            block size, 1 ... 65536 (default 512)\n"
           "  --sidechain FILE     WAV file fed to the sidechain bus\n"
           "  --lock-at SECONDS    turn \"Lock\" on at this time\n"
           "  --tail               keep rendering for the reported tail after the input ends\n"
           "                       (at most 60 s; a locked loop never ends by itself)\n"
           "  --list-presets       list the presets the plug-in offers, with their folders\n"
           "  --help               this text\n";
}

ParseResult parseArguments (const juce::StringArray& args)
{
    ParseResult result;
    auto& o = result.options;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    bool haveOutput = false;

    // Returns a copy of the whole result with error set, so callers must test error before
    // trusting the options.
    const auto fail = [&result] (const juce::String& message) {
        result.error = message;
        return result;
    };

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Takes the next argument by advancing i, so the outer loop skips it. It takes it even if
        // it starts with "-", so "--out --tail" writes to a file named --tail. On the last
        // argument it gives nothing.
        const auto needsValue = [&] (const juce::String& name) -> std::optional<juce::String> {
            if (i + 1 >= args.size())
                return std::nullopt;
            juce::ignoreUnused (name);
            return args[++i];
        };

        // Flags may repeat or come in any order; they only set booleans that main checks after
        // parsing.
        if (arg == "--help" || arg == "-h")
        {
            o.showHelp = true;
        }
        else if (arg == "--tail")
        {
            o.renderTail = true;
        }
        else if (arg == "--list-presets")
        {
            o.listPresets = true;
        }
        else if (arg == "--out" || arg == "--sidechain" || arg == "--preset" || arg == "--set" || arg == "--rate"
                 || arg == "--block" || arg == "--lock-at")
        {
            const auto value = needsValue (arg);
            if (! value)
                return fail (arg + " needs a value");

            if (arg == "--out")
            {
                o.output = cwd.getChildFile (*value);
                haveOutput = true;
            }
            else if (arg == "--sidechain")
            {
                o.sidechain = cwd.getChildFile (*value);
            }
            else if (arg == "--preset")
            {
                o.preset = cwd.getChildFile (*value);
            }
            else if (arg == "--set")
            {
                const auto eq = value->indexOfChar ('=');
                // A result of -1 (no '=') and 0 ("=5", an empty ID) are both rejected. The value
                // part may be empty, and both sides are trimmed.
                if (eq <= 0)
                    return fail ("--set expects ID=VALUE, not \"" + *value + "\"");
                o.settings.push_back ({ value->substring (0, eq).trim(), value->substring (eq + 1).trim() });
            }
            else if (arg == "--rate")
            {
                const auto rate = parseWholeNumber (*value);
                // Both bounds are inclusive, so 8000 and 384000 pass.
                if (! rate || *rate < 8000.0 || *rate > 384000.0)
                    return fail ("--rate must be a sample rate from 8000 to 384000 Hz, not \"" + *value + "\"");
                o.sampleRate = *rate;
            }
            else if (arg == "--block")
            {
                const auto block = parseWholeNumber (*value);
                // The floor comparison rejects values such as 2.5, while 1 and 65536 are accepted.
                if (! block || *block < 1.0 || *block > 65536.0 || *block != std::floor (*block))
                    return fail ("--block must be a whole number from 1 to 65536, not \"" + *value + "\"");
                o.blockSize = static_cast<int> (*block);
            }
            else // --lock-at
            {
                const auto seconds = parseWholeNumber (*value);
                // There is no upper limit, so a time past the end of the input is accepted.
                if (! seconds || *seconds < 0.0)
                    return fail ("--lock-at must be a time in seconds, 0 or more, not \"" + *value + "\"");
                o.lockAtSeconds = *seconds;
            }
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
        {
            return fail ("Unknown option \"" + arg + "\" (see --help)");
        }
        else
        {
            // The default File marks "no input yet", so a second input path fails instead of
            // replacing the first.
            if (o.input != juce::File())
                return fail ("Only one input file can be rendered at a time");
            o.input = cwd.getChildFile (arg);
        }
    }

    // The default is applied only after the loop, so --out anywhere on the line wins.
    if (! haveOutput)
        o.output = cwd.getChildFile ("tolve-render.wav");
    return result;
}
} // namespace render
