// The mouse module: pointer position, rate-limited button queries,
// pointer-in-rectangle tests and the mouse cache reader.
#pragma once

#include <cstdint>

namespace mouse {

extern int32_t OLDMOUSEX, OLDMOUSEY;  // BUTTONPRESSED, immediate path
extern int32_t OLDBUTTON;
extern uint32_t OLDTIMER;             // BUTTONPRESSED, timed path
extern uint32_t PRESSESSEEN[4];       // BUTTONNEWPRESS: the pump's press count per button when last asked

inline constexpr uint32_t BUTTONREPEAT_MS = 30;

void GETCOORDS(int32_t& x, int32_t& y);
// BUTTONHOLDING: whether the button is held. A tap (a press and its release
// taken together) reads as held once, to whichever query asks first; the
// release of a press a query has answered for ends the hold at once.
// BUTTONDOWN: whether the button is down now: false as soon as a tap's
// release has come. Loops that wait for a release may use either.
bool BUTTONHOLDING(int32_t button);
bool BUTTONDOWN(int32_t button);
bool BUTTONPRESSED(int32_t button);
// The press edge: pumps without waiting, then true when the button was
// pressed since the last call that asked about it and still reads as held
// (a tap not yet reported reads so), else false. Several presses in
// between count once; a press already over when asked is dropped. Loops that
// act on a new press ask after every pump call; BUTTONPRESSED answers "held"
// again and again.
bool BUTTONNEWPRESS(int32_t button);
bool POINTERINSIDE(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void GETMOUSESTATUS_CACHE(int32_t& x, int32_t& y, int32_t& left, int32_t& right);
void RESET_MOUSE_CACHE();

}  // namespace mouse
