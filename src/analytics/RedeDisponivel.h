#pragma once
// Whether the machine is on a network, before a hit is sent: Qt's network information
// (reachability). When no backend answers (no NetworkManager, for instance) the state is
// unknown and the hit is tried; the request's time limit bounds it.

#include <functional>

namespace vardel
{

bool RedeDisponivel();
// Replaces the probe (tests); an empty function restores Qt's.
void definirSondaRede(std::function<bool()> sonda);

} // namespace vardel
