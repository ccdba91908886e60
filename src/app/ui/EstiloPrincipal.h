#pragma once
// The look of the main window: one Qt style sheet for the side bar, the page titles, the
// cards, the action buttons, the progress bars and the status bar. The controls find their
// rules by object name ("Barra", "titulo", "cartao", "GA1", ...) and by the properties the
// page builder sets ("acao", "secundaria", "legenda", "dica", "itemBarra").

#include <QString>

namespace vardel
{

QString estiloPrincipal();

} // namespace vardel
