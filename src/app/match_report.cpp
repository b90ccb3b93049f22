/*
 * Matches a network file over a frequency band and reports or saves the outcome.
 * match_file_network fills a BandMatch in one of two ways: it adjusts the values of the elements
 * present, or, when the request has none, it searches for ladders and takes the first as the
 * result. The text and JSON writers only format that BandMatch. write_matched_network puts the
 * resulting elements into a copy of the network and creates a new file from it.
 */
#include "app/match_report.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/design_report.h"
#include "app/engine_commands.h"
#include "app/report_fields.h"
#include "design/band_request.h"
#include "files/network_file.h"
#include "platform/files/replace_file.h"

namespace kalvero {
namespace {

using report_fields::json_number;
using report_fields::line;
using report_fields::number;
using synthesis::swr_of;

std::string elements_text(const std::vector<Element>& elements, const NetworkState& net) {
    std::string out;
    int k = 0;
    // The count is raised before use, so the rows are numbered from 1; each call starts again at
    // 1.
    for (const Element& e : elements)
        out += design_element_row(e, ++k, net.fo_mhz, net.light_speed_m_per_us) + '\n';
    return out;
}

nlohmann::ordered_json elements_json(const std::vector<Element>& elements,
                                     const NetworkState& net) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Element& e : elements)
        list.push_back(design_element_json(e, net.fo_mhz, net.light_speed_m_per_us));
    return list;
}

std::string report_text(const FileNetwork& n, const BandMatch& m) {
    const synthesis::BandResult& r = m.result;
    std::string out;
    line(out, {"band_mhz", number(m.f1_mhz), number(m.f2_mhz), "points", std::to_string(m.points)});
    // The results hold reflection magnitudes, and swr_of derives the SWR as (1 + |Γ|) / (1 - |Γ|):
    // 0.2 is shown as 1.5.
    line(out, {"worst_swr_before", number(swr_of(r.worst_gamma_before))});
    line(out, {"worst_swr_after", number(swr_of(r.worst_gamma_after))});
    line(out, {"worst_gamma_before", number(r.worst_gamma_before)});
    line(out, {"worst_gamma_after", number(r.worst_gamma_after)});
    if (r.swr2_after)
        line(out, {"swr2_band_mhz", number(r.swr2_after->from_mhz), number(r.swr2_after->to_mhz)});
    else
        line(out, {"swr2_band_mhz", "none"});
    if (m.limit)
        line(out, {"limit_gamma", number(m.limit->gamma), "limit_swr", number(m.limit->swr),
                   m.limit->exact ? "exact" : "estimate"});
    else
        line(out, {"limit", "none"});
    if (r.left_alone) out += "note the network shows SWR < 2 over the whole band: left alone\n";
    // m.lossy is set only when existing elements were adjusted, so this note does not accompany a
    // ladder search.
    if (m.limit && m.lossy) out += "note loss in the parts can lower |r| below the limit\n";
    out += elements_text(r.elements, n.net);
    int k = 0;
    // After a search, the first ladder is also the result, so its elements are printed twice:
    // above as the network and here under ladder 1. Without a search the list is empty and nothing
    // follows.
    for (const synthesis::LadderMatch& l : m.ladders) {
        line(out, {"ladder", std::to_string(++k), synthesis::ladder_name(l.shape), "worst_swr",
                   number(swr_of(l.result.worst_gamma_after))});
        out += elements_text(l.result.elements, n.net);
    }
    return out;
}

