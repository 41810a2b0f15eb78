-- A player with 60 gems who owns the shock and has just unlocked the freeze (not yet
-- downloaded).
UPDATE velmora_vezur_izavur_app SET
  show_onboarding = 1, next_ll_id_unlocked = 3, credits = 60, correct_answers = 20,
  shock_ll_unlocked = 1, shock_ll_downloaded = 1, usage_credits_shock_ll_easy = 1,
  freeze_ll_unlocked = 1, freeze_ll_downloaded = 0, usage_credits_freeze_ll_easy = 1;
