/*
 * Weighs an Accept-Encoding header for one coding and orders the precompressed codings a client
 * takes. accept_weight cuts the header into comma elements with list_elements. From each element
 * it reads the name and any q parameter, and it keeps the first entry for the coding and the first
 * "*". preferred_codings asks accept_weight for br and gzip and builds the order from the two
 * weights.
 */
#include "server/http/accept_encoding.h"

#include <optional>

#include <boost/beast/core/string.hpp>

#include "server/http/field_list.h"

namespace mg::http {

namespace {

// A qvalue: "0" or "1", with up to three decimals ("0.5", "1.000"); nothing otherwise.
std::optional<double> qvalue(std::string_view s) {
    // "0.5" gives 0 + 5 × 0.1 = 0.5. "1.5" is refused because only zeros may follow a leading 1.
    // "0.1234" is refused because it is longer than five characters.
    if (s.empty() || (s[0] != '0' && s[0] != '1')) return std::nullopt;
    double v = s[0] - '0';
    if (s.size() == 1) return v;
    if (s[1] != '.' || s.size() > 5) return std::nullopt;
    double scale = 0.1;
    for (char c : s.substr(2)) {
        if (c < '0' || c > '9' || (s[0] == '1' && c != '0')) return std::nullopt;
        v += (c - '0') * scale;
        scale /= 10;
    }
    return v;
}

}  // namespace

double accept_weight(std::string_view header, std::string_view coding) {
    using boost::beast::iequals;
    std::optional<double> own, any;
    // Read by hand: Beast 1.74's ext_list, which reads such lists, hands an element without
    // parameters the parameters of the one before it ("br;q=0, gzip" gives gzip q=0).
    for (const std::string_view element : list_elements(header)) {
        const size_t semi = element.find(';');
        const std::string_view name = trim_ows(element.substr(0, semi));
        // Starts at 1 for an element with no q. Each later q parameter replaces the earlier one,
        // valid or not.
        std::optional<double> q = 1.0;
        std::string_view params = semi == element.npos ? std::string_view{} : element.substr(semi + 1);
        while (!params.empty()) {
            const size_t next = params.find(';');
            const std::string_view param = trim_ows(params.substr(0, next));
            params = next == params.npos ? std::string_view{} : params.substr(next + 1);
            if (param.size() >= 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=')
                q = qvalue(trim_ows(param.substr(2)));
        }
        // An element with an invalid weight sets neither own nor any, so a later valid entry for
        // the same coding can still count.
        if (!q || name.empty()) continue;
        const bool mine = iequals(name, coding) || (coding == "gzip" && iequals(name, "x-gzip"));
        // First entry wins: "gzip;q=0, gzip" gives gzip 0.
        if (mine && !own) own = q;
        if (name == "*" && !any) any = q;
    }
    // With "gzip;q=0.5, *;q=0.2", br has no entry of its own and takes 0.2 from "*".
    return own ? *own : any ? *any : 0.0;
}

std::vector<std::string_view> preferred_codings(std::string_view header) {
    const double br = accept_weight(header, "br");
    const double gzip = accept_weight(header, "gzip");
    std::vector<std::string_view> out;
    if (br > 0) out.push_back("br");
    // "br;q=0.5, gzip" gives gzip first, then br. On a tie, gzip goes after br. With br at 0, the
    // list is only gzip.
    if (gzip > 0) out.insert(gzip > br ? out.begin() : out.end(), "gzip");
    return out;
}

}  // namespace mg::http
