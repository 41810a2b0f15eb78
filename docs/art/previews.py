"""The previews that compose.py renders: each screen at 640 x 1136 and a few states."""

LONG_Q = ('Which prophet was taken up to heaven in a whirlwind, with a chariot of fire and horses of fire '
          'appearing, after he had divided the waters of the Jordan river with his rolled-up cloak?')
GAME_TEXTS = {
    'score_mov/score': '1250', 'highscore': '3480', 'level': 'MEDIUM',
    'question_holder/question': 'Who built the ark to save his family and the animals from the flood?',
    'answer_1_mov/answer_txt': 'Moses', 'answer_2_mov/answer_txt': 'Noah',
    'answer_3_mov/answer_txt': 'Abraham', 'answer_4_mov/answer_txt': 'In the land of Uz, where he lost his sons, his cattle and his health',
    **{f'{b}/qnty/qnty_txt': n for b, n in (('bible_btn_mov', '1'), ('lighting_btn_mov', '3'),
                                             ('freeze_btn_mov', '0'), ('call_zibbo_btn_mov', '2'))},
}
BG_GAME = [('BGView', 2)]
HIDDEN = {k: {'visible': False} for k in ('ice', 'lockdown', 'ten_points', 'twenty_points', 'thirty_points')}
LL_READY = {'bible_btn_mov': 'ready', 'lighting_btn_mov': 'ready', 'freeze_btn_mov': 'idle', 'call_zibbo_btn_mov': 'idle',
            'bible_btn_mov/lock': 'owned', 'lighting_btn_mov/lock': 'owned', 'freeze_btn_mov/lock': 'unlocked',
            'call_zibbo_btn_mov/lock': 'locked'}
# gauges: bar y 0 empty, -100 full (the code moves them)
GAUGES = {'bible_btn_mov/graph/bar': {'y': -100}, 'lighting_btn_mov/graph/bar': {'y': -100},
          'freeze_btn_mov/graph/bar': {'y': -100}, 'call_zibbo_btn_mov/graph/bar': {'y': -60}}


def run(compose):
    compose('GameView', 'preview_game.png', frames={**LL_READY, 'player_lives': 'three'},
            texts=GAME_TEXTS, props={**HIDDEN, **GAUGES, 'time_line/bar': {'scaleX': 0.62, 'tint': '#81CF6B'}},
            under=BG_GAME)
    compose('GameView', 'preview_game_boxes.png', frames=LL_READY, texts=GAME_TEXTS, boxes=True,
            props={**HIDDEN, **GAUGES}, under=BG_GAME)
    # answered: right answer on 2, wrong tap on 1, shock burn on 3, long question, red bar, locked
    t = dict(GAME_TEXTS)
    t['question_holder/question'] = LONG_Q
    compose('GameView', 'preview_game_judged.png', under=BG_GAME, texts=t,
            frames={'answer_1_mov': 'wrong+12', 'answer_2_mov': 'correct+13', 'answer_3_mov': 'burn',
                    'question_holder': 'burn', 'player_lives': 'one', 'bible_btn_mov/lock': 'owned',
                    'lighting_btn_mov/lock': 'owned', 'freeze_btn_mov/lock': 'owned', 'call_zibbo_btn_mov/lock': 'owned'},
            props={'ice': {'visible': False}, 'ten_points': {'visible': False}, 'thirty_points': {'visible': False},
                   'twenty_points': {'y': 300, 'scaleX': 1.2, 'scaleY': 1.2},
                   'time_line/bar': {'scaleX': 0.2, 'tint': '#FF0000'}, 'time_line': {'scaleY': 1.6}})
    # true-or-false question with the freeze on
    t = dict(GAME_TEXTS)
    t.update({'question_holder/question': 'Jonah was swallowed by a great fish.', 'answer_1_mov/answer_txt': 'True',
              'answer_2_mov/answer_txt': 'False', 'answer_3_mov/answer_txt': '', 'answer_4_mov/answer_txt': '',
              'level': 'EASY'})
    compose('GameView', 'preview_game_frozen.png', under=BG_GAME, texts=t,
            frames={'answer_3_mov': 'empty', 'answer_4_mov': 'empty', 'freeze_btn_mov': 'active',
                    'bible_btn_mov': 'ready', 'lighting_btn_mov': 'ready', 'call_zibbo_btn_mov': 'ready',
                    'player_lives': 'four', 'ice': 18, **{f'{b}/lock': 'owned' for b in
                    ('bible_btn_mov', 'lighting_btn_mov', 'freeze_btn_mov', 'call_zibbo_btn_mov')}},
            props={'ten_points': {'visible': False}, 'twenty_points': {'visible': False},
                   'thirty_points': {'visible': False}, 'lockdown': {'visible': False},
                   **{f'{b}/graph/bar': {'y': -100} for b in ('bible_btn_mov', 'lighting_btn_mov', 'call_zibbo_btn_mov')},
                   'time_line/bar': {'scaleX': 0.55, 'tint': '#44C8FB'}})

    compose('SplashView', 'preview_splash.png')
    compose('LoadView', 'preview_loader.png', props={'loader_bg': {'y': -250}})
    compose('LoadView', 'preview_loader_full.png', props={'loader_bg': {'y': -500}})
    compose('MenuView', 'preview_menu.png', under=[('BGView', 1)], symbols=[('zibbo/zibbo_full.svg', 190, 430, 1.0)])
    for f, look in ((1, 'title'), (2, 'game'), (3, 'shop')):
        compose('BGView', f'preview_bg_{look}.png', frame=f)
        compose('BGView', f'preview_bg_{look}_narrow.png', frame=f, scale=(480, 960))
        compose('BGView', f'preview_bg_{look}_wide.png', frame=f, scale=(1600, 900))
