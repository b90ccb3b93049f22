#pragma once

// `kalvero match`: a network file's values for the least worst SWR over a band, the limit
// below it, and the matched network as a file.
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "platform/api/output_result.h"
#include "synthesis/band_match.h"

namespace kalvero {

struct FileNetwork;

struct BandMatch {
    double f1_mhz = 0.0;
    double f2_mhz = 0.0;
    int points = 0;
    synthesis::BandResult result;  // of the network's own ladder, or of the best searched one
    std::optional<synthesis::BandLimit> limit;
    bool lossy = false;  // a part has loss: |Γ| may go below the limit
    // An empty network: the ladders searched, the best first (result is the first's).
    std::vector<synthesis::LadderMatch> ladders;
    bool searched = false;
};

// The band match of the file's network over [f1, f2] with `points` points: its elements
// optimised, or for a network without elements the best ladders searched.
[[nodiscard]] BandMatch match_file_network(const FileNetwork& n, const MatchArguments& a);

// The match as text or JSON, every number in the fewest digits that read back to it (an
// infinity "inf", or in JSON the string "inf"). As text, one item a line:
//   band_mhz F1 F2 points N
//   worst_swr_before S | worst_swr_after S | worst_gamma_before G | worst_gamma_after G
//   swr2_band_mhz A B  ("none" where SWR < 2 nowhere in the band)
//   limit_gamma G limit_swr S exact|estimate  ("limit none" for a start that does not follow fo)
//   note ... (left alone; loss can go below the limit)
//   element K TYPE CONN VALUE UNIT ... (as the design command writes them)
//   ladder N NAME worst_swr S (an empty network: the five best, each followed by its elements)
// As JSON, one object: band_mhz [F1, F2], points, worst_swr_before, worst_swr_after,
// worst_gamma_before, worst_gamma_after, swr2_band_mhz ([A, B] or null), limit_gamma,
// limit_swr (null without a limit), limit_exact, lossy, left_alone, elements, and for an
// empty network ladders (name, worst_swr, elements).
[[nodiscard]] std::string match_report(const FileNetwork& n, const BandMatch& m, EvalFormat format);

// The file's network with the matched values (the best ladder for an empty network), written
// at `path` as a save writes it; an existing file is not overwritten.
[[nodiscard]] OutputResult write_matched_network(const std::string& path, const FileNetwork& n,
                                                 const BandMatch& m);

}  // namespace kalvero
