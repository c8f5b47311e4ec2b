#pragma once

namespace WebApi {

/// The operator's page: the rooms and the top players, read from "/status" every two seconds.
/// Read-only; every text from the store is set as text, never as markup.
inline constexpr const char* kStatusPage = R"HTML(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>cuehall-server</title>
<style>
  :root { --navy: #14213d; --card: #ffffff; --green: #2fb36b; --grey: #8a93a6; --line: #e4e8f0; }
  body { margin: 0; background: var(--navy); font: 16px/1.4 "DejaVu Sans", system-ui, sans-serif; color: #1d2433; }
  header { color: #fff; padding: 20px 32px 8px; display: flex; align-items: baseline; gap: 16px; }
  header h1 { margin: 0; font-size: 26px; }
  header span { color: #b9c3d8; font-size: 16px; }
  main { display: grid; grid-template-columns: 2fr 1fr; gap: 24px; padding: 16px 32px 32px; }
  section { background: var(--card); border-radius: 16px; padding: 16px 20px; box-shadow: 0 4px 16px #0004; }
  h2 { margin: 0 0 8px; font-size: 20px; border-bottom: 2px solid var(--line); padding-bottom: 8px; }
  table { width: 100%; border-collapse: collapse; }
  th, td { text-align: left; padding: 6px 8px; border-bottom: 1px solid var(--line); font-size: 16px; }
  th { color: var(--grey); font-weight: 600; }
  .pill { display: inline-block; padding: 2px 12px; border-radius: 999px; color: #fff; font-size: 15px; }
  .s1 { background: var(--green); } .s2 { background: #e0a526; } .s9 { background: var(--grey); }
  .empty { color: var(--grey); padding: 12px 8px; }
</style></head>
<body>
<header><h1>cuehall-server</h1><span id="updated">loading…</span></header>
<main>
  <section><h2>Rooms</h2>
    <table><thead><tr><th>Room</th><th>State</th><th>Balls left</th><th>Last visitor</th><th>Best visit</th><th>Visits</th></tr></thead>
    <tbody id="rooms"></tbody></table></section>
  <section><h2>Top players</h2>
    <table><thead><tr><th>#</th><th>Player</th><th>Balls potted</th></tr></thead>
    <tbody id="players"></tbody></table></section>
</main>
<script>
const STATES = {1: "Free", 2: "Occupied", 9: "Finished"};
function cell(row, text, cls) {
  const td = document.createElement("td");
  if (cls) { const pill = document.createElement("span"); pill.className = "pill " + cls; pill.textContent = text; td.appendChild(pill); }
  else td.textContent = text;
  row.appendChild(td);
}
function fill(id, items, columns, emptyText) {
  const body = document.getElementById(id);
  body.replaceChildren();
  if (!items.length) {
    const row = body.insertRow(); const td = row.insertCell(); td.colSpan = 6; td.className = "empty"; td.textContent = emptyText;
    return;
  }
  for (const item of items) { const row = document.createElement("tr"); columns(row, item); body.appendChild(row); }
}
function who(id, name) { return id > 0 ? (name || ("player " + id)) : "—"; }
async function refresh() {
  try {
    const status = await (await fetch("/status", {cache: "no-store"})).json();
    fill("rooms", status.rooms, (row, r) => {
      cell(row, String(r.id).padStart(6, "0"));
      cell(row, STATES[r.state] || r.state, "s" + r.state);
      cell(row, r.remindBall + " / 15");
      cell(row, who(r.lastPlayerID, r.lastName));
      cell(row, r.mvpBallCount > 0 ? who(r.mvpPlayerID, r.mvpName) + " (" + r.mvpBallCount + ")" : "—");
      cell(row, String(r.visits));
    }, "No rooms yet: the first player's room list makes one.");
    fill("players", status.players, (row, p) => {
      cell(row, String(p.ranking)); cell(row, p.name || ("player " + p.userId)); cell(row, String(p.score));
    }, "No players yet.");
    document.getElementById("updated").textContent = "updated " + new Date().toLocaleTimeString();
  } catch (e) {
    document.getElementById("updated").textContent = "the server does not answer";
  }
}
refresh();
setInterval(refresh, 2000);
</script>
</body></html>
)HTML";

}  // namespace WebApi
