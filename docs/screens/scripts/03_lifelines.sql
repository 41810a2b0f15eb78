-- A player who has seen the help and owns every lifeline, with two credits of each at the
-- easy level.
UPDATE velmora_vezur_izavur_app SET
  show_onboarding = 1, next_ll_id_unlocked = 4, credits = 12,
  shock_ll_unlocked = 1, shock_ll_downloaded = 1, usage_credits_shock_ll_easy = 2,
  freeze_ll_unlocked = 1, freeze_ll_downloaded = 1, usage_credits_freeze_ll_easy = 2,
  call_ll_unlocked = 1, call_ll_downloaded = 1, usage_credits_call_ll_easy = 2;
