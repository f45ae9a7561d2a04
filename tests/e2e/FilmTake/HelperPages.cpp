/*
 * Supplies the small widget pages that the film helper loads, with the settings each one accepts,
 * both chosen by bundle name. The host sets Lyrewave.state and Lyrewave.settings and then calls a
 * page's window.render, which fills the document, in three of the pages from history or Last.fm
 * answers. Those renders stay suspended until the host answers, so it has to go on serving posts
 * while it waits. At the end window.filmReport returns what the page shows, for the host to print.
 */
#include "HelperPages.h"

namespace lyrewave::HelperPages {

namespace {

// A select setting whose labels equal its values. The fallback is not checked against `values`, so
// a caller has to pass one that is in the list.
WidgetSettingDefinition choice(std::string id, std::string fallback, std::vector<std::string> values) {
    WidgetSettingDefinition definition{.settingId = std::move(id),
                                       .type = WidgetSettingType::select,
                                       .defaultValue = WidgetSettingValue{std::move(fallback)}};
    // The list of options must be created before the loop can add to it.
    definition.options.emplace();
    for (std::string& value : values)
        definition.options->push_back({.value = value, .label = value});
    return definition;
}

/// Six weeks of days, a cell each, from the history of the pages' clock.
constexpr std::string_view activity = R"(<!doctype html><html><head><style>
    body { margin: 0; font: 12px sans-serif }
    .cell { position: absolute; width: 48px; height: 48px }
    .resize-grip { position: absolute; right: 0; bottom: 0; width: 12px; height: 12px }
</style></head><body>
<div id="widget" data-phase="loading"><p id="status">Loading</p><div id="grid"></div></div>
<div class="resize-grip"></div>
<script>
function dayKey(date) {
    const two = number => String(number).padStart(2, '0');
    return date.getFullYear() + '-' + two(date.getMonth() + 1) + '-' + two(date.getDate());
}
window.render = async function () {
    const card = document.getElementById('widget');
    const status = document.getElementById('status');
    if (Lyrewave.settings.source !== 'history') {
        status.textContent = 'No history';
        return;
    }
    const now = new Date();
    const from = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 41);
    const answer = await Lyrewave.history.query({from: from, to: now, groupBy: 'day'});
    const plays = new Map(answer.rows.map(row => [row.date, row.plays]));
    const grid = document.getElementById('grid');
    grid.replaceChildren();
    let total = 0;
    for (let index = 0; index < 42; ++index) {
        const day = new Date(from.getFullYear(), from.getMonth(), from.getDate() + index);
        const cell = document.createElement('div');
        cell.className = 'cell';
        cell.dataset.index = index;
        cell.dataset.plays = plays.get(dayKey(day)) || 0;
        cell.style.left = (index % 7) * 56 + 4 + 'px';
        cell.style.top = Math.floor(index / 7) * 56 + 40 + 'px';
        total += plays.get(dayKey(day)) || 0;
        grid.append(cell);
    }
    card.dataset.kind = 'grid';
    card.dataset.phase = 'ready';
    status.hidden = true;
    window.filmReport = () => ({today: dayKey(new Date()), cells: grid.children.length, plays: total,
                                theme: Lyrewave.settings.theme,
                                grip: getComputedStyle(document.querySelector('.resize-grip')).visibility});
};
</script></body></html>)";

/// The newest scrobbles and the account's count, from Last.fm.
constexpr std::string_view scrobbles = R"(<!doctype html><html><head><style>
    body { margin: 0; font: 13px sans-serif } .row { height: 32px }
</style></head><body>
<p id="status">Loading</p><p>Scrobbles: <span id="count">0</span></p><div id="feed"></div>
<script>
window.render = async function () {
    const [info, recent] = await Promise.all([Lyrewave.lastFm.call('user.getInfo', {}),
        Lyrewave.lastFm.call('user.getRecentTracks', {limit: 3})]);
    const feed = document.getElementById('feed');
    feed.replaceChildren(...[].concat(recent.recenttracks.track || []).map(track => {
        const row = document.createElement('div');
        row.className = 'row';
        row.textContent = track.name + ' / ' + (track.artist.name || track.artist['#text']);
        return row;
    }));
    document.getElementById('count').textContent = String(info.user.playcount);
    document.getElementById('status').hidden = true;
};
window.filmReport = () => ({count: document.getElementById('count').textContent,
                            rows: [...document.querySelectorAll('#feed .row')].map(row => row.textContent),
                            playing: Lyrewave.state.track.title, theme: Lyrewave.settings.theme});
</script></body></html>)";

/// The week's top artists, in the theme that each delivery brings.
constexpr std::string_view charts = R"(<!doctype html><html><body>
<p id="status">Loading</p><div id="list"></div>
<script>
const themes = [];
window.render = async function () {
    themes.push(Lyrewave.settings.theme);
    const top = await Lyrewave.lastFm.call('user.getTopArtists', {period: '7day', limit: 2});
    document.getElementById('list').replaceChildren(...top.topartists.artist.map(artist => {
        const row = document.createElement('div');
        row.className = 'row';
        row.textContent = artist.name;
        return row;
    }));
    document.getElementById('status').hidden = true;
};
window.filmReport = () => ({themes: themes,
                            rows: [...document.querySelectorAll('#list .row')].map(row => row.textContent)});
</script></body></html>)";

/// The playing track's title.
constexpr std::string_view other = R"(<!doctype html><html><body><p id="title"></p><script>
window.render = function () { document.getElementById('title').textContent = Lyrewave.state.track.title; };
window.filmReport = () => ({playing: document.getElementById('title').textContent});
</script></body></html>)";

} // namespace

// Holds a value for any bundle, also an unknown one, which gets the theme alone.
std::optional<WidgetSettingsSchema> schema(std::string_view bundle) {
    WidgetSettingsSchema result{{choice("theme", "light", {"light", "dark"})}};
    // With its default of "lastfm" the Activity page shows "No history" and returns before it
    // marks itself ready or defines filmReport. A placement therefore has to set "history" for the
    // page to draw its grid.
    if (bundle == "Activity")
        result.schema.push_back(choice("source", "lastfm", {"lastfm", "history"}));
    return result;
}

// Names are matched exactly, and any other bundle gets the page with the track's title.
std::string html(std::string_view bundle) {
    // Cell 41 is today on the page's clock and cell 0 is 41 days earlier. Cell 37 stands in column
    // 37 % 7 = 2 and row 5, so its left is 2 x 56 + 4 = 116 and its top 5 x 56 + 40 = 320. A day
    // without a row in the answer counts as 0 plays.
    if (bundle == "Activity")
        return std::string(activity);
    // Draws only when both Last.fm answers are in, so the feed and the count change together. The
    // track value may be a list, a single object or absent, which gives many rows, one or none.
    if (bundle == "Scrobbles")
        return std::string(scrobbles);
    // Notes the theme at the start of each render, before it waits for the artists, and never
    // clears the list. Its report thus shows the themes of all deliveries in order, even where the
    // rows stay the same.
    if (bundle == "Charts")
        return std::string(charts);
    // Renders from Lyrewave.state alone and without waiting, so it needs no answer from the host.
    return std::string(other);
}

} // namespace lyrewave::HelperPages
