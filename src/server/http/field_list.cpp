/*
 * Cuts a comma-separated header value into its elements, trimming spaces and tabs with trim_ows.
 */
#include "server/http/field_list.h"

namespace mg::http {

std::string_view trim_ows(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Drops empty items: "a,, b" gives "a" and "b".
std::vector<std::string_view> list_elements(std::string_view field) {
    std::vector<std::string_view> out;
    for (;;) {
        const size_t comma = field.find(',');
        const std::string_view item = trim_ows(field.substr(0, comma));
        if (!item.empty()) out.push_back(item);
        if (comma == field.npos) return out;
        field.remove_prefix(comma + 1);
    }
}

}  // namespace mg::http