std::string report_json(const FileNetwork& n, const BandMatch& m) {
    const synthesis::BandResult& r = m.result;
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["band_mhz"] = {json_number(m.f1_mhz), json_number(m.f2_mhz)};
    j["points"] = m.points;
    j["worst_swr_before"] = json_number(swr_of(r.worst_gamma_before));
    j["worst_swr_after"] = json_number(swr_of(r.worst_gamma_after));
    j["worst_gamma_before"] = json_number(r.worst_gamma_before);
    j["worst_gamma_after"] = json_number(r.worst_gamma_after);
    // Setting null first fixes the place of the key in the output and leaves null when no such
    // band was found.
    j["swr2_band_mhz"] = nullptr;
    if (r.swr2_after)
        j["swr2_band_mhz"] = {json_number(r.swr2_after->from_mhz),
                              json_number(r.swr2_after->to_mhz)};
    j["limit_gamma"] = m.limit ? json_number(m.limit->gamma) : nullptr;
    j["limit_swr"] = m.limit ? json_number(m.limit->swr) : nullptr;
    // False means either an estimate or no limit at all; a null limit_gamma tells the two apart.
    j["limit_exact"] = m.limit && m.limit->exact;
    j["lossy"] = m.lossy;
    j["left_alone"] = r.left_alone;
    j["elements"] = elements_json(r.elements, n.net);
    // The key is present only after a search, so an empty array means that the search gave no
    // ladder.
    if (m.searched) {
        nlohmann::ordered_json ladders = nlohmann::ordered_json::array();
        for (const synthesis::LadderMatch& l : m.ladders)
            ladders.push_back({{"name", synthesis::ladder_name(l.shape)},
                               {"worst_swr", json_number(swr_of(l.result.worst_gamma_after))},
                               {"elements", elements_json(l.result.elements, n.net)}});
        j["ladders"] = std::move(ladders);
    }
    return j.dump(2) + '\n';
}

}  // namespace

BandMatch match_file_network(const FileNetwork& n, const MatchArguments& a) {
    BandMatch m;
    m.f1_mhz = a.from_mhz;
    m.f2_mhz = a.to_mhz;
    m.points = static_cast<int>(a.points);
    const synthesis::BandRequest r = band_request(n.net, n.start, a.from_mhz, a.to_mhz, m.points);
    // The limit is needed by both branches below, so it is computed before they part.
    m.limit = band_limit(n.net, n.start, a.from_mhz, a.to_mhz);
    if (r.elements.empty()) {
        m.searched = true;
        m.ladders = shown_ladders(n.net, n.start, a.from_mhz, a.to_mhz, r, 5, m.limit);
        // front() needs at least one ladder. With none, the result describes the start without a
        // network.
        m.result = m.ladders.empty() ? bare_start_result(r, a.from_mhz, a.to_mhz)
                                     : m.ladders.front().result;
    } else {
        m.result = synthesis::match_band(r);
        // The worst reflection of match_band is replaced by the one shown_worst_gamma returns for
        // the new elements. That call takes the old figure as an argument, so m.result must be
        // filled first.
        m.result.worst_gamma_after =
            shown_worst_gamma(n.net, n.start, a.from_mhz, a.to_mhz, m.result.elements,
                              m.result.worst_gamma_after, m.limit);
        m.lossy = band_has_lossy_parts(n.net);
    }
    return m;
}

std::string match_report(const FileNetwork& n, const BandMatch& m, EvalFormat format) {
    return format == EvalFormat::json ? report_json(n, m) : report_text(n, m);
}

OutputResult write_matched_network(const std::string& path, const FileNetwork& n,
                                   const BandMatch& m) {
    NetworkFileValues v;
    v.net = n.net;
    v.start = n.start;
    // The count is capped at kMaxElements, the last slot the loop below writes.
    const int count =
        static_cast<int>(std::min<std::size_t>(m.result.elements.size(), kMaxElements));
    // The network numbers its elements from 1 and the result from 0, so slot 1 takes entry 0. The
    // loop runs to the end to clear slots left from the old network: with 3 new elements in place
    // of 5, slots 4 and 5 become empty.
    for (int k = 1; k <= kMaxElements; ++k)
        v.net.elements[static_cast<std::size_t>(k)] =
            k <= count ? m.result.elements[static_cast<std::size_t>(k - 1)] : Element{};
    v.net.element_count = count;
    // The range to recompute covers all the new elements, or is 0 to 0 when there are none.
    v.net.recompute_from = count > 0 ? 1 : 0;
    v.net.recompute_to = count;
    // The returned value is an errno code, with 0 for success. An existing file gets its own
    // message because it is left as it was.
    const int error = create_new_file(path, network_file_text(v, path));
    if (error == EEXIST)
        return OutputResult::failure(path + " exists already: match overwrites no file");
    if (error != 0)
        return OutputResult::failure("cannot write " + path + ": " + std::strerror(error));
    return OutputResult::success();
}

}  // namespace kalvero
