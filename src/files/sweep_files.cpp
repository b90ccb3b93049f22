/*
 * Writes the last sweep as a CSV and a Touchstone file sharing one number, then reports the
 * outcome in the message area. Both names are obtained before any text is built, and a failed
 * write removes the two files together.
 */
#include "files/sweep_files.h"

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "analysis/sweep.h"
#include "entry/message_area.h"
#include "files/sweep_export.h"
#include "platform/api/output_result.h"
#include "platform/files/numbered_files.h"
#include "state.h"

namespace kalvero {
namespace {

struct Captions {
    std::string_view written;
    std::string_view failed;
};
constexpr Captions kEnglish{"Sweep written to:", "Sweep not written:"};
constexpr Captions kItalian{"Sweep scritto in:", "Sweep non scritto:"};

}  // namespace

void write_sweep_files(State& s) {
    const std::span<const rf::SweepPoint> points = swept_points_with_power(s.analysis.sweep);
    if (points.empty()) {
        s.platform.beep();
        return;
    }
    // Any language code other than 'E' gets the Italian captions.
    const Captions& caption = s.language == 'E' ? kEnglish : kItalian;
    const NumberedFiles files = create_numbered_files("kalvero", {"csv", "s1p"});
    if (!files.ok()) {
        show_notice(s, Notice::failed, caption.failed, {error_reason(files.error)});
        return;
    }
    const std::string& csv = files.names[0];
    const std::string& s1p = files.names[1];
    OutputResult written = write_text_file(csv, sweep_csv(points));
    // Tried only once the CSV is written, so the error shown is the first one met. This file can
    // hold fewer points: it leaves out repeated frequencies.
    if (written) written = write_text_file(s1p, sweep_touchstone(points, s.net.z0_ohm));
    if (!written) {
        // The names were ours alone; half a pair helps nobody.
        std::remove(csv.c_str());
        std::remove(s1p.c_str());
        show_notice(s, Notice::failed, caption.failed, {error_reason(written.error)});
        return;
    }
    show_notice(s, Notice::done, caption.written, {csv, s1p});
}

}  // namespace kalvero
