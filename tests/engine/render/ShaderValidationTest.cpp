// Every shader must compile as GLSL 330 core and as GLSL ES 300 from the same source.
#include "engine/render/Shaders.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace engine;

namespace {

struct Result {
    // Stays -1 when the command could not be started, so a failed launch never looks like success.
    int status = -1;
    std::string output;
};

// Runs the command through the shell with stderr merged into stdout, so the tool's messages arrive
// in one string for the failure text.
Result RunCommand(const std::string& command)
{
    Result r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return r;
    std::array<char, 512> buffer{};
    // Reads until end of file before closing, so the child cannot stall on a full pipe; lines
    // longer than the buffer arrive in pieces and are joined.
    while (fgets(buffer.data(), buffer.size(), pipe))
        r.output += buffer.data();
    r.status = pclose(pipe);
    return r;
}

// Gives a missing tool one clear failure of its own beside the per-shader ones.
TEST(ShaderValidation, GlslangValidatorIsThere)
{
    Result r = RunCommand("glslangValidator --version");
    ASSERT_EQ(r.status, 0) << "glslangValidator (Debian glslang-tools) is needed: " << r.output;
}

class EveryShader : public ::testing::TestWithParam<bool> {};

TEST_P(EveryShader, ValidatesForItsContext)
{
    bool gles = GetParam();
    for (const Shaders::Program& p : Shaders::All()) {
        // The stage name doubles as the file extension, from which glslangValidator picks the
        // shader stage.
        for (auto [stage, body] : {std::pair{"vert", p.vertex}, std::pair{"frag", p.fragment}}) {
            // The process id keeps runs from other checkouts off the same file.
            std::string path = ::testing::TempDir() + "downhill_" + std::to_string(::getpid()) + "_" + p.name +
                               (gles ? "_es." : "_core.") + stage;
            {
                // The inner scope closes and flushes the stream before the validator opens the
                // file.
                std::ofstream out(path);
                out << Shaders::Compose(body, gles);
            }
            Result r = RunCommand("glslangValidator " + path);
            EXPECT_EQ(r.status, 0) << p.name << " " << stage << (gles ? " as GLSL ES 300" : " as GLSL 330 core")
                                   << ":\n"
                                   << r.output;
            std::remove(path.c_str());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, EveryShader, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "GLSL_ES300" : "GLSL330"; });

TEST(ShaderValidation, PreludeIsTheOnlyDifference)
{
    const auto& lit = Shaders::Get("lit");
    std::string core = Shaders::Compose(lit.fragment, false);
    std::string es = Shaders::Compose(lit.fragment, true);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(core.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(es.rfind("#version 300 es\nprecision highp float;\n", 0), 0u);
    // Compares the tails as long as the body, so whatever precedes it may differ while the body
    // may not.
    EXPECT_EQ(core.substr(core.size() - std::string(lit.fragment).size()),
              es.substr(es.size() - std::string(lit.fragment).size()));
}

} // namespace
