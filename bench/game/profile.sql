-- A returning player, prepared for the benchmarks' whole game: the help and the intro seen, the
-- four lifelines unlocked and downloaded with credits at every level, gems for the shop.
UPDATE velmora_vezur_izavur_app SET
  show_onboarding = 1, credits = 5000, correct_answers = 100, next_ll_id_unlocked = 4,
  shock_ll_unlocked = 1, shock_ll_empty = 1, shock_ll_downloaded = 1,
  freeze_ll_unlocked = 1, freeze_ll_empty = 1, freeze_ll_downloaded = 1,
  call_ll_unlocked = 1, call_ll_empty = 1, call_ll_downloaded = 1,
  usage_credits_shock_ll_easy = 1000, usage_credits_shock_ll_med = 1000, usage_credits_shock_ll_hard = 1000,
  usage_credits_freeze_ll_easy = 1000, usage_credits_freeze_ll_med = 1000, usage_credits_freeze_ll_hard = 1000,
  usage_credits_call_ll_easy = 1000, usage_credits_call_ll_med = 1000, usage_credits_call_ll_hard = 1000
WHERE user_name = 'beta';
