// F12, the picture key of the window: the platform writes the screen at the press, and the
// frame says so in the message area at its next step.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "analysis/sweep.h"
#include "platform/files/png_file.h"
#include "support/drawn_network.h"
#include "support/png_reader.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace kalvero {
namespace {

using testing::AnalysisProgram;
using testing::CurrentDirectory;
using testing::make_lumped;
using testing::PngReadResult;
using testing::read_png_rgb;
using testing::shows_text;
using testing::TempDir;

// The matching L-network of the band plot's picture, swept from 0.5 to 24 MHz.
struct SweptNetwork : AnalysisProgram {
    SweptNetwork()
        : AnalysisProgram({make_lumped('L', 'S', 0.2387), make_lumped('C', 'P', 318.3)}) {
        EXPECT_TRUE(command(frequency_sweep, "0.5 <Enter> 24 <Enter> .5 <Enter> <Idle:60>"));
    }
};

// EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions returning void.
// After a failed read the error is reported and the caller still compares whatever image came
// back.
RgbImage png(const std::string& path) {
    const PngReadResult r = read_png_rgb(path);
    EXPECT_TRUE(r.ok()) << r.error;
    return r.image;
}

TEST(Picture, F12WritesTheScreenAndTheMessageAreaNamesTheFile) {
    struct Case {
        char language;
        std::string caption;
    };
    // Both captions are blank-padded to 19 characters, columns 60 to 78. The blanks are compared
    // too, so leftovers of a longer earlier message would fail the check.
    const Case cases[] = {{'E', "Picture saved:     "}, {'I', "Immagine salvata:  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TempDir dir;
        // Declared after the directory and so destroyed before it. Each language gets a fresh
        // directory, which is why the numbering is expected to start at 001 twice.
        CurrentDirectory cd(dir.path());
        AnalysisProgram p({make_lumped('L', 'S', 0.2387)});
        p.s.language = c.language;
        for (const std::string name : {"kalvero-001.png", "kalvero-002.png"}) {
            // Taken before the key, since the message changes the screen afterwards. The second
            // round's picture therefore holds the message about 001 but not its own.
            const RgbImage at_press = screen_to_rgb(p.s.screen);
            p.type("<F12>");
            EXPECT_EQ(png(name).rgb, at_press.rgb) << name;
            EXPECT_TRUE(shows_text(p.s.screen, 22, 60, c.caption, kWhite));
            EXPECT_TRUE(shows_text(p.s.screen, 23, 60, name + "    ", kWhite));
        }
    }
}

TEST(Picture, F12DuringTheBandPlotTakesThePlot) {
    TempDir dir;
    SweptNetwork p;
    const auto before = p.chart();
    {
        CurrentDirectory cd(dir.path());
        // F12 comes while the plot is up, and "x" then closes it, so the message is looked for on
        // the restored screen.
        p.type("<Ctrl-G> <F12> x");
    }
    const RgbImage picture = png((dir.path() / "kalvero-001.png").string());
    EXPECT_EQ(picture.rgb, png(KALVERO_SOURCE_DIR "/tests/analysis/sweep-plot-golden.png").rgb);
    EXPECT_EQ(p.chart(), before);  // the plot closed on "x"
    EXPECT_TRUE(shows_text(p.s.screen, 23, 60, "kalvero-001.png    ", kWhite));
}

TEST(Picture, APictureThatCannotBeWrittenIsSaidSo) {
    AnalysisProgram p({make_lumped('L', 'S', 0.2387)});
    TempDir dir;
    const std::filesystem::path gone = dir.path() / "gone";
    std::filesystem::create_directory(gone);
    CurrentDirectory cd(gone);
    // POSIX systems let an empty current directory be removed; creating a file in it then fails
    // with ENOENT.
    std::filesystem::remove(gone);
    const auto beeps = p.beeps();
    p.type("<F12>");
    EXPECT_EQ(p.beeps() - beeps, 1u);
    EXPECT_TRUE(shows_text(p.s.screen, 22, 60, "Picture not saved: ", kLightRed));
    // The system's text "No such file or directory" cut to the same 19 columns.
    EXPECT_TRUE(shows_text(p.s.screen, 23, 60, "No such file or dir", kWhite));
}

}  // namespace
}  // namespace kalvero
