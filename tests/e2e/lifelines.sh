#!/usr/bin/env bash
# The four lifelines in a real window, for a player who owns them all (unlocked, downloaded, three
# credits of each at the easy level): in the first question the Bible, the shock, the freeze and
# the call, each by a click on its button; in the second the same by the keys B, S, F and C. After
# each use the profile holds one credit less of that lifeline (the Bible costs nothing); a key
# whose button has been used in this question does nothing.
#
#   tests/e2e/lifelines.sh GAME_BINARY TEST_E2E_BINARY
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin lifelines "${1:?the game binary}" "${2:?the test_e2e binary}"

positions TheLifelinesAndTheBiblePopUp
prime_profile "UPDATE velmora_vezur_izavur_app SET show_onboarding = 1, next_ll_id_unlocked = 4,
  shock_ll_unlocked = 1, shock_ll_downloaded = 1, usage_credits_shock_ll_easy = 3,
  freeze_ll_unlocked = 1, freeze_ll_downloaded = 1, usage_credits_freeze_ll_easy = 3,
  call_ll_unlocked = 1, call_ll_downloaded = 1, usage_credits_call_ll_easy = 3;"
credits="usage_credits_bible_ll_easy, usage_credits_shock_ll_easy, usage_credits_freeze_ll_easy, usage_credits_call_ll_easy"
expect_row "$credits" "100|3|3|3" "the prepared profile"

start_game
step "the title, Play, Easy"
until_seen 60 looks_like menu_play
click_until menu_play 20 shows level_easy
click_until level_easy 20 shows game_shock
step "the first question: each lifeline by a click"
click_until game_bible 15 shows bible_close
click_until bible_close 10 hides bible_close
expect_row "$credits" "100|3|3|3" "after the Bible"
click_until game_shock 15 row_is usage_credits_shock_ll_easy 2
until_logged 15 'shockDestory!!!! shock'
click_until game_freeze 15 row_is usage_credits_freeze_ll_easy 2
until_logged 15 'freezeDestory!! freeze'
click_until game_call 15 row_is usage_credits_call_ll_easy 2
expect_row "$credits" "100|2|2|2" "after the clicks"

step "the second question: each lifeline by its key"
key_until B 45 logged 'key B: gameView/bible_btn_mov'
until_seen 10 looks_like bible_close
key_until Return 10 logged 'key Return: modalView/close_pop_btn'
until_seen 10 looks_unlike bible_close
expect_row "$credits" "100|2|2|2" "after the Bible by its key"
key_until S 15 logged 'key S: gameView/lighting_btn_mov'
until_row 5 usage_credits_shock_ll_easy 1
until_logged 15 'shockDestory!!!! shock' 2
step "S again: the shock has been used in this question"
before=$(log_count 'key S: nothing to press now')
key S
until_logged 5 'key S: nothing to press now' $((before + 1))
key_until F 15 logged 'key F: gameView/freeze_btn_mov'
until_row 5 usage_credits_freeze_ll_easy 1
# The profile's writes run in order: the freeze's has landed, so no second shock is on its way.
expect_row usage_credits_shock_ll_easy 1 "after S pressed again"
until_logged 15 'freezeDestory!! freeze' 2
key_until C 15 logged 'key C: gameView/call_zibbo_btn_mov'
until_row 5 usage_credits_call_ll_easy 1
before=$(log_count 'key C: nothing to press now')
key C
until_logged 5 'key C: nothing to press now' $((before + 1))
stop_game
expect_row "$credits" "100|1|1|1" "after the game"
echo "lifelines: 1 passed, 0 failed"
