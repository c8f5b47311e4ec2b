#!/usr/bin/env python3
"""A walk through every menu screen as a player would take it, from a new data directory, with a
screenshot of each step and a check of what the player record says after it:

  the hall -> a quick match (the in-game settings switch the language to Chinese, the console ends
  it as a win) -> a rematch lost -> the hall's settings (English again, music and vibration off) ->
  the shop (a purchase, then one refused) -> the missions (a claim and its rewards, paid once) ->
  the profile -> a card the player cannot pay -> a restart (music and vibration still off).

Usage: scripts/walkthrough.py [--window] [--binary build/cuehall] OUT_DIR
Headless by default; --window plays it in a real window under xvfb-run. Exits 1 when a check fails.
"""

import argparse
import json
import os
import pathlib
import shutil
import subprocess
import sys

CONTENT = "SelectEightGameType/Panel/Scroll/Viewport/Content/"
GOODS = "ShopUIView/Root/middlePanel/goods/Viewport/Content/"
CONSOLE = "DebugConsole/Root/Card/List/Content/"


class Script:
    def __init__(self, out):
        self.out = out
        self.ops = []

    def op(self, **fields):
        self.ops.append(fields)

    def wait(self, seconds):
        self.op(op="wait", seconds=seconds)

    def click(self, path, then=0.6):
        self.op(op="click", path=path)
        self.wait(then)

    def look(self, name):
        self.op(op="screenshot", path=str(self.out / f"{name}.png"))
        self.op(op="dump", path=str(self.out / f"{name}.json"))

    def finish_game(self, won):
        self.click("DebugConsole/Float/Button", 0.3)
        self.click(CONSOLE + "完成游戏", 0.3)
        if won:
            self.click(CONSOLE + "Form/Choice0", 0.3)
        self.click(CONSOLE + "Form/Send1", 0.3)
        self.click("DebugConsole/Float/Button", 0.3)

    def write(self, name):
        path = self.out / name
        path.write_text("".join(json.dumps(o, ensure_ascii=False) + "\n" for o in self.ops + [{"op": "quit"}]))
        return path


def walk(out):
    s = Script(out)
    s.op(op="wait_scene", scene="Hall")
    s.op(op="wait_view", view="LoginViewUI")
    s.wait(1.5)
    s.click("LoginViewUI/Root/Card/NameField", 0.1)
    s.op(op="type", text="Mira Okafor")
    s.wait(0.1)
    s.click("LoginViewUI/Root/Card/login", 1.5)
    s.look("01-hall")
    s.click("HallUIView/Root/buttonpanel/QuickMatch", 1.0)
    s.look("02-cards")
    s.click(CONTENT + "Card1", 1.0)
    s.look("03-matching")
    s.op(op="wait_scene", scene="Game", timeout=10)
    s.wait(1.5)
    s.look("04-table")
    s.click("GameMainUIViewNew/BG/Pause")
    s.click("SuspendUI/Root/Card/Setting", 0.8)
    s.look("05-game-settings")
    s.click("SettingViewUI/Root/buttomPanel/LanguageToggle/Choice/Chinese", 0.5)
    s.look("06-game-settings-zh")
    s.click("SettingViewUI/Root/Done")
    s.look("07-pause-zh")
    s.click("SuspendUI/Root/Card/Continue")
    s.finish_game(won=True)
    s.op(op="wait_view", view="SettlementView", timeout=10)
    s.wait(2.5)
    s.look("08-won")
    s.click("SettlementView/Root/Rematch", 0.2)
    s.op(op="wait_scene", scene="Game", timeout=10)
    s.wait(1.5)
    s.look("09-rematch")
    s.finish_game(won=False)
    s.op(op="wait_view", view="SettlementView", timeout=10)
    s.wait(2.5)
    s.look("10-lost")
    s.click("SettlementView/Root/Back", 0.2)
    s.op(op="wait_scene", scene="Hall", timeout=10)
    s.wait(1.5)
    s.click("HallUIView/Root/topPanel/Setting", 0.8)
    s.look("11-hall-settings-zh")
    s.click("SettingLocalViewUI/Root/buttomPanel/LanguageToggle/Choice/English", 0.4)
    s.click("SettingLocalViewUI/Root/buttomPanel/MusicToggle/Switch", 0.3)
    s.click("SettingLocalViewUI/Root/buttomPanel/ShodowToggle/Switch", 0.4)
    s.look("12-hall-settings-off")
    s.click("SettingLocalViewUI/Root/Done")
    s.click("HallUIView/Root/topPanel/SelfInformation/moneyPanel/Coin", 0.8)
    s.look("13-shop")
    s.click(GOODS + "goods0/Sprice", 1.0)
    s.look("14-bought")
    s.click(GOODS + "goods3/Sprice", 1.0)
    s.look("15-bought-again")
    s.click(GOODS + "goods3/Sprice", 0.5)
    s.look("16-refused")
    s.click("ShopUIView/Root/topPanel/backBtn")
    s.click("HallUIView/Root/buttonpanel/Task", 0.8)
    s.look("17-missions")
    s.click("DailyUIView/Root/middlePanel/CardPanel/BtnPanel/rightBtn")
    s.look("18-missions-next")
    s.click("DailyUIView/Root/middlePanel/CardPanel/BtnPanel/Leftbtn")
    s.click("DailyUIView/Root/bottomPanel/Playbtn", 1.2)
    s.look("19-awards")
    s.click("AwardUIView/Root/bottom/continue", 0.8)
    s.look("20-missions-after")
    s.click("DailyUIView/Root/topPanel/Backbtn")
    s.click("HallUIView/Root/topPanel/SelfInformation/infoView", 0.8)
    s.look("21-profile")
    s.click("SelfInfoDataViewUI/Root/topPanel/back_btn")
    s.click("HallUIView/Root/topPanel/SelfInformation/moneyPanel/Coin", 0.8)
    s.click(GOODS + "goods0/Sprice", 1.0)  # the last 100 coins
    s.click("ShopUIView/Root/topPanel/backBtn")
    s.click("HallUIView/Root/buttonpanel/QuickMatch", 1.0)
    s.click(CONTENT + "Card1", 0.8)
    s.look("22-short")
    s.click("PopUpsOKNO/Root/Card/OK", 1.0)
    s.look("23-back-in-the-hall")
    return s.write("walk.jsonl")


