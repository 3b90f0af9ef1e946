// Players: naming, their own page, and anyone's page by name.
#include "server/api/context.h"
#include "server/api/names.h"
#include "server/api/request_parts.h"

namespace mg::api {

namespace {

using nlohmann::json;

// Handed to page_in with kMaxDays. bad_page's text tells clients a limit runs from 0 to 100.
constexpr int64_t kDefaultDays = 50;
constexpr int64_t kMaxDays = 100;

// limit and offset of a list, or none when the query is not of that form.
std::optional<store::Page> page_of(const http::Request& r) {
    // Nothing comes back when the query is not made only of limit and offset, and callers then
    // answer 400 through bad_page.
    auto q = parse_query(r.target, {"limit", "offset"});
    return q ? page_in(*q, kDefaultDays, kMaxDays) : std::nullopt;
}

http::Response bad_page() {
    return json_refusal(400, "The query takes limit (0 to 100) and offset, as plain numbers, and nothing else.");
}

// One element per day, in the order player_days returns them; a player with no days gives an empty
// array.
json days_json(store::Db& db, int64_t player, store::Page page) {
    json days = json::array();
    for (const store::DayInfo& d : store::player_days(db, player, page)) days.push_back(day_json(d));
    return days;
}

}  // namespace

// The secret is checked before the query, so a request that lacks both gets 401. A database lease
// is taken only after both checks pass.
http::Response get_me(Context& c, const http::Request& r) {
    const std::optional<std::string> secret = bearer_secret(r);
    if (!secret) return unauthorized();
    const std::optional<store::Page> page = page_of(r);
    if (!page) return bad_page();
    DbPool::Lease db = c.pool.take();
    const store::Player p = player_of(c, *db, *secret);
    // A field the player lacks is written as null and not left out, so the answer always has the
    // same four keys.
    json j = {{"name", p.name ? json(*p.name) : json(nullptr)},
              {"named", p.named_at ? json(iso_time(*p.named_at)) : json(nullptr)},
              {"hidden", p.name_hidden ? json(*p.name_hidden) : json(nullptr)},
              {"days", days_json(*db, p.id, *page)}};
    return json_answer(200, j);
}

http::Response put_me(Context& c, const http::Request& r) {
    const std::optional<std::string> secret = bearer_secret(r);
    if (!secret) return unauthorized();
    const std::optional<json> body = json_object(r.body);
    // The body must be an object holding "name" as a string and no other key; {"name": "a", "x":
    // 1} is refused here.
    if (!body || body->size() != 1 || !body->contains("name") || !(*body)["name"].is_string())
        return json_refusal(400, "Send {\"name\": \"...\"} as JSON, and nothing else.");
    const NameCheck name = check_name((*body)["name"].get<std::string>());
    if (!name.ok()) return json_refusal(422, name.message, {{"rule", name.rule}});

    DbPool::Lease db = c.pool.take();
    const store::Player p = player_of(c, *db, *secret);
    // Sending the current name again answers 200 without calling set_name. An unnamed player's
    // empty optional never equals a string, so it goes on to set_name.
    if (p.name == name.name) return json_answer(200, {{"name", name.name}});
    try {
        switch (store::set_name(*db, p.id, name.name, name.key, c.now())) {
            case store::Naming::Named: return json_answer(200, {{"name", name.name}});
            case store::Naming::TooSoon:
                return json_refusal(422, "A name can be changed once a day.", {{"rule", "once-a-day"}});
            case store::Naming::NoSuchPlayer: return internal_error(c, "a player made now was not found");
        }
    } catch (const store::StoreError& e) {
        // Only a conflict becomes 409. Any other StoreError is rethrown to this handler's caller.
        if (e.kind != store::StoreError::Kind::Conflict) throw;
        return json_refusal(409, "This name is taken.", {{"rule", "taken"}});
    }
    // Reached when set_name returns a value that none of the cases above handles.
    return internal_error(c, "naming gave no answer");
}

// Needs no secret. A name that does not decode, or whose key comes out empty, gets the same 404 as
// an unknown player.
http::Response get_player(Context& c, const http::Request& r, std::string_view segment) {
    const std::optional<store::Page> page = page_of(r);
    if (!page) return bad_page();
    const std::optional<std::string> name = decode_segment(segment);
    const std::string key = name ? name_key(*name) : "";
    if (key.empty()) return json_refusal(404, "There is no player of that name.");
    DbPool::Lease db = c.pool.take();
    const std::optional<store::Player> p = store::player_by_name(*db, key);
    // No player, an unnamed one, and one whose name_hidden is set all get the same text.
    if (!p || !p->name || p->name_hidden) return json_refusal(404, "There is no player of that name.");
    // The public page gives only the name and the days, not the naming time or the hidden flag
    // that get_me returns.
    return json_answer(200, {{"name", *p->name}, {"days", days_json(*db, p->id, *page)}});
}

}  // namespace mg::api
