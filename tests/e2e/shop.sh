#!/usr/bin/env bash
# The shop in a real window (whose icon is the game's own), for a player with 60 gems who owns the shock (one credit at easy) and
# has unlocked the freeze but not downloaded it: a shock credit into the cart, Buy and the cart's
# confirmation, with the profile as it was until the confirmation's yes, and the gems and the
# credits bought in it right after; then the freeze's download. After a restart the shop shows the
# gems left and no download for the freeze, and the profile still holds the purchase.
#
#   tests/e2e/shop.sh GAME_BINARY TEST_E2E_BINARY
set -euo pipefail
source "$(dirname "$0")/lib.sh"
e2e_begin shop "${1:?the game binary}" "${2:?the test_e2e binary}"

positions TheShopsPurchaseAndDownload
prime_profile "UPDATE velmora_vezur_izavur_app SET show_onboarding = 1, next_ll_id_unlocked = 3, credits = 60,
  correct_answers = 0, shock_ll_unlocked = 1, shock_ll_downloaded = 1, usage_credits_shock_ll_easy = 1,
  freeze_ll_unlocked = 1, freeze_ll_downloaded = 0, usage_credits_freeze_ll_easy = 1;"
held="credits, usage_credits_shock_ll_easy, freeze_ll_downloaded"
expect_row "$held" "60|1|0" "the prepared profile"

start_game
step "the window's icon: the game's own"
until_holds 10 window_icon_is "$(dirname "$0")/../../packaging/icons/128x128/apps/example.velmora.VezurIzavur.png"
step "the title's Shop button"
until_seen 60 looks_like menu_shop
click_until menu_shop 20 shows shop_add
until_seen 10 looks_like shop_gems_60
step "a shock credit at easy into the cart"
click_until shop_add 10 shows shop_buy
expect_row "$held" "60|1|0" "with an item in the cart"
step "Buy: the cart's confirmation"
click_until shop_buy 10 shows cart_yes
expect_row "$held" "60|1|0" "with the cart's confirmation up"
step "yes"
# The confirmation stays up until the purchase has been saved, and then slides away.
click_until cart_yes 10 hides cart_yes
until_row 10 "$held" "55|2|0"
until_seen 10 looks_like shop_gems_55

step "the freeze's download"
click_until shop_download 15 shows download_yes
expect_row "$held" "55|2|0" "with the download's confirmation up"
download_started() { row_is freeze_ll_downloaded 1 || hides download_yes; }
click_until download_yes 10 download_started
until_row 60 freeze_ll_downloaded 1
until_seen 30 looks_like shop_downloaded
stop_game
expect_row "$held" "55|2|1" "after the game closed"

step "a restart: the shop keeps the purchase and the download"
start_game
until_seen 60 looks_like menu_shop
click_until menu_shop 20 shows shop_add
until_seen 10 looks_like shop_gems_55
until_seen 10 looks_like shop_downloaded
stop_game
expect_row "$held" "55|2|1" "after the second run"
echo "shop: 1 passed, 0 failed"
