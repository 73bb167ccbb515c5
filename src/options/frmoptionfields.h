#pragma once

#include <options/frmoption.h>
#include <options/optioninfo.h>

// The field table of each options page: every line binds one control of the
// page to the field of the settings records it shows. The dialog walks the
// tables one way to read its controls into the records (currentOptionInfo)
// and the other way to show the records in the controls (SetOptionInfo); an
// option of a page is one line here, beside its field in the records and in
// the settings file's field list.
//
// `Io` is called as io(control, field) for each pair, in the records' order.
// Within a group of option buttons that is also the order in which they are
// set, so that, as when the settings are loaded, the last one set wins. `R`
// is the page's record, const when the records are shown.
namespace frmoptionfields {

template <typename Io, typename R> void page0(Io& io, const frmOption::Page0& p, R& r)
{
    io(p.Text2[0], r.FareDataDir);
    io(p.Text2[1], r.TapeDataDir);
}

template <typename Io, typename R> void page1(Io& io, const frmOption::Page1& p, R& r)
{
    io(p.Check1, r.SeiriAutoDisp);
    io(p.Command5[0], r.SeiriColorOff);
    io(p.Command5[1], r.SeiriColorOn1);
    io(p.Command5[2], r.SeiriColorOn2);
    io(p.Combo2, r.SeiriStyle);
    io(p.Check2, r.SeiriZero);
    io(p.Option3[0], r.PanelAuto);
    io(p.Option3[1], r.PanelIndiv);
    io(p.Option3[7], r.PanelOffBuiltIn);
    io(p.Option3[6], r.PanelOffUser);
    io(p.Option3[3], r.PanelOn1BuiltIn);
    io(p.Option3[2], r.PanelOn1User);
    io(p.Option3[4], r.PanelOn2BuiltIn);
    io(p.Option3[5], r.PanelOn2User);
    io(p.txtSelectPanel[0], r.PanelFileOff);
    io(p.txtSelectPanel[1], r.PanelFileOn1);
    io(p.txtSelectPanel[2], r.PanelFileOn2);
}

template <typename Io, typename R> void page2(Io& io, const frmOption::Page2& p, R& r)
{
    io(p.Command8[0], r.BackColor);
    io(p.Command8[1], r.BaseForeColor);
    io(p.Command8[2], r.DegitForeColor);
    io(p.Check3[0], r.InfoStopOn);
    io(p.Combo4[0], r.InfoStopKoma);
    io(p.Check3[4], r.InfoZeroBase);
    io(p.Check3[1], r.InfoSeiriOn);
    io(p.Combo4[1], r.InfoSeiriKoma);
    io(p.Check3[2], r.InfoRouteOn);
    io(p.Combo4[2], r.InfoRouteKoma);
    io(p.Check3[3], r.InfoColOn);
    io(p.Combo4[4], r.InfoColNo);
    io(p.Combo4[3], r.InfoColKoma);
}

template <typename Io, typename R> void page3(Io& io, const frmOption::Page3& p, R& r)
{
    io(p.Command9[0], r.BackColor);
    io(p.Command9[1], r.ForeColor);
    io(p.Combo3, r.FontMode);
    io(p.Check4, r.FontBold);
    io(p.Combo6, r.TsugiwaMode);
    io(p.Command9[2], r.TsugiwaColor);
    io(p.Combo5, r.TsugiwaFontMode);
    io(p.Check5, r.TsugiwaBold);
}

template <typename Io, typename R> void page4(Io& io, const frmOption::Page4& p, R& r)
{
    io(p.txtSelectSound[0], r.SndRouteSet);
    io(p.txtSelectSound[1], r.SndReset);
    io(p.Option2[0], r.StepSndAlways);
    io(p.Option2[1], r.StepSndByCol);
    io(p.Option6[0], r.StepSndSync);
    io(p.Option6[1], r.StepSndAsync);
    io(p.txtSelectSound[7], r.SndStep);
    io(p.Combo1, r.StepSndCol);
    io(p.txtSelectSound[8], r.SndStep1);
    io(p.txtSelectSound[9], r.SndStep2);
    io(p.txtSelectSound[10], r.SndStep3);
    io(p.Option2[2], r.PreSndAlways);
    io(p.Option2[3], r.PreSndByFlag);
    io(p.Option7[0], r.PreSndSync);
    io(p.Option7[1], r.PreSndAsync);
    io(p.txtSelectSound[3], r.SndPre);
    io(p.txtSelectSound[4], r.SndPre1);
    io(p.txtSelectSound[5], r.SndPre2);
    io(p.txtSelectSound[6], r.SndPre3);
}

template <typename Io, typename R> void page5(Io& io, const frmOption::Page5& p, R& r)
{
    io(p.chkUseSeiriPrev, r.UseSeiriPrev);
    io(p.txtSeiriPlgDir, r.SeiriPlgDir);
    io(p.Option4[0], r.DatePrint);
    io(p.Option4[1], r.DateRouteSet);
    io(p.Option4[2], r.DateFixed);
    io(p.Label10, r.FixedDate);
}

// All six pages in the records' order.
template <typename Io, typename Info> void pages(Io& io, const frmOption& d, Info& o)
{
    page0(io, d.page0, o.dataPath);
    page1(io, d.page1, o.panel);
    page2(io, d.page2, o.degit);
    page3(io, d.page3, o.chimei);
    page4(io, d.page4, o.sound);
    page5(io, d.page5, o.seiriPrev);
}

} // namespace frmoptionfields
