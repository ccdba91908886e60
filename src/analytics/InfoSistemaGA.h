#pragma once
// Facts of the machine that go with every hit.

#include <QString>
#include <functional>

namespace vardel
{

struct InfoSistemaGA {
    QString uap; // operating-system name
    QString uapv; // operating-system version
    QString sr; // primary screen, "<width>x<height>"
    QString sd; // colour depth, "<bits>-bits"
    // Of this machine; the screen is asked on the interface thread only ("0x0", "0-bits"
    // elsewhere and without a screen).
    static InfoSistemaGA doSistema();
    // Of the seam when one is set, else doSistema().
    static InfoSistemaGA atual();
};

void definirInfoSistemaGA(std::function<InfoSistemaGA()> info); // empty: InfoSistemaGA::doSistema

} // namespace vardel
