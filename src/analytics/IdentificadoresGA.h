#pragma once
// The clock and the ids of the hits, with their seams for tests.

#include <QString>
#include <functional>

class QRandomGenerator;

namespace vardel
{

// Seconds: the local clock reading taken as UTC, as the hits count them.
qint64 segundosGA();
void definirRelogioGA(std::function<qint64()> relogio); // empty: the clock
void definirGeradorGA(QRandomGenerator *gerador); // nullptr: QRandomGenerator::global()

// A new client id: ten random digits (the first not 0), a dot and the seconds given.
QString clienteIdGA(qint64 segundos);

} // namespace vardel