def restart(out):
    s = Script(out)
    s.op(op="wait_view", view="HallUIView", timeout=5)
    s.wait(1.0)
    s.click("HallUIView/Root/topPanel/Setting", 0.8)
    s.look("24-restart-settings")
    return s.write("restart.jsonl")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out", type=pathlib.Path)
    parser.add_argument("--window", action="store_true", help="a real window under xvfb-run")
    parser.add_argument("--binary", default="build/cuehall")
    args = parser.parse_args()
    out = args.out.resolve()
    out.mkdir(parents=True, exist_ok=True)
    data = out / "data"
    shutil.rmtree(data, ignore_errors=True)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LANG="C.UTF-8")
    for script, extra in ((walk(out), ["--debug"]), (restart(out), [])):
        command = [args.binary, "--data-dir", str(data), "--script", str(script)] + extra
        if args.window:
            env.pop("SDL_VIDEODRIVER", None)
            command = ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24"] + command
        else:
            env["SDL_VIDEODRIVER"] = "dummy"
            command += ["--headless", "--frames", "400000"]
        run = subprocess.run(command, env=env, capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"{script.name}: exit {run.returncode}\n{run.stderr[-2000:]}")

    def dump(name):
        return json.loads((out / f"{name}.json").read_text())

    def coins(name):
        return dump(name)["player"]["coin"]

    def props(name, prop):
        return dump(name)["player"]["props"].get(str(prop), 0)

    checks = [
        ("the stake of the first table is taken", coins("04-table") == coins("01-hall") - 100),
        ("a win pays twice the stake", coins("08-won") == coins("04-table") + 200),
        ("the rematch takes the stake again", coins("09-rematch") == coins("08-won") - 100),
        ("a loss pays nothing", coins("10-lost") == coins("09-rematch")),
        ("the in-game settings choose Chinese, stored", dump("06-game-settings-zh")["settings"]["language"] == "zh"),
        ("the hall's settings choose English again", dump("12-hall-settings-off")["language"] == "en"),
        ("a purchase charges its price", coins("14-bought") == coins("13-shop") - 100),
        ("and adds the prop", props("14-bought", 1) == props("13-shop", 1) + 1),
        ("a refusal changes nothing", coins("16-refused") == coins("15-bought-again")
         and props("16-refused", 4) == props("15-bought-again", 4)),
        ("a claim pays its reward", props("19-awards", 1) == props("18-missions-next", 1) + 1),
        ("once", props("20-missions-after", 1) == props("19-awards", 1)),
        ("a card the player cannot pay takes nothing", coins("22-short") == 0),
        ("its question's OK leads to the hall", any(v["name"] == "HallUIView" for v in dump("23-back-in-the-hall")["views"])),
        ("music and vibration stay off after a restart",
         not dump("24-restart-settings")["settings"]["isMusic"] and not dump("24-restart-settings")["settings"]["openVibrate"]),
    ]
    failed = 0
    for what, ok in checks:
        print(("ok    " if ok else "FAIL  ") + what)
        failed += not ok
    print(f"screenshots and dumps in {out}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
