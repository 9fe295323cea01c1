// The toolkit's module state: the blend hook, the settings and the module
// initialiser and finalizer.
#include "desktop/desktop.h"

#include <algorithm>
#include <string>

#include <unistd.h>

namespace desktop {

// background + (text - background) * (255 - a) / 256, rounded down: the result
// always lies between the two inputs.
void DEFAULTCOMPUTEALPHA(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2, uint8_t a,
                         uint8_t& r, uint8_t& g, uint8_t& b) {
  // Weight of the second colour, 0 to 255. At a = 255 it is 0 and mix returns c1 unchanged.
  const int32_t t = 255 - a;
  // The parameters are int32_t so that c2 - c1 can be negative and the product, at most 255 * 255
  // in magnitude, cannot overflow.
  auto mix = [t](int32_t c1, int32_t c2) {
    const int32_t d = (c2 - c1) * t;
    // Integer division truncates towards zero, so a negative d is negated, rounded up and negated
    // again to get a true floor. With a = 0, going from 0 to 255 gives 65025 / 256 = 254, one
    // short of the target, while going from 255 to 0 gives 255 - 65280 / 256 = 0, exactly on it.
    return static_cast<uint8_t>(c1 + (d >= 0 ? d / 256 : -((-d + 255) / 256)));
  };
  // The inputs were passed by value, so a caller may name the same variables as background and
  // result without spoiling the later channels.
  r = mix(r1, r2);
  g = mix(g1, g2);
  b = mix(b1, b2);
}

// Constant initialisation puts the default in place before any start-up constructor runs, so the
// hook is never null at that stage.
constinit TCOMPUTEALPHA COMPUTEALPHA_PROC = DEFAULTCOMPUTEALPHA;

// ------------------------------------------------------- toolkit settings

constinit uint8_t LIGHTEN[LIGHTENSIZE];
// From here on, a setting without an initialiser is zero or empty until set_start_values runs at
// priority 105; a constructor with a lower priority number would still see those blank values.
constinit SHORTSTRING EDITALLOWEDCHARS;
constinit SHORTSTRING FILEPATH;
constinit bool SHOWPARTAFTERREDRAW;
constinit int16_t APPFMVIEW;
constinit bool APPFMPREVIEW;
constinit uint8_t RAMPR1, RAMPG1, RAMPB1, RAMPR2, RAMPG2, RAMPB2;
constinit uint8_t NRAMPR1, NRAMPG1, NRAMPB1, NRAMPR2, NRAMPG2, NRAMPB2;
constinit uint8_t BHR1, BHG1, BHB1, BHR2, BHG2, BHB2;
constinit bool DISABLEMOVEBARCLICK, CFG_SHADOW, CFG_MENUANIM;
constinit int16_t CFG_MENUANIMTYPE;
constinit bool SMOOTHMOVE, REDRAWHIGHER;
constinit uint8_t MINIWINTYPE;
constinit int16_t HILIGHT, MEDLIGHT, LOLIGHT;
constinit int16_t WINHILIGHT, WINMEDLIGHT, WINLOLIGHT, WINHILIGHT2, WINMEDLIGHT2, WINLOLIGHT2;
constinit int16_t BUTHILIGHT, BUTMEDLIGHT, BUTLOLIGHT, BUTHILIGHT2, BUTMEDLIGHT2, BUTLOLIGHT2;
constinit int16_t BUTSHADOW;
constinit int16_t WINTITLELIGHT;
constinit uint32_t WINTITLECOLOR;
constinit SHORTSTRING DEFAULTSTATUSTEXT, STATUSTEXT;
constinit bool ALERT_SOUND, REDRAWWINDOWS_SHOW, MOUSEOVER_HILIGHT;
constinit int32_t REPAIREDGE;
constinit int32_t ACTIVEWORKSPACE;
constinit int32_t WORKSPACES;
constinit int32_t DIALOGSTYLE;
constinit int16_t TABSIZE;
constinit SHORTSTRING FONTNAME;
constinit int16_t FONTSIZE;
constinit int16_t FONTCHARSET;
constinit SHORTSTRING MONTH[12];
constinit uint32_t BITS[32];
constinit uint32_t WINCOLOR, BUTCOLOR, TEXTCOLOR, DESKCOLOR, WINTEXT, BUTTEXT, ACTIVEOBJCOLOR;
constinit uint32_t EDITCOLOR, EDITBACK, EDITSELECTED;
constinit uint32_t MENUCOLOR, MENUTEXT, MENUTEXTDSB, MENU_OVERCOLOR;
// The menu light levels are not in the 60 / 30 / 15 loops of set_start_values, so unlike the
// window and button sets they start at 0.
constinit int16_t MENUHILIGHT, MENUMEDLIGHT, MENULOLIGHT, MENUHILIGHT2, MENUMEDLIGHT2, MENULOLIGHT2, MENU_ITEMHILIGHT;
constinit int16_t BUTSHADOW2, BUTTONHIGHLIGHT;
constinit uint32_t BUBBLECOLOR;
constinit int16_t FILECOLORR, FILECOLORG, FILECOLORB;
// All four edges start at 0. As the edges are inclusive, that describes the single pixel (0, 0)
// and not an empty area, so the application has to set real bounds.
constinit int32_t BACKX1, BACKY1, BACKX2, BACKY2;
constinit int32_t WMAXX1, WMAXY1, WMAXX2, WMAXY2;
constinit uint32_t BACKGROUNDCOLOR;
// Images are bare pointers that start null. This module neither allocates nor releases the blocks,
// so their lifetime is up to the application.
constinit TIMAGE BACKGROUNDPIC;
constinit int32_t WINSIZELEFT, WINSIZETOP, WINSIZERIGHT, WINSIZEBOTTOM;
constinit int32_t WINTITLEPOS;
constinit bool WINTITLECENTER;
constinit int32_t WINCLOSE_X1, WINCLOSE_Y1, WINCLOSE_X2, WINCLOSE_Y2;
constinit int32_t WINMIN_X1, WINMIN_Y1, WINMIN_X2, WINMIN_Y2;
constinit int32_t WINMAX_X1, WINMAX_Y1, WINMAX_X2, WINMAX_Y2;
constinit bool WINCLOSEBUTTON, WINMINBUTTON, WINMAXBUTTON;
constinit bool WINTITLEBACKUSE;
constinit uint32_t WINTITLEBACK;
constinit TIMAGE WINTITLESKIN, WINTITLEDIMSKIN, WINTITLETOOLSKIN, WINTITLETOOLDIMSKIN;
constinit int32_t WINTITLELEFT, WINTITLERIGHT, WINTITLETOOLLEFT, WINTITLETOOLRIGHT;
constinit TIMAGE WINLEFTSKIN, WINRIGHTSKIN, WINTOPSKIN, WINBOTTOMSKIN, WINBOTTOM2SKIN;
constinit TIMAGE CLOSESKIN, CLOSESKIN2, MINSKIN, MINSKIN2, MAXSKIN, MAXSKIN2, DTIPSKIN, DTIPSKIN2;
constinit uint32_t CLOSESKINTRANSP, MINSKINTRANSP, MAXSKINTRANSP, DTIPSKINTRANSP;
constinit TIMAGE WINDOWICON1, WINDOWICON2;
constinit int32_t MOVE_X1, MOVE_Y1, MOVE_X2, MOVE_Y2;
constinit int32_t RSL_X1, RSL_Y1, RSL_X2, RSL_Y2, RSR_X1, RSR_Y1, RSR_X2, RSR_Y2;
constinit int32_t RST_X1, RST_Y1, RST_X2, RST_Y2, RSB_X1, RSB_Y1, RSB_X2, RSB_Y2;
constinit int32_t RSLT_X1, RSLT_Y1, RSLT_X2, RSLT_Y2, RSRT_X1, RSRT_Y1, RSRT_X2, RSRT_Y2;
constinit int32_t RSLB_X1, RSLB_Y1, RSLB_X2, RSLB_Y2, RSRB_X1, RSRB_Y1, RSRB_X2, RSRB_Y2;
constinit TIMAGE BUTTONSKIN, BUTTONOVERSKIN, BUTTONCLICKEDSKIN;
constinit uint32_t BUTTONSKINTRANSP, BUTTONOVERSKINTRANSP, BUTTONCLICKEDSKINTRANSP;
constinit TIMAGE BUTTONSMALLSKIN, BUTTONSMALLOVERSKIN, BUTTONSMALLCLICKEDSKIN, EDITBOXSKIN;
constinit TIMAGE WINTEXTURE, BUTTONTEXTURE, MENUTEXTURE;
// Starts at 0, which selects tiling.
constinit int16_t TEXTURESTYLE;
constinit TIMAGE TABBACK, TABACTIVE, TABINACTIVE;
constinit uint32_t TABTRANSP;
constinit int32_t TABRELSIZE, TABTITLEPOS;
constinit TIMAGE CHECKBOXON, CHECKBOXOFF, CHECKBOX_ICON1, CHECKBOX_ICON2, CHECKBOX_ICON3, CHECKBOX_ICON4;
constinit TIMAGE RADION, RADIOFF, SCROLLER_ICON1, SCROLLER_ICON2, MENU_OVER, MENUSELECT;
constinit TIMAGE SCROLLTOP, SCROLLBOTTOM, SCROLLLEFT, SCROLLRIGHT;
constinit TIMAGE SCROLLTOPEMPTY, SCROLLBOTTOMEMPTY, SCROLLLEFTEMPTY, SCROLLRIGHTEMPTY, SCROLLHKNOB, SCROLLVKNOB;
constinit bool SCROLLNODECOR;
constinit TIMAGE SHADOWTR, SHADOWR, SHADOWBR, SHADOWB, SHADOWBL;
constinit int32_t SHADOWTRX, SHADOWTRY, SHADOWRX, SHADOWRY, SHADOWBRX, SHADOWBRY, SHADOWBX, SHADOWBY, SHADOWBLX, SHADOWBLY;
constinit uint8_t SHADOWCR, SHADOWCG, SHADOWCB;
constinit TIMAGE ICON_ASK, ICON_ASKTRANSP, ICON_DIR, ICON_DIR2;
constinit TIMAGE SD_FILE, SD_BITMAP, SD_JPEG, SD_TIFF, SD_NATIVE, SD_OPENFOLDER, SD_CLOSEDFOLDER, SD_HDD, SD_DESKTOP, SD_DOCS, SD_PICS, SD_MYCOMP, SD_CD, SD_FLOPPY, SD_NET, SD_WEB;
// Window animation starts off with type 0, whereas CFG_MENUANIM starts on with type 1.
constinit bool CFG_WINANIM;
constinit int16_t CFG_WINANIMTYPE;
constinit uint8_t ACTOBJBORDER;
constinit bool EDITROUNDED, MENU_USEBUTTON;
constinit bool MINIWINFORCED, HILIGHTFILES;
constinit TXPACKRGB XPACKRGB;
constinit TXPACKBUFRGB XPACKBUFRGB;
// Starts null like the two packing hooks above, but the header's fallback covers only packing, so
// install this one before anything calls it.
constinit THSVTORGB HSV_TO_RGB_PROC;
// Not constant-initialised: the HELPPAGE strings must be really built (a
// constant-initialised string may hold no buffer), and before the module
// initialiser below runs.
__attribute__((init_priority(104))) TWINRECORD WIN[MAXWINDOWS + 1];
// Shares its index with WIN: entry h is the label for window handle h.
constinit SHORTSTRING WINDISP[MAXWINDOWS + 1];

namespace {

// Runs once, from the constructor below, and assigns mainly the settings whose start value is not
// zero; the rest keep their static zero. A new setting with a non-zero start value needs a line
// here.
void set_start_values() {
  // Every HELPPAGE is already empty (constant-initialised).
  std::string allowed;
  // The counter is an int because a uint8_t could never exceed 255 and the loop would not end.
  // Code 0 is left out, which gives 255 characters.
  for (int c = 1; c <= 255; ++c) allowed.push_back(static_cast<char>(c));
  EDITALLOWEDCHARS = allowed;
  char here[4096];
  // getcwd returns null on failure, for example when the path and its terminator need more than
  // 4096 bytes; FILEPATH is then empty. A later change of working folder does not update it.
  FILEPATH = getcwd(here, sizeof here) ? here : "";

  SHOWPARTAFTERREDRAW = true;
  APPFMVIEW = 1;
  APPFMPREVIEW = false;
  RAMPR1 = 0, RAMPG1 = 79, RAMPB1 = 90;
  RAMPR2 = 0, RAMPG2 = 146, RAMPB2 = 161;
  NRAMPR1 = NRAMPG1 = NRAMPB1 = 70;
  NRAMPR2 = NRAMPG2 = NRAMPB2 = 127;
  BHR1 = 255, BHG1 = 255, BHB1 = 191;
  BHR2 = 191, BHG2 = 191, BHB2 = 127;
  DISABLEMOVEBARCLICK = CFG_SHADOW = CFG_MENUANIM = true;
  CFG_MENUANIMTYPE = 1;
  SMOOTHMOVE = REDRAWHIGHER = true;
  MINIWINTYPE = 1;
  // The list holds pointers because the loop has to write to the variables themselves, not to
  // copies of their values.
  for (int16_t* set : {&HILIGHT, &WINHILIGHT, &WINHILIGHT2, &BUTHILIGHT, &BUTHILIGHT2}) *set = 60;
  for (int16_t* set : {&MEDLIGHT, &WINMEDLIGHT, &WINMEDLIGHT2, &BUTMEDLIGHT, &BUTMEDLIGHT2}) *set = 30;
  for (int16_t* set : {&LOLIGHT, &WINLOLIGHT, &WINLOLIGHT2, &BUTLOLIGHT, &BUTLOLIGHT2}) *set = 15;
  BUTSHADOW = 16;
  WINTITLELIGHT = 15;
  WINTITLECOLOR = 0xFFFFFFFFu;

  DEFAULTSTATUSTEXT = "Ready.";
  // Has to follow the assignment above, or STATUSTEXT would start empty.
  STATUSTEXT = DEFAULTSTATUSTEXT;
  ALERT_SOUND = REDRAWWINDOWS_SHOW = MOUSEOVER_HILIGHT = true;
  REPAIREDGE = 1;

  // Index v * 512 + d + 256; column d = -256 stays 0.
  for (int32_t v = 0; v < 256; ++v)
    for (int32_t d = -255; d <= 255; ++d)
      LIGHTEN[v * LIGHTENROW + d + 256] = static_cast<uint8_t>(std::clamp(v + d, 0, 255));

  // Declared with the text output routines, but given its start value here with the other
  // settings.
  SHOWSHORTCUTS = true;
  // Workspaces count from 1, since 0 in a window's WORKSPACE field means every workspace.
  ACTIVEWORKSPACE = 1;
  WORKSPACES = 9;
  DIALOGSTYLE = 1;

  TABSIZE = 6;
  FONTNAME = "Arial";
  FONTSIZE = 14;
  FONTCHARSET = 1;
  static constexpr const char* months[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                             "jul", "aug", "sep", "oct", "nov", "dec"};
  // MONTH is indexed from 0, so calendar month m is MONTH[m - 1]; December is MONTH[11].
  for (int i = 0; i < 12; ++i) MONTH[i] = months[i];
  // The unsigned 1u keeps the shift into the top bit well defined: BITS[5] is 32 and BITS[31] is
  // 0x80000000.
  for (int i = 0; i < 32; ++i) BITS[i] = 1u << i;
}

// After OS (101), the processor probe and GRAVLIN (103), before main.
__attribute__((constructor(105))) void desktop_module_init() { set_start_values(); }

// The module's finalizer is WIN's own destruction at exit: every HELPPAGE
// string releases its text then.

}  // namespace

}  // namespace desktop
